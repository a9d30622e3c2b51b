// SPDX-License-Identifier: MIT
// Native windows on Win32: made hidden at the stored geometry, the outer
// rectangle, and shown, hidden and destroyed. The program draws at each
// monitor's own density (its manifest says so): the stored geometry is at
// 96 dots per inch, and is scaled to the window's, as the system would
// scale a program that did not, but drawn at the size it then has.
#include <stdexcept>

#include "platform/win32/win32_internal.h"

namespace {

// The window's dots per inch: its monitor's where the system tells it
// (Windows 10 on), else the system's. 96 is 100 %.
UINT DpiOf(HWND Window) {
  // GetDpiForWindow is looked up, not linked: Windows before 10 has none.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto ForWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (ForWindow != nullptr)
    if (const UINT Dpi = ForWindow(Window); Dpi != 0) return Dpi;
  HDC Screen = GetDC(nullptr);
  const int Dpi = GetDeviceCaps(Screen, LOGPIXELSX);
  ReleaseDC(nullptr, Screen);
  return Dpi > 0 ? static_cast<UINT>(Dpi) : 96;
}

}  // namespace

NativeWindow* CreateNativeWindow(const FormProperties& Properties, TForm* Form) {
  auto* Native = new NativeWindow;
  Native->Form = Form;
  const DWORD Style = Properties.Sizeable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  // The window procedure finds the native window from the creation data
  // from the first message on.
  HWND Window = CreateWindowExW(0, FormWindowClass, Widen(Properties.Caption).c_str(), Style, Properties.Left,
                                Properties.Top, Properties.Width, Properties.Height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), Native);
  if (Window == nullptr) {
    const std::string Why = SystemReason(GetLastError());
    delete Native;
    throw std::runtime_error("cannot create a window: " + Why);
  }
  Native->Window = Window;
  Native->DC.Window = Window;
  const int Dpi = static_cast<int>(DpiOf(Window));
  if (Dpi != 96)
    SetWindowPos(Window, nullptr, MulDiv(Properties.Left, Dpi, 96), MulDiv(Properties.Top, Dpi, 96),
                 MulDiv(Properties.Width, Dpi, 96), MulDiv(Properties.Height, Dpi, 96), SWP_NOZORDER | SWP_NOACTIVATE);
  return Native;
}

void DestroyNativeWindow(NativeWindow* Native) {
  // No message reaches the form from here on.
  SetWindowLongPtrW(Native->Window, GWLP_USERDATA, 0);
  DestroyWindow(Native->Window);
  delete Native;
}

void ShowNativeWindow(NativeWindow* Native) {
  ShowWindow(Native->Window, SW_SHOW);
  // The class's black brush erases it before the first frame.
  UpdateWindow(Native->Window);
}

void HideNativeWindow(NativeWindow* Native) { ShowWindow(Native->Window, SW_HIDE); }

ClientSize NativeClientSize(const NativeWindow* Native) {
  RECT Client{};
  GetClientRect(Native->Window, &Client);
  return {static_cast<int>(Client.right - Client.left), static_cast<int>(Client.bottom - Client.top)};
}
