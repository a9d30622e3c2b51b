// SPDX-License-Identifier: MIT
// The test context on Linux: SDL 3's offscreen driver on Mesa, no X.
#include <SDL3/SDL.h>

#include <cstdlib>

#include "tests/gl_fixture.h"

namespace {

// Kept for the whole process, like the viewer's own context; held here so
// that the leak checker sees them referenced.
SDL_Window* TestWindow = nullptr;
SDL_GLContext TestContext = nullptr;

}  // namespace

void EnsureTestContext() {
  if (TestContext != nullptr) return;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  TestWindow = SDL_CreateWindow("test", TestSurfaceSize, TestSurfaceSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(TestWindow, nullptr) << SDL_GetError();
  TestContext = SDL_GL_CreateContext(TestWindow);
  ASSERT_NE(TestContext, nullptr) << SDL_GetError();
  ASSERT_TRUE(SDL_GL_MakeCurrent(TestWindow, TestContext)) << SDL_GetError();
}

void* CreateSurfaceContext() {
  EnsureTestContext();
  // SDL makes the new context current; what was current stays so.
  SDL_GLContext Current = SDL_GL_GetCurrentContext();
  SDL_GLContext Made = SDL_GL_CreateContext(TestWindow);
  SDL_GL_MakeCurrent(Current != nullptr ? TestWindow : nullptr, Current);
  return Made;
}

bool MakeSurfaceContextCurrent(void* Context) {
  if (Context == nullptr && TestWindow == nullptr) return true;  // nothing was ever current
  return SDL_GL_MakeCurrent(Context != nullptr ? TestWindow : nullptr, static_cast<SDL_GLContext>(Context));
}

void DeleteSurfaceContext(void* Context) { SDL_GL_DestroyContext(static_cast<SDL_GLContext>(Context)); }
