// SPDX-License-Identifier: MIT
// The floor the viewer is measured against: the same GL commands for a
// shape, frame by frame, written straight against the window system (SDL
// on Linux, Win32 and WGL on Windows: bare_surface_*.cpp), GL and GLU with
// no platform layer, no scene state shared with the viewer and no handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A window and GL context of the viewer's kind, made straight on the
// window system: hidden, and current once open. Throws std::runtime_error
// with the system's reason.
struct BareSurface;
// The window system's video, started and stopped around the surfaces;
// false when it does not start.
bool StartBareVideo();
void StopBareVideo();
// Whether a quit was asked for since last asked; the events before it are
// taken and dropped.
bool BareQuitAsked();
BareSurface* OpenBareSurface(int Width, int Height);
void CloseBareSurface(BareSurface* Surface);
void MakeBareSurfaceCurrent(BareSurface* Surface);
void ShowBareSurface(BareSurface* Surface);
void SwapBareSurface(BareSurface* Surface);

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
  BareSurface* Surface_ = nullptr;
  void* Quadric_ = nullptr;
  unsigned Texture_ = 0;
  float AngleX_ = 0, AngleY_ = 0, Phase_ = 0, Spin_ = 0.5f;
  std::int32_t Start_ = 0, End_ = 0, StartStep_ = 0, EndStep_ = 1;
};
