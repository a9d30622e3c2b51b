// Inside the platform layer only: what the application's loop tells a form.
#pragma once

#include <cstdint>
#include <exception>

#include "platform/form.h"

struct FormNotices {
  // Raises OnCreate at the end of construction.
  static void Created(TForm& Form);
  // Shows the window at its stored geometry, frame included where the window
  // manager tells its frame, then raises the first resize and paint.
  static void Show(TForm& Form);
  // Once the window manager has told the frame, fits the outer frame to the
  // stored geometry; does nothing after that.
  static void FitFrame(TForm& Form);
  static void Resized(TForm& Form);
  static void Paint(TForm& Form);
  static void KeyDown(TForm& Form, std::uint16_t Key, TShiftState Shift);
  static void Focus(TForm& Form, bool Focused);
  static void Minimized(TForm& Form, bool Minimized);
  // Hides the window and raises OnDestroy; called before the form is deleted.
  static void Destroy(TForm& Form);
};

// Calls an event handler; an exception escaping it is shown in an error box
// and the caller goes on.
void ShowHandlerException(const char* What);

template <class F>
void CallGuarded(F&& Call) {
  try {
    Call();
  } catch (const std::exception& E) {
    ShowHandlerException(E.what());
  } catch (...) {
    ShowHandlerException("unknown error");
  }
}
