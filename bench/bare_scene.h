// SPDX-License-Identifier: MIT
// The floor the viewer is measured against: the same GL commands for a
// shape, frame by frame, written straight against SDL, GL and GLU with no
// platform layer, no scene state shared with the viewer and no handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

// The viewer's texel block, made straight from a colour per (x, y): 256 rows
// of 256 RGB texels, row x holding column y's colours (0x00BBGGRR).
std::vector<std::uint8_t> TexelBlock(const std::function<std::uint32_t(int X, int Y)>& Colour);

class BareScene {
 public:
  // A window and context of the viewer's kind, and the viewer's GL set-up
  // with the texture from TexturePath.
  BareScene(int Width, int Height, const std::string& TexturePath);
  ~BareScene();
  BareScene(const BareScene&) = delete;
  BareScene& operator=(const BareScene&) = delete;

  // Clear, transform, draw Shape, flush, swap; every frame turns the shape
  // by the spin about both axes (0.5 degrees unless set).
  void Frame(int Shape);
  void MakeCurrent();
  void SetSpin(float Degrees) { Spin_ = Degrees; }
  // Shows the window, which is hidden until then.
  void Show();

 private:
  SDL_Window* Window_ = nullptr;
  void* Context_ = nullptr;
  void* Quadric_ = nullptr;
  unsigned Texture_ = 0;
  float AngleX_ = 0, AngleY_ = 0, Phase_ = 0, Spin_ = 0.5f;
  std::int32_t Start_ = 0, End_ = 0, StartStep_ = 0, EndStep_ = 1;
};
