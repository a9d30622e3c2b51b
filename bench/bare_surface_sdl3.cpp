// SPDX-License-Identifier: MIT
// The bare programs' window and context on Linux: SDL 3's, as the viewer's
// where SDL 3 is found.
#include <SDL3/SDL.h>

#include <stdexcept>

#include "bench/bare_scene.h"

struct BareSurface {
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
};

bool StartBareVideo() { return SDL_InitSubSystem(SDL_INIT_VIDEO); }

void StopBareVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool BareQuitAsked() {
  SDL_Event Event;
  while (SDL_PollEvent(&Event))
    if (Event.type == SDL_EVENT_QUIT) return true;
  return false;
}

BareSurface* OpenBareSurface(int Width, int Height) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  auto* Surface = new BareSurface;
  Surface->Window = SDL_CreateWindow("bare", Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (Surface->Window == nullptr) throw std::runtime_error(SDL_GetError());
  Surface->Context = SDL_GL_CreateContext(Surface->Window);
  if (Surface->Context == nullptr) throw std::runtime_error(SDL_GetError());
  MakeBareSurfaceCurrent(Surface);
  return Surface;
}

void CloseBareSurface(BareSurface* Surface) {
  SDL_GL_MakeCurrent(Surface->Window, nullptr);
  SDL_GL_DestroyContext(Surface->Context);
  SDL_DestroyWindow(Surface->Window);
  delete Surface;
}

void MakeBareSurfaceCurrent(BareSurface* Surface) { SDL_GL_MakeCurrent(Surface->Window, Surface->Context); }

void ShowBareSurface(BareSurface* Surface) {
  SDL_SetWindowResizable(Surface->Window, true);  // as the viewer's window is
  // As the viewer's binding does, the context is let go after its creation
  // and made current again: on Wayland SDL 2.26 turns EGL's own swap wait
  // off only in a real make-current, so a context current only since its
  // creation would wait for the compositor's frame callbacks.
  SDL_GL_MakeCurrent(Surface->Window, nullptr);
  MakeBareSurfaceCurrent(Surface);
  SDL_ShowWindow(Surface->Window);
}

void SwapBareSurface(BareSurface* Surface) { SDL_GL_SwapWindow(Surface->Window); }
