// SPDX-License-Identifier: MIT
// Opening the window system on Win32: the window class every form's
// window belongs to.
#include "platform/win32/win32_internal.h"

const wchar_t* const FormWindowClass = L"glshapes.form";

// Windows has no such signals; the console's Ctrl+C and close are taken
// as the process attaches to its parent's console.
void KeepEndRequests(const std::string&) {}

WindowSystemStart OpenWindowSystem(const std::string&) {
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  Class.lpfnWndProc = FormWindowProcedure;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hIcon = LoadIconW(Class.hInstance, MAKEINTRESOURCEW(1));  // the program's icon, where it has one
  Class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Class.lpszClassName = FormWindowClass;
  WindowSystemStart Start;
  if (RegisterClassExW(&Class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    Start.Tried = "win32: cannot register the window class: " + SystemReason(GetLastError());
    return Start;
  }
  Start.Started = true;
  return Start;
}

void CloseWindowSystem() { UnregisterClassW(FormWindowClass, GetModuleHandleW(nullptr)); }

