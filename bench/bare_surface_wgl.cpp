// SPDX-License-Identifier: MIT
// The bare programs' window and context on Windows: a window class of
// their own, WGL on its device context, the system's calls only.
#include <stdexcept>
#include <string>

#include "bench/bare_scene.h"

// The GL headers were told these so that they need no windows.h; it
// defines them itself.
#undef APIENTRY
#undef CALLBACK
#undef WINGDIAPI
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct BareSurface {
  HWND Window = nullptr;
  HDC DC = nullptr;
  HGLRC Context = nullptr;
};

namespace {

[[noreturn]] void Refused(const char* Step) {
  throw std::runtime_error(std::string(Step) + " failed: error " + std::to_string(GetLastError()));
}

LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_CLOSE) PostQuitMessage(0);
  return Message == WM_CLOSE ? 0 : DefWindowProcW(Window, Message, WParam, LParam);
}

}  // namespace

BareSurface* OpenBareSurface(int Width, int Height) {
  WNDCLASSW Class{};
  Class.style = CS_OWNDC;
  Class.lpfnWndProc = Procedure;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Class.lpszClassName = L"bare";
  if (RegisterClassW(&Class) == 0) Refused("RegisterClass");
  RECT Outer{0, 0, Width, Height};
  AdjustWindowRect(&Outer, WS_OVERLAPPEDWINDOW, FALSE);
  auto* Surface = new BareSurface;
  Surface->Window = CreateWindowW(L"bare", L"bare", WS_OVERLAPPEDWINDOW, 110, 46, Outer.right - Outer.left,
                                  Outer.bottom - Outer.top, nullptr, nullptr, Class.hInstance, nullptr);
  if (Surface->Window == nullptr) Refused("CreateWindow");
  Surface->DC = GetDC(Surface->Window);
  PIXELFORMATDESCRIPTOR Request{};
  Request.nSize = sizeof Request;
  Request.nVersion = 1;
  Request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  Request.iPixelType = PFD_TYPE_RGBA;
  Request.cColorBits = 24;
  Request.cDepthBits = 16;
  const int Format = ChoosePixelFormat(Surface->DC, &Request);
  if (Format == 0) Refused("ChoosePixelFormat");
  if (!SetPixelFormat(Surface->DC, Format, &Request)) Refused("SetPixelFormat");
  Surface->Context = wglCreateContext(Surface->DC);
  if (Surface->Context == nullptr) Refused("wglCreateContext");
  MakeBareSurfaceCurrent(Surface);
  return Surface;
}

void CloseBareSurface(BareSurface* Surface) {
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(Surface->Context);
  DestroyWindow(Surface->Window);
  delete Surface;
}

void MakeBareSurfaceCurrent(BareSurface* Surface) { wglMakeCurrent(Surface->DC, Surface->Context); }

void ShowBareSurface(BareSurface* Surface) {
  ShowWindow(Surface->Window, SW_SHOW);
  UpdateWindow(Surface->Window);
}

void SwapBareSurface(BareSurface* Surface) { SwapBuffers(Surface->DC); }

// Messages for the bare window, so that it stays responsive: false once it
// was asked to close.
bool PumpBareMessages() {
  MSG Message;
  while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
    if (Message.message == WM_QUIT) return false;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  return true;
}
