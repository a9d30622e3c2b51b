// SPDX-License-Identifier: MIT
// A hidden window of a given client size with a current WGL context of the
// viewer's pixel format (RGBA, 24 colour and 16 depth bits, double
// buffered), made with the system's calls alone: the GL tests' context on
// Windows, and the window of the benchmark's bare WGL program.
#pragma once

// The GL headers were told these so that they need no windows.h; it
// defines them itself.
#undef APIENTRY
#undef CALLBACK
#undef WINGDIAPI
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct WglWindow {
  HWND Window = nullptr;
  HDC DC = nullptr;
  HGLRC Context = nullptr;
};

// Registers window class ClassName with Procedure and makes the window at
// (Left, Top). Throws std::runtime_error naming the step that failed.
WglWindow OpenWglWindow(const wchar_t* ClassName, WNDPROC Procedure, int Left, int Top, int ClientWidth,
                        int ClientHeight);
