// SPDX-License-Identifier: MIT
// What a form's window is made from, and the handle of the window made.
#pragma once

#include <string>

struct NativeWindow;
using WindowHandle = NativeWindow*;

// The stored properties of a form. The geometry is the outer frame.
struct FormProperties {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Caption;
  bool Sizeable = true;
};
