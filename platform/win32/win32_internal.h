// SPDX-License-Identifier: MIT
// Inside the Win32 backend only: what its files share. windows.h is
// included under platform/win32/ only, and after the layer's own headers:
// it defines the virtual-key names as macros of the same values.
#pragma once

#include <cstdint>
#include <string>

#include "platform/form.h"
#include "platform/window_system.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

struct DeviceContext {
  HWND Window = nullptr;
  HDC DC = nullptr;     // the class's own device context (CS_OWNDC)
  int PixelFormat = 0;  // 0 until set
};

struct GLContextObject {
  HGLRC Context = nullptr;
};

// What a form's window handle stands for.
struct NativeWindow {
  HWND Window = nullptr;
  TForm* Form = nullptr;
  DeviceContext DC;
  ClientSize Largest;  // the largest client area GL can draw; 0 until known
};

// The window class every form's window belongs to; registered as the
// window system opens.
extern const wchar_t* const FormWindowClass;
LRESULT CALLBACK FormWindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// UTF-8 and the system's UTF-16. Text that is not valid UTF-8 is shown with
// replacement characters rather than lost.
std::wstring Widen(const std::string& Text);
std::string Narrow(const std::wstring& Text);
// What the system says of an error code (GetLastError's), as one line.
std::string SystemReason(DWORD Error);
