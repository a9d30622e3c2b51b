// SPDX-License-Identifier: MIT
// Inside the layer only: how the layer calls the program's handlers.
#pragma once

#include <exception>
#include <new>

#include "platform/message.h"

// Calls an event handler; an exception escaping it is shown in an error box
// captioned with the application's title, and the caller goes on. Out of
// memory, the program cannot go on: that goes on to main.
template <class F>
void CallGuarded(F&& Call) {
  try {
    Call();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& E) {
    ShowMessageBox(E.what(), ApplicationTitle());
  } catch (...) {
    ShowMessageBox("unknown error", ApplicationTitle());
  }
}
