// SPDX-License-Identifier: MIT
// The application object and its loop: take one event or, when there is
// none, raise idle; wait for the next event once idle is done. Every event
// takes one road, through Dispatch, to the form it is for.
#include "platform/application.h"

#include <new>

#include "platform/guarded.h"
#include "platform/lasting.h"
#include "platform/loop_observer.h"
#include "platform/message.h"
#include "platform/process.h"
#include "platform/window_system.h"

namespace {

Lasting<TApplication> Made;

}  // namespace

// Never destroyed: nothing that runs at process exit may talk to the window
// system, whose connection may be gone by then. Run destroys the forms.
TApplication* Application = &Made.Object;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() { DestroyForms(); }

bool TApplication::Initialize() {
  if (VideoStarted_) return true;
  const WindowSystemStart Start = OpenWindowSystem(ProgramName());
  if (!Start.Started) {
    if (!Start.Said)
      SayOnStandardError("cannot open a display (tried " + (Start.Tried.empty() ? "no display driver" : Start.Tried) + ")");
    return false;
  }
  VideoStarted_ = true;
  return true;
}

void TakeEndRequests() { KeepEndRequests(ProgramName()); }

void TApplication::Adopt(TForm* Form) {
  Forms_.push_back(Form);
  Form->NotifyCreated();
  if (MainForm_ == nullptr) MainForm_ = Form;
}

void TApplication::Run() {
  if (MainForm_ == nullptr) return;
  MainForm_->Show();
  bool Busy = false;  // the idle handler asked to be called again
  while (!Terminated_) {
    if (const std::optional<LayerEvent> Event = PollEvent()) {
      Dispatch(*Event);
    } else {
      bool Done = true;
      for (TForm* Form : Forms_) Form->NotifyIdle();
      if (OnIdle) CallGuarded([&] { OnIdle(this, Done); });
      HonourCloseRequests();
      // Done left true: nothing more to do until the next message arrives.
      if (Done && !Terminated_) {
        // Drawing frames makes the GL driver allocate and free a great
        // deal; a viewer left in the background should not go on holding
        // what it freed. Once, as the loop goes quiet.
        if (Busy) ReleaseFreeMemory();
        Busy = false;
        TellLoopObserver(LoopStep::Wait);
        Dispatch(WaitEvent());
      } else {
        Busy = true;
      }
    }
    HonourCloseRequests();
  }
  DestroyForms();
}

void TApplication::Dispatch(const LayerEvent& Event) {
  using Kind = LayerEvent::Kind;
  if (Event.What == Kind::DisplayLost) {
    // Said once, in one place; the loop ends, and with it the process.
    if (!DisplayLost_) SayOnStandardError(Event.Reason);
    DisplayLost_ = true;
    Terminate();
    return;
  }
  if (Event.What == Kind::Quit) {
    if (MainForm_ != nullptr) MainForm_->Close();
    else Terminate();
    return;
  }
  TForm* Form = Event.Form;
  if (Form == nullptr) return;
  switch (Event.What) {
    case Kind::KeyDown:
      Form->NotifyKeyDown(Event.Key, Event.Shift);
      break;
    case Kind::Resized:
      Form->NotifyResized();
      break;
    case Kind::Paint:
      Form->NotifyPaint();
      break;
    case Kind::FocusGained:
    case Kind::FocusLost:
      Form->NotifyFocus(Event.What == Kind::FocusGained);
      break;
    case Kind::Minimized:
    case Kind::Restored:
      Form->NotifyMinimized(Event.What == Kind::Minimized);
      break;
    case Kind::CloseRequest:
      Form->Close();
      break;
    case Kind::Other:
    case Kind::Quit:
    case Kind::DisplayLost:
      break;
  }
}

// The program has one form; closing it, the main form, ends the
// application.
void TApplication::HonourCloseRequests() {
  if (MainForm_ != nullptr && MainForm_->TakeCloseRequest()) Terminate();
}

void TApplication::Terminate() { Terminated_ = true; }

void TApplication::ShowException(const std::exception& E) {
  // Out of memory, neither a box nor a line of its own could be made.
  if (dynamic_cast<const std::bad_alloc*>(&E) != nullptr) {
    SayOnStandardErrorAsIs("out of memory");
    return;
  }
  try {
    ShowMessageBox(E.what(), ApplicationTitle());
  } catch (const std::bad_alloc&) {
    SayOnStandardErrorAsIs("out of memory");
  }
}

void TApplication::DestroyForms() {
  while (!Forms_.empty()) {
    TForm* Form = Forms_.back();
    Forms_.pop_back();
    if (Form == MainForm_) MainForm_ = nullptr;
    Form->NotifyDestroying();
    delete Form;
  }
  if (VideoStarted_) {
    CloseWindowSystem();
    VideoStarted_ = false;
  }
}
