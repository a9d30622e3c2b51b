// SPDX-License-Identifier: MIT
// The bare programs' window and context on Windows: a window class of
// their own, WGL on its device context, the system's calls only.
#include "bench/bare_scene.h"
#include "tests/windows/wgl_window.h"

struct BareSurface : WglWindow {};

namespace {

LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  if (Message == WM_CLOSE) PostQuitMessage(0);
  return Message == WM_CLOSE ? 0 : DefWindowProcW(Window, Message, WParam, LParam);
}

}  // namespace

BareSurface* OpenBareSurface(int Width, int Height) {
  return new BareSurface{OpenWglWindow(L"bare", Procedure, 110, 46, Width, Height)};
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
