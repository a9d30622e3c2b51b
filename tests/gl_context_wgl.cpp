// SPDX-License-Identifier: MIT
// The test context on Windows: a hidden window's WGL context, made with
// the system's calls, not the layer's.
#include "tests/gl_fixture.h"

// The GL headers were told these so that they need no windows.h; it
// defines them itself.
#undef APIENTRY
#undef CALLBACK
#undef WINGDIAPI
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

HGLRC TestContext = nullptr;

}  // namespace

void EnsureTestContext() {
  if (TestContext != nullptr) return;
  WNDCLASSW Class{};
  Class.style = CS_OWNDC;
  Class.lpfnWndProc = DefWindowProcW;
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"glshapes.test";
  ASSERT_NE(RegisterClassW(&Class), 0) << GetLastError();
  RECT Outer{0, 0, TestSurfaceSize, TestSurfaceSize};
  AdjustWindowRect(&Outer, WS_OVERLAPPEDWINDOW, FALSE);
  HWND Window = CreateWindowW(Class.lpszClassName, L"test", WS_OVERLAPPEDWINDOW, 0, 0, Outer.right - Outer.left,
                              Outer.bottom - Outer.top, nullptr, nullptr, Class.hInstance, nullptr);
  ASSERT_NE(Window, nullptr) << GetLastError();
  RECT Client{};
  GetClientRect(Window, &Client);
  ASSERT_EQ(Client.right, TestSurfaceSize);
  ASSERT_EQ(Client.bottom, TestSurfaceSize);
  HDC DC = GetDC(Window);
  PIXELFORMATDESCRIPTOR Request{};
  Request.nSize = sizeof Request;
  Request.nVersion = 1;
  Request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  Request.iPixelType = PFD_TYPE_RGBA;
  Request.cColorBits = 24;
  Request.cDepthBits = 16;
  const int Format = ChoosePixelFormat(DC, &Request);
  ASSERT_NE(Format, 0) << GetLastError();
  ASSERT_TRUE(SetPixelFormat(DC, Format, &Request)) << GetLastError();
  TestContext = wglCreateContext(DC);
  ASSERT_NE(TestContext, nullptr) << GetLastError();
  ASSERT_TRUE(wglMakeCurrent(DC, TestContext)) << GetLastError();
}
