// SPDX-License-Identifier: MIT
// The floor for frames under wine: the viewer's textured cube from
// texture4.bmp, standing still as the viewer's first picture does, in a
// shown window of a 640 x 480 client area, drawn with the same GL commands
// straight on Win32 and WGL, frame after frame.
#include <cstdio>
#include <exception>

#include "bench/bare_scene.h"
#include "bench/swap_count.h"

bool PumpBareMessages();

int main() {
  try {
    BareScene Scene(640, 480, "texture4.bmp");
    Scene.SetSpin(0.0f);
    Scene.Show();
    while (PumpBareMessages()) {
      Scene.Frame(0);
      CountSwap();
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "bare_wgl: %s\n", E.what());
    return 1;
  }
  return 0;
}
