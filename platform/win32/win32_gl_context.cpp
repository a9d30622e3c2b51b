// SPDX-License-Identifier: MIT
// The real GL binding on Win32: WGL on the window's own device context.
// Each failing step keeps the system's reason: the error is cleared before
// each call, since not every one that fails sets it, and an older error
// would be told as its reason.
#include "platform/gl_binding.h"
#include "platform/win32/win32_internal.h"

#include <GL/gl.h>

namespace {

// Reads the error before building the text, since a later system call could overwrite it, and
// hands Result back so that a failing step can note and return in one expression. An error of 0
// from GetDC notes "GetDC failed, with no reason given"; any other puts the system's words after
// "GetDC: ".
template <class T>
T Failed(T Result, const char* Step) {
  const DWORD Error = GetLastError();
  NoteGLBindingFailure(std::string(Step) + (Error != 0 ? ": " + SystemReason(Error) : " failed, with no reason given"));
  return Result;
}

// The braces zero the fields not copied here, such as the bits and shifts of each colour channel.
PIXELFORMATDESCRIPTOR SystemDescriptor(const PixelFormatDescriptor& Request) {
  PIXELFORMATDESCRIPTOR Descriptor{};
  Descriptor.nSize = sizeof Descriptor;
  Descriptor.nVersion = Request.Version;
  Descriptor.dwFlags = Request.Flags;
  Descriptor.iPixelType = Request.PixelType;
  Descriptor.cColorBits = Request.ColorBits;
  Descriptor.cAlphaBits = Request.AlphaBits;
  Descriptor.cAccumBits = Request.AccumBits;
  Descriptor.cDepthBits = Request.DepthBits;
  Descriptor.cStencilBits = Request.StencilBits;
  Descriptor.cAuxBuffers = Request.AuxBuffers;
  Descriptor.iLayerType = Request.LayerType;
  return Descriptor;
}

}  // namespace

// The layer's flags and types are the system's own values.
static_assert(PixelFormatDrawToWindow == PFD_DRAW_TO_WINDOW && PixelFormatSupportOpenGL == PFD_SUPPORT_OPENGL &&
              PixelFormatDoubleBuffer == PFD_DOUBLEBUFFER && PixelTypeRGBA == PFD_TYPE_RGBA && MainPlane == PFD_MAIN_PLANE);

// The device context is fetched once and kept in the native window, so the handle returned points
// into that window and dies with it. A null window is not noted here: ChoosePixelFormat notes it
// when given the null result.
DeviceContextHandle GLBinding::GetDC(WindowHandle Window) {
  if (Window == nullptr) return nullptr;
  if (Window->DC.DC == nullptr) {
    SetLastError(0);
    Window->DC.DC = ::GetDC(Window->Window);
    if (Window->DC.DC == nullptr) return Failed<DeviceContextHandle>(nullptr, "GetDC");
  }
  return &Window->DC;
}

int GLBinding::ChoosePixelFormat(DeviceContextHandle DC, const PixelFormatDescriptor& Request) {
  if (DC == nullptr) {
    NoteGLBindingFailure("no window to choose a pixel format for");
    return 0;
  }
  const PIXELFORMATDESCRIPTOR Descriptor = SystemDescriptor(Request);
  SetLastError(0);
  const int Format = ::ChoosePixelFormat(DC->DC, &Descriptor);
  return Format != 0 ? Format : Failed(0, "ChoosePixelFormat");
}

// Windows lets a window's pixel format be set only once, so a second call is refused. The format
// is recorded only on success; CreateContext, MakeCurrent and SwapBuffers take 0 as not ready.
bool GLBinding::SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor& Request) {
  if (DC == nullptr || DC->PixelFormat != 0) {
    NoteGLBindingFailure("no window, or the window has a pixel format already");
    return false;
  }
  const PIXELFORMATDESCRIPTOR Descriptor = SystemDescriptor(Request);
  SetLastError(0);
  if (!::SetPixelFormat(DC->DC, Format, &Descriptor)) return Failed(false, "SetPixelFormat");
  DC->PixelFormat = Format;
  return true;
}

// The caller owns the result and gives it back through DeleteContext.
GLContextHandle GLBinding::CreateContext(DeviceContextHandle DC) {
  if (DC == nullptr || DC->PixelFormat == 0) {
    NoteGLBindingFailure("the window has no pixel format");
    return nullptr;
  }
  SetLastError(0);
  HGLRC Context = wglCreateContext(DC->DC);
  return Context != nullptr ? new GLContextObject{Context} : Failed<GLContextHandle>(nullptr, "wglCreateContext");
}

// A null Context releases the thread's current one, whatever DC is.
bool GLBinding::MakeCurrent(DeviceContextHandle DC, GLContextHandle Context) {
  if (Context == nullptr) return wglMakeCurrent(nullptr, nullptr) != FALSE;
  if (DC == nullptr || DC->PixelFormat == 0) {
    NoteGLBindingFailure("the window has no pixel format");
    return false;
  }
  SetLastError(0);
  if (!wglMakeCurrent(DC->DC, Context->Context)) return Failed(false, "wglMakeCurrent");
  // GL answers the viewport limit only while a context is current, so it is asked here, once per
  // window, and kept for the window procedure's WM_GETMINMAXINFO. A width still 0 is asked for
  // again at the next call.
  auto* Native = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(DC->Window, GWLP_USERDATA));
  if (Native != nullptr && Native->Largest.Width == 0) {
    GLint Largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, Largest);
    Native->Largest = {Largest[0], Largest[1]};
  }
  return true;
}

// The wrapper is freed even when the system refuses the deletion, so Context must not be used
// again after either result.
bool GLBinding::DeleteContext(GLContextHandle Context) {
  if (Context == nullptr) return false;
  if (wglGetCurrentContext() == Context->Context) wglMakeCurrent(nullptr, nullptr);
  const bool Deleted = wglDeleteContext(Context->Context) != FALSE;
  delete Context;
  return Deleted;
}

// A failure here is returned without a noted reason.
bool GLBinding::SwapBuffers(DeviceContextHandle DC) {
  if (DC == nullptr || DC->PixelFormat == 0) return false;
  return ::SwapBuffers(DC->DC) != FALSE;
}
