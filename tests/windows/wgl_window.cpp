// SPDX-License-Identifier: MIT
#include "tests/windows/wgl_window.h"

#include <stdexcept>
#include <string>

namespace {

// Makes a window and its GL context in the order Windows needs: class, window, device context,
// pixel format, context, and last making it current on the calling thread. Refused reads
// GetLastError, so it must directly follow the call that failed. The caller receives the handles
// still open.
[[noreturn]] void Refused(const std::string& Step) {
  throw std::runtime_error(Step + " failed: error " + std::to_string(GetLastError()));
}

}  // namespace

WglWindow OpenWglWindow(const wchar_t* ClassName, WNDPROC Procedure, int Left, int Top, int ClientWidth,
                        int ClientHeight) {
  WNDCLASSW Class{};
  // The window keeps one device context of its own for life, so DC can stay with the GL context.
  Class.style = CS_OWNDC;
  Class.lpfnWndProc = Procedure;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  Class.lpszClassName = ClassName;
  if (RegisterClassW(&Class) == 0) Refused("RegisterClass");
  RECT Outer{0, 0, ClientWidth, ClientHeight};
  AdjustWindowRect(&Outer, WS_OVERLAPPEDWINDOW, FALSE);
  WglWindow Made;
  // The adjusted rectangle starts at negative offsets, so the size is a difference: with an
  // 8-pixel frame, a width of 300 runs from -8 to 308, which is 316.
  Made.Window = CreateWindowW(ClassName, ClassName, WS_OVERLAPPEDWINDOW, Left, Top, Outer.right - Outer.left,
                              Outer.bottom - Outer.top, nullptr, nullptr, Class.hInstance, nullptr);
  if (Made.Window == nullptr) Refused("CreateWindow");
  RECT Client{};
  GetClientRect(Made.Window, &Client);
  // Windows may limit a window to about the screen's size, leaving a smaller client area.
  if (Client.right != ClientWidth || Client.bottom != ClientHeight)
    throw std::runtime_error("the client area is " + std::to_string(Client.right) + "x" +
                             std::to_string(Client.bottom) + ", not " + std::to_string(ClientWidth) + "x" +
                             std::to_string(ClientHeight));
  Made.DC = GetDC(Made.Window);
  PIXELFORMATDESCRIPTOR Request{};
  Request.nSize = sizeof Request;
  Request.nVersion = 1;
  Request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  Request.iPixelType = PFD_TYPE_RGBA;
  Request.cColorBits = 24;
  Request.cDepthBits = 16;
  const int Format = ChoosePixelFormat(Made.DC, &Request);
  if (Format == 0) Refused("ChoosePixelFormat");
  if (!SetPixelFormat(Made.DC, Format, &Request)) Refused("SetPixelFormat");
  Made.Context = wglCreateContext(Made.DC);
  if (Made.Context == nullptr) Refused("wglCreateContext");
  if (!wglMakeCurrent(Made.DC, Made.Context)) Refused("wglMakeCurrent");
  return Made;
}
