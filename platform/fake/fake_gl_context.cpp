// SPDX-License-Identifier: MIT
// The fake backend's GL binding: each window's surface takes one pixel
// format, once; contexts are made for a surface that has one, and are made
// current on the surface the test lends.
#include <functional>
#include <utility>

#include "platform/fake/fake_internal.h"
#include "platform/gl_binding.h"

namespace {

// Carries out the binding's steps on records. The pixel format and swap count live in the window's
// state, reached through the device context, while a context object pairs that device context with
// what Lent made for it, or null. Order matters: until SetPixelFormat has stored a format,
// CreateContext and SwapBuffers fail.
FakeGLSurface Lent;

int FormatOf(const DeviceContext* DC) { return DC->Window->State.PixelFormat; }

}  // namespace

void FakeLendGLSurface(FakeGLSurface Surface) { Lent = std::move(Surface); }

DeviceContextHandle GLBinding::GetDC(WindowHandle Window) { return Window != nullptr ? &Window->DC : nullptr; }

int GLBinding::ChoosePixelFormat(DeviceContextHandle DC, const PixelFormatDescriptor& Request) {
  if (DC == nullptr || (Request.Flags & PixelFormatSupportOpenGL) == 0) {
    NoteGLBindingFailure("no format without OpenGL");
    return 0;
  }
  return 1;
}

bool GLBinding::SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor&) {
  // Setting the same format again succeeds: with 1 stored, 1 passes and 2 is refused.
  if (DC == nullptr || Format < 1 || (FormatOf(DC) != 0 && FormatOf(DC) != Format)) {
    NoteGLBindingFailure("the surface has another format");
    return false;
  }
  DC->Window->State.PixelFormat = Format;
  return true;
}

GLContextHandle GLBinding::CreateContext(DeviceContextHandle DC) {
  if (DC == nullptr || FormatOf(DC) == 0) {
    NoteGLBindingFailure("the surface has no format");
    return nullptr;
  }
  void* Made = nullptr;
  // With no callback Made stays null and the context is still created; only a callback that
  // returns null counts as failure.
  if (Lent.CreateContext && (Made = Lent.CreateContext()) == nullptr) {
    NoteGLBindingFailure("the lent surface made no context");
    return nullptr;
  }
  return new GLContextObject{DC, Made};
}

bool GLBinding::MakeCurrent(DeviceContextHandle DC, GLContextHandle Context) {
  // A null Context skips this check, so a release works with any DC, even null.
  if (Context != nullptr && (DC == nullptr || Context->DC != DC)) return false;
  return !Lent.MakeCurrent || Lent.MakeCurrent(Context != nullptr ? Context->Lent : nullptr);
}

bool GLBinding::DeleteContext(GLContextHandle Context) {
  if (Context == nullptr) return false;
  // Goes to the surface lent now, so that must still be the one that made the context.
  if (Lent.DeleteContext && Context->Lent != nullptr) Lent.DeleteContext(Context->Lent);
  delete Context;
  return true;
}

bool GLBinding::SwapBuffers(DeviceContextHandle DC) {
  if (DC == nullptr || FormatOf(DC) == 0) return false;
  ++DC->Window->State.Swaps;
  return true;
}
