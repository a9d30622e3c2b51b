// SPDX-License-Identifier: MIT
// The floor for start-up and memory: a bare SDL program that opens a GL
// window of the viewer's size and kind and swaps, frame after frame.
// With "scene" it draws the viewer's textured cube from texture4.bmp
// instead, through the same GL commands and no platform layer; "scene W H"
// does so, standing still, in a shown window of that client size, as the
// viewer draws its first picture.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "bench/bare_scene.h"

int main(int Argc, char** Argv) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  if (Argc > 1 && std::string(Argv[1]) == "scene") {
    const bool Shown = Argc > 3;
    BareScene Scene(Shown ? std::atoi(Argv[2]) : 648, Shown ? std::atoi(Argv[3]) : 507, "texture4.bmp");
    if (Shown) {
      Scene.SetSpin(0.0f);
      Scene.Show();
    }
    for (;;) {
      SDL_Event Event;
      while (SDL_PollEvent(&Event))
        if (Event.type == SDL_QUIT) return 0;
      Scene.Frame(0);
    }
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* Window = SDL_CreateWindow("", 110, 46, 648, 507, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (Window == nullptr) return 1;
  SDL_GLContext Context = SDL_GL_CreateContext(Window);
  if (Context == nullptr) return 1;
  for (bool Running = true; Running;) {
    SDL_Event Event;
    while (SDL_PollEvent(&Event))
      if (Event.type == SDL_QUIT) Running = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(Window);
  }
  SDL_GL_DeleteContext(Context);
  SDL_DestroyWindow(Window);
  SDL_Quit();
  return 0;
}
