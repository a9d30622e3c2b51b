// SPDX-License-Identifier: MIT
// The real GL binding on SDL. SDL fixes a window's GL visual when the
// window is made, so setting the pixel format re-creates the (still hidden)
// window with the requested attributes.
#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/gl_binding.h"
#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"

namespace {

// Notes why a step failed and gives the step's failing result.
template <class T>
T Failed(T Result, const std::string& Why) {
  NoteGLBindingFailure(Why);
  return Result;
}

std::string SDLSaid(const char* Step) {
  const char* Driver = SDL_GetCurrentVideoDriver();
  const std::string Shortage = DescriptorShortage(Driver != nullptr ? Driver : "x11");
  return std::string(Step) + ": " + SDLError() + (Shortage.empty() ? "" : " (" + Shortage + ")");
}

// Frames are paced by the display, as GL drivers do by default on the
// design's own platform: adaptive where the driver offers it (a late frame
// is shown at once), else one a refresh. SDL's Wayland binding would
// otherwise present as fast as it can draw. vblank_mode=0, Mesa's own
// switch, asks for no pacing at all, for measuring.
void PaceByTheDisplay() {
  const char* Mode = std::getenv("vblank_mode");
  if (Mode != nullptr && std::strcmp(Mode, "0") == 0) {
    SDL_GL_SetSwapInterval(0);
    return;
  }
  if (!SDL_GL_SetSwapInterval(-1)) SDL_GL_SetSwapInterval(1);
}

}  // namespace

DeviceContextHandle GLBinding::GetDC(WindowHandle Window) {
  return Window != nullptr ? &Window->DC : nullptr;
}

int GLBinding::ChoosePixelFormat(DeviceContextHandle DC, const PixelFormatDescriptor& Request) {
  if (DC == nullptr) return Failed(0, "no window to choose a pixel format for");
  constexpr std::uint32_t Needed = PixelFormatDrawToWindow | PixelFormatSupportOpenGL;
  if ((Request.Flags & Needed) != Needed || Request.PixelType != PixelTypeRGBA)
    return Failed(0, "only RGBA formats that draw to a window with OpenGL are offered");
  // One format stands for the closest SDL can give; it needs a GL library.
  // SDL counts loads: this one is the device context's, given back when
  // its window goes, so that the library is not unloaded and loaded again
  // between here and the window made with the format.
  if (!DC->HoldsGLLibrary) {
    AwaitWithin("OpenGL did not load");
    const bool Loaded = SDL_GL_LoadLibrary(nullptr);
    AwaitNoMore();
    if (!Loaded) return Failed(0, SDLSaid("cannot load OpenGL"));
    DC->HoldsGLLibrary = true;
  }
  return 1;
}

bool GLBinding::SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor& Request) {
  if (DC == nullptr || Format != 1 || DC->PixelFormat != 0)
    return Failed(false, "no such pixel format, or the window has one already");
  const int ChannelBits = Request.ColorBits >= 24 ? 8 : Request.ColorBits >= 15 ? 5 : 0;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, ChannelBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, ChannelBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, ChannelBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, Request.AlphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, Request.DepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, Request.StencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (Request.Flags & PixelFormatDoubleBuffer) != 0 ? 1 : 0);
  if (!RecreateNativeWindow(*DC->Window, DC->Window->Flags | SDL_WINDOW_OPENGL))
    return Failed(false, SDLSaid("cannot make an OpenGL window"));
  DC->PixelFormat = Format;
  return true;
}

GLContextHandle GLBinding::CreateContext(DeviceContextHandle DC) {
  if (DC == nullptr || DC->PixelFormat == 0) return Failed<GLContextHandle>(nullptr, "the window has no pixel format");
  // SDL makes a new context current; creating one must not change which is.
  SDL_Window* PreviousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext Previous = SDL_GL_GetCurrentContext();
  AwaitWithin("OpenGL did not make a context");
  SDL_GLContext Context = SDL_GL_CreateContext(DC->Window->Window);
  AwaitNoMore();
  SDL_GL_MakeCurrent(PreviousWindow, Previous);
  if (Context == nullptr) return Failed<GLContextHandle>(nullptr, SDLSaid("cannot create an OpenGL context"));
  return new GLContextObject{Context};
}

bool GLBinding::MakeCurrent(DeviceContextHandle DC, GLContextHandle Context) {
  if (Context == nullptr) return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  if (DC == nullptr || DC->PixelFormat == 0) return Failed(false, "the window has no pixel format");
  if (!SDL_GL_MakeCurrent(DC->Window->Window, Context->Context))
    return Failed(false, SDLSaid("cannot make the context current"));
  if (!Context->Paced) {
    PaceByTheDisplay();
    Context->Paced = true;
  }
  if (!DC->SizeLimited) {
    // A window larger than GL's viewport can cover would show stale or no
    // pixels beyond it; the window is not let grow past it. The limit is in
    // points, of which a high-density output has several pixels each way.
    SDL_Window* Window = DC->Window->Window;
    GLint Largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, Largest);
    int Points = 0, Pixels = 0;
    SDL_GetWindowSize(Window, &Points, nullptr);
    SDL_GetWindowSizeInPixels(Window, &Pixels, nullptr);
    const int Density = Points > 0 && Pixels > Points ? (Pixels + Points - 1) / Points : 1;
    if (Largest[0] > 0 && Largest[1] > 0) SDL_SetWindowMaximumSize(Window, Largest[0] / Density, Largest[1] / Density);
    DC->SizeLimited = true;
  }
  return true;
}

bool GLBinding::DeleteContext(GLContextHandle Context) {
  if (Context == nullptr) return false;
  if (SDL_GL_GetCurrentContext() == Context->Context) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  SDL_GL_DestroyContext(Context->Context);
  delete Context;
  return true;
}

bool GLBinding::SwapBuffers(DeviceContextHandle DC) {
  if (DC == nullptr || DC->PixelFormat == 0) return false;
  return SDL_GL_SwapWindow(DC->Window->Window);
}
