// SPDX-License-Identifier: MIT
// The main window's handlers: the rendering context at creation and
// destruction, the scene's set-up, painting, resizing and the idle-driven
// render loop.
#include "app/GLmain.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/GLmain_form.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/message.h"
#include "platform/paths.h"
#include "scene/frame.h"
#include "scene/setup.h"
#include "scene/texture.h"

TFormMain* FormMain = nullptr;

namespace {

// Lives for the whole process; the colour depth is written on the first
// ApplyPixelFormat only.
PixelFormatDescriptor PixelFormatRequest = {
    .Version = 1,
    .Flags = PixelFormatDrawToWindow | PixelFormatSupportOpenGL | PixelFormatDoubleBuffer,
    .PixelType = PixelTypeRGBA,
    .ColorBits = 0,
    .DepthBits = 16,
    .LayerType = MainPlane,
};
bool PixelFormatRequestFilled = false;

// Where the texture is looked for: the relative name first, in the current
// directory; where there is no such file, the one installed with the viewer.
std::vector<std::string> TextureCandidates() {
  std::vector<std::string> Paths = {TextureFileName};
  std::error_code Ignored;
  const std::string Installed = InstalledDataFolder();
  if (!Installed.empty() && !std::filesystem::exists(TextureFileName, Ignored)) Paths.push_back(Installed + TextureFileName);
  return Paths;
}

}  // namespace

TFormMain::TFormMain(TComponent* Owner) : TForm(Owner, FormMainDescription, this) {
  Application->OnIdle = [this](TObject* Sender, bool& Done) { ApplicationIdle(Sender, Done); };
}

bool TFormMain::ApplyPixelFormat(std::uint8_t ColorBits) {
  if (!PixelFormatRequestFilled) {
    PixelFormatRequest.ColorBits = ColorBits;
    PixelFormatRequestFilled = true;
  }
  const int Format = ChoosePixelFormat(WindowDC, PixelFormatRequest);
  if (Format == 0) {
    ShowMessageBox("ChoosePixelFormat failed", "Error");
    return false;
  }
  if (!SetPixelFormat(WindowDC, Format, PixelFormatRequest)) {
    ShowMessageBox("SetPixelFormat failed", "Error");
    return false;
  }
  return true;
}

void TFormMain::FormCreate(TObject*) {
  WindowDC = GetDC(Handle());
  ApplyPixelFormat(24);
  GLContext = CreateGLContext(WindowDC);
  if (GLContext == nullptr) ShowMessage("CreateContext failed.");
  const bool MadeCurrent = MakeGLContextCurrent(WindowDC, GLContext);
  if (!MadeCurrent) ShowMessage("MakeCurrent failed.");
  CanDraw = MadeCurrent && GLContext != nullptr;
  // The notices name the step; a terminal learns what that means, and why.
  if (!CanDraw) SayOnStandardError("no OpenGL rendering context, so nothing can be drawn: " + GLBindingFailure());
  if (!InitScene()) ShowMessage("GL initialization failed.");
}

bool TFormMain::InitScene() {
  if (!LoadTexture()) return false;
  SetUpScene(TextureName);
  return true;
}

bool TFormMain::LoadTexture() {
  // The name exists before the file is touched, whether loading works or not.
  glGenTextures(1, &TextureName);
  // The bitmap lives only while the texture loads.
  const std::unique_ptr<TBitmap> Bitmap = std::make_unique<TBitmap>();
  TextureBitmap = Bitmap.get();
  TextureFailure.clear();
  for (const std::string& Path : TextureCandidates()) {
    const TextureLoad Load = LoadTextureFile(*TextureBitmap, Path, TextureName);
    if (Load.Loaded) {
      // An empty file is an empty image, every texel white: no notice, but
      // a terminal learns why the shapes have no picture on them.
      if (TextureBitmap->Width() == 0) SayOnStandardError(Path + ": the file is empty, so the shapes are plain white");
      TextureBitmap = nullptr;
      return true;
    }
    TextureFailure += (TextureFailure.empty() ? "" : "; ") + Load.Failure;
  }
  TextureBitmap = nullptr;
  SayOnStandardError("cannot load the texture: " + TextureFailure);
  return false;
}

void TFormMain::FormDestroy(TObject*) {
  MakeGLContextCurrent(nullptr, nullptr);
  DeleteGLContext(GLContext);
}

void TFormMain::FormPaint(TObject*) {
  // No swap: the picture goes to the back buffer, and the paint request
  // advances the scene by one step.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  DrawScene();
}

void TFormMain::FormResize(TObject*) { ResizeScene(ClientWidth(), ClientHeight()); }

void TFormMain::ApplicationIdle(TObject*, bool& Done) {
  // Without a context there is nothing to draw: wait like an inactive
  // window, rather than spin.
  if (!FormMain->Active() || !CanDraw) return;
  Done = false;
  RenderFrame();
  SwapBuffers(WindowDC);
}
