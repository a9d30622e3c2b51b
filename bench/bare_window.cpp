// SPDX-License-Identifier: MIT
// The floor for start-up and memory: a bare program that opens a GL
// window of the viewer's size and kind straight on the window system and
// swaps, frame after frame. With "scene" it draws the viewer's textured
// cube from texture4.bmp instead, through the same GL commands and no
// platform layer; "scene W H" does so, standing still, in a shown window
// of that client size, as the viewer draws its first picture.
#include <GL/gl.h>

#include <cstdlib>
#include <string>

#include "bench/bare_scene.h"

int main(int Argc, char** Argv) {
  if (!StartBareVideo()) return 1;
  if (Argc > 1 && std::string(Argv[1]) == "scene") {
    const bool Shown = Argc > 3;
    BareScene Scene(Shown ? std::atoi(Argv[2]) : 648, Shown ? std::atoi(Argv[3]) : 507, "texture4.bmp");
    if (Shown) {
      Scene.SetSpin(0.0f);
      Scene.Show();
    }
    while (!BareQuitAsked()) Scene.Frame(0);
    return 0;
  }
  BareSurface* Surface = OpenBareSurface(648, 507);
  ShowBareSurface(Surface);
  while (!BareQuitAsked()) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SwapBareSurface(Surface);
  }
  CloseBareSurface(Surface);
  StopBareVideo();
  return 0;
}
