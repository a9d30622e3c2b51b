// SPDX-License-Identifier: MIT
// The application object and its loop on SDL: every event takes one road,
// through Dispatch, to the form it is for.
#include "platform/application.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/internal.h"
#include "platform/message.h"

namespace {

// Drivers that draw nowhere a user can see.
bool IsHeadlessDriver(const std::string& Name) {
  return Name == "offscreen" || Name == "dummy" || Name == "evdev";
}

// A closed standard stream would be taken by the next descriptor opened (the
// display's connection, say), and what is written to it would go there.
void GuardStandardStreams() {
  for (int Fd = 0; Fd <= 2; ++Fd) {
    if (fcntl(Fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int Null = open("/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY);
    if (Null >= 0 && Null != Fd) {
      dup2(Null, Fd);
      close(Null);
    }
  }
}

// Starts SDL's video on the first display driver that opens. SDL would fall
// back to its invisible offscreen driver on its own; a viewer nobody can see
// would then wait for the focus for ever. A driver asked for explicitly
// (SDL_VIDEODRIVER) is taken as it is.
bool StartVideo(std::string& Tried) {
  const char* Requested = std::getenv("SDL_VIDEODRIVER");
  if (Requested != nullptr && *Requested != '\0') {
    std::string Why;
    if (std::strcmp(Requested, "wayland") == 0 && !WaylandHasSeat(Why)) {
      Tried = std::string("wayland: ") + Why;
      return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* Driver = SDL_GetCurrentVideoDriver();
      if (Driver != nullptr && IsHeadlessDriver(Driver))
        SayOnStandardError(std::string("the ") + Driver + " video driver (SDL_VIDEODRIVER) shows no window; end with Ctrl+C or kill " +
                           std::to_string(getpid()));
      return true;
    }
    Tried = std::string(Requested) + ": " + SDL_GetError();
    return false;
  }
  for (int I = 0; I < SDL_GetNumVideoDrivers(); ++I) {
    const std::string Name = SDL_GetVideoDriver(I);
    if (IsHeadlessDriver(Name)) continue;
    if (!Tried.empty()) Tried += "; ";
    if (Name == "wayland") {
      std::string Why;
      if (std::getenv("WAYLAND_DISPLAY") == nullptr) {
        Tried += "wayland: WAYLAND_DISPLAY is not set";
        continue;
      }
      if (!WaylandHasSeat(Why)) {
        Tried += "wayland: " + Why;
        continue;
      }
    }
    // Over SDL_VIDEODRIVER set empty, which SDL would read as "try them all".
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, Name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    Tried += Name + ": " + SDL_GetError();
  }
  return false;
}

// Gives the system back the heap memory that is free. Drawing frames makes
// Mesa allocate and free a great deal; the allocator keeps what was freed,
// so a viewer left in the background would go on holding it.
void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void Dispatch(const SDL_Event& Event) {
  if (Event.type == SDL_QUIT) {
    if (Application->MainForm() != nullptr) Application->MainForm()->Close();
    else Application->Terminate();
    return;
  }
  Uint32 WindowID = 0;
  if (Event.type == SDL_WINDOWEVENT) WindowID = Event.window.windowID;
  else if (Event.type == SDL_KEYDOWN) WindowID = Event.key.windowID;
  else return;
  TForm* Form = FormOfWindowID(WindowID);
  if (Form == nullptr) return;

  if (Event.type == SDL_KEYDOWN) {
    // Auto-repeats come as key-downs too; each one acts.
    FormNotices::KeyDown(*Form, VirtualKeyFromSDL(Event.key.keysym.sym), ShiftStateFromSDL(Event.key.keysym.mod));
    return;
  }
  FormNotices::FitFrame(*Form);
  switch (Event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      FormNotices::Resized(*Form, Event.window.data1, Event.window.data2);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      FormNotices::Paint(*Form);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      FormNotices::Focus(*Form, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      FormNotices::Focus(*Form, false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      FormNotices::Minimized(*Form, true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      FormNotices::Minimized(*Form, false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Form->Close();
      break;
    default:
      break;
  }
}

}  // namespace

// Never destroyed: nothing that runs at process exit may talk to the window
// system, whose connection may be gone by then. Run destroys the forms.
TApplication* Application = new TApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { DestroyForms(); }

void TApplication::Initialize() {
  if (VideoStarted_) return;
  GuardStandardStreams();
  WatchDisplayConnection(ApplicationTitle());
  std::string Tried;
  if (!StartVideo(Tried)) {
    std::fprintf(stderr, "%s: cannot open a display (tried %s)\n", ApplicationTitle().c_str(),
                 Tried.empty() ? "no display driver" : Tried.c_str());
    SDL_Quit();
    std::exit(1);
  }
  VideoStarted_ = true;
}

void TApplication::Adopt(TForm* Form) {
  Forms_.push_back(Form);
  FormNotices::Created(*Form);
  if (MainForm_ == nullptr) MainForm_ = Form;
}

void TApplication::Run() {
  if (MainForm_ == nullptr) return;
  FormNotices::Show(*MainForm_);
  SDL_Event Event;
  bool Busy = false;  // the idle handler asked to be called again
  while (!Terminated_) {
    if (SDL_PollEvent(&Event)) {
      Dispatch(Event);
    } else {
      bool Done = true;
      if (OnIdle) CallGuarded([&] { OnIdle(this, Done); });
      HonourCloseRequests();
      // Done left true: nothing more to do until the next message arrives.
      if (Done && !Terminated_) {
        if (Busy) ReleaseFreeMemory();  // once, as the loop goes quiet
        Busy = false;
        if (SDL_WaitEvent(&Event)) Dispatch(Event);
      } else {
        Busy = true;
      }
    }
    HonourCloseRequests();
  }
  DestroyForms();
}

void TApplication::HonourCloseRequests() {
  for (TForm* Form : Forms_) {
    if (!Form->CloseRequested_) continue;
    Form->CloseRequested_ = false;
    if (Form == MainForm_) {
      Terminate();  // closing the main form ends the application
    } else {
      SDL_HideWindow(Form->Native_->Window);
      Form->Visible_ = false;
    }
  }
}

void TApplication::Terminate() { Terminated_ = true; }

void TApplication::ShowException(const std::exception& E) { ShowMessageBox(E.what(), ApplicationTitle()); }

void TApplication::DestroyForms() {
  while (!Forms_.empty()) {
    TForm* Form = Forms_.back();
    Forms_.pop_back();
    if (Form == MainForm_) MainForm_ = nullptr;
    FormNotices::Destroy(*Form);  // while the whole form still exists
    delete Form;
  }
  if (VideoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    VideoStarted_ = false;
  }
}
