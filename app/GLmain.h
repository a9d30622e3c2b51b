// SPDX-License-Identifier: MIT
// The main window: its OpenGL binding, its event handlers and the idle
// handler that draws a frame whenever the application has nothing else to do.
#pragma once

#include <cstdint>
#include <string>

#include "platform/form.h"
#include "platform/gl.h"
#include "platform/gl_binding.h"

class TBitmap;

class TFormMain : public TForm {
 public:
  explicit TFormMain(TComponent* Owner);

  DeviceContextHandle WindowDC = nullptr;
  GLContextHandle GLContext = nullptr;
  TBitmap* TextureBitmap = nullptr;
  GLuint TextureName = 0;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, TShiftState Shift);
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void ApplicationIdle(TObject* Sender, bool& Done);

  bool ApplyPixelFormat(std::uint8_t ColorBits);
  bool InitScene();
  bool LoadTexture();

  // Why the texture last failed to load, for whoever wants to say so.
  std::string TextureFailure;
  // A context is current on the window: frames can be drawn.
  bool CanDraw = false;
};

extern TFormMain* FormMain;
