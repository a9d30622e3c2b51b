// SPDX-License-Identifier: MIT
// Inside the layer only: what every window-system backend provides to the
// layer's shared code. The shared code calls nothing else of a backend, and
// a backend reports what happens only as the layer's own events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/form_properties.h"
#include "platform/keys.h"

class TForm;
struct NativeWindow;

// The window system.

struct WindowSystemStart {
  bool Started = false;
  std::string Tried;  // when not started: each display tried, and why it failed
  bool Said = false;  // when not started: why was said already, and no display tried
};

// From now on the requests to end that come from outside the window
// system (SIGTERM, SIGINT and SIGHUP; nothing more on Windows) ask for the
// main form's close; call first thing, before the window system opens.
void KeepEndRequests(const std::string& ProgramName);

// Readies the process and opens the window system: the first display that
// opens, or the one the user asked for. ProgramName begins each line it
// says on standard error.
WindowSystemStart OpenWindowSystem(const std::string& ProgramName);
void CloseWindowSystem();

// Windows. A native window knows the form it belongs to, which its events
// name.

// Makes the window, hidden, at the stored geometry; throws
// std::runtime_error with the reason when the window system refuses.
NativeWindow* CreateNativeWindow(const FormProperties& Properties, TForm* Form);
void DestroyNativeWindow(NativeWindow* Window);
// Shows the window at its stored geometry, frame included where the window
// system tells its frame, and presents it erased.
void ShowNativeWindow(NativeWindow* Window);
void HideNativeWindow(NativeWindow* Window);

struct ClientSize {
  int Width = 0;
  int Height = 0;
};
// The client area in pixels, as GL's viewport counts them.
ClientSize NativeClientSize(const NativeWindow* Window);

// Events.

struct LayerEvent {
  enum class Kind {
    Other,         // for no form: nothing to do but wake up
    Quit,          // the application is asked to end
    KeyDown,       // Key and Shift; auto-repeats come as key-downs too
    Resized,       // the client area may have changed
    Paint,         // the window needs painting
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    CloseRequest,  // the window's close box
    DisplayLost,   // the display, or the window on it, is gone: Reason says which
  };
  Kind What = Kind::Other;
  TForm* Form = nullptr;  // the form the event is for; null for none
  std::uint16_t Key = 0;
  TShiftState Shift;
  std::string Reason;  // DisplayLost: the line to say
};

// The next event, or none when the queue is empty.
std::optional<LayerEvent> PollEvent();
// The next event, waiting for one as long as it takes.
LayerEvent WaitEvent();

// Message boxes.

// A modal box with the text, the caption and an OK button; false when no
// box could be shown.
bool ShowNativeMessageBox(const std::string& Caption, const std::string& Text);

// The GL binding.

// Notes why a step of the real binding failed, unless an earlier step did:
// the later steps fail for want of it.
void NoteGLBindingFailure(const std::string& Why);

// Clears the current GL context's whole surface to black, and leaves the
// program's GL state (clear colour, colour mask, scissor test) as it was.
void ClearToBlackKeepingState();
