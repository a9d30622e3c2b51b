// SPDX-License-Identifier: MIT
// Frame rate of the viewer's real loop for each shape and window size, and
// texture loading, each against a floor measured in the same run: the same
// GL commands with no platform layer, and GLU's mipmap build alone.
// Usage: glshapes_bench [--smoke]
// Prints medians of repeated runs as Markdown tables.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GLmain.h"
#include "bench/bare_scene.h"
#include "bench/viewer_window.h"
#include "image/bitmap.h"
#include "platform/application.h"
#include "platform/gl.h"
#include "platform/gl_binding.h"
#include "platform/message.h"
#include "scene/scene_state.h"
#include "scene/texture.h"
#include "tests/bmp_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  int Frames = 300;
  int Warmup = 30;
  int Repeats = 5;
  bool AllSizes = true;
  std::vector<int> TextureSizes = {256, 1024, 4096};
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

// The real binding, with the window sized before its surface is made.
class SizedBinding : public GLBinding {
 public:
  SizedBinding(int W, int H) : W_(W), H_(H) {}
  bool SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor& Request) override {
    SizeViewerWindow(DC, W_, H_);
    return GLBinding::SetPixelFormat(DC, Format, Request);
  }

 private:
  int W_, H_;
};

// Frames per second of the viewer's own loop: events polled, the idle
// handler, RenderFrame and the swap.
double ViewerFramesPerSecond(const Settings& S, int Shape, int W, int H) {
  SizedBinding Binding(W, H);
  InstallGLBinding(&Binding);
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(FormMain);
  // Start every run where the bare loop starts, so both draw the same frames.
  GLUquadric* Quadric = Scene.SceneQuadric;
  Scene = {};
  Scene.SceneQuadric = Quadric;
  Scene.ShapeIndex = static_cast<std::uint32_t>(Shape);
  Scene.SpinX = Scene.SpinY = 0.5f;
  FocusViewerWindow(FormMain->Handle());
  int Count = 0;
  Clock::time_point Start;
  double Seconds = 0;
  IdleEvent Idle = Application->OnIdle;
  Application->OnIdle = [&](TObject* Sender, bool& Done) {
    Idle(Sender, Done);
    if (Done) return;  // not active yet
    ++Count;
    if (Count == S.Warmup) Start = Clock::now();
    if (Count == S.Warmup + S.Frames) {
      Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
      Application->Terminate();
    }
  };
  Application->Run();
  delete Application;
  Application = nullptr;
  InstallGLBinding(nullptr);
  return S.Frames / Seconds;
}

double BareFramesPerSecond(const Settings& S, int Shape, int W, int H) {
  StartBareVideo();
  double Seconds = 0;
  {
    BareScene Bare(W, H, "texture4.bmp");
    for (int I = 0; I < S.Warmup; ++I) Bare.Frame(Shape);
    const auto Start = Clock::now();
    for (int I = 0; I < S.Frames; ++I) Bare.Frame(Shape);
    Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
  }
  StopBareVideo();
  return S.Frames / Seconds;
}

void FrameTable(const Settings& S) {
  struct Size {
    const char* Name;
    int W, H;
  };
  std::vector<Size> Sizes = {{"1x", 648, 507}};
  if (S.AllSizes) Sizes = {{"1/4x", 324, 254}, {"1x", 648, 507}, {"4x", 1296, 1014}};
  const char* Names[] = {"cube", "cylinder", "disk", "sphere", "pulsing cone", "sweeping disk"};
  std::printf("\n| shape | client area | viewer fps | bare fps | viewer / bare |\n|---|---|---|---|---|\n");
  for (const Size& Z : Sizes)
    for (int Shape = 0; Shape < 6; ++Shape) {
      std::vector<double> Ours, Bare;
      for (int R = 0; R < S.Repeats; ++R) {  // alternate, so drift hits both
        Ours.push_back(ViewerFramesPerSecond(S, Shape, Z.W, Z.H));
        Bare.push_back(BareFramesPerSecond(S, Shape, Z.W, Z.H));
      }
      const double O = Median(Ours), B = Median(Bare);
      std::printf("| %s | %s (%dx%d) | %.0f | %.0f | %.3f |\n", Names[Shape], Z.Name, Z.W, Z.H, O, B, O / B);
      std::fflush(stdout);
    }
}

double Seconds(const std::function<void()>& F) {
  const auto Start = Clock::now();
  F();
  return std::chrono::duration<double>(Clock::now() - Start).count();
}

// Heap memory, in kilobytes, that a bitmap loaded from Path holds: all the
// reader keeps while the texture is sampled.
long BitmapKilobytes(const std::string& Path) {
  const auto InUse = [] {
    const struct mallinfo2 M = mallinfo2();
    return static_cast<long>(M.uordblks + M.hblkhd);
  };
  const long Before = InUse();
  BmpImage Bitmap;
  Bitmap.LoadFromFile(Path, TextureSize);
  return (InUse() - Before) / 1024;
}

void TextureTable(const Settings& S, const std::string& Scratch) {
  Application = new TApplication;
  Application->Initialize();
  Application->CreateForm(FormMain);
  std::printf("\n| texture file | file size | LoadTexture ms | mipmap build alone ms | load / build | of which reading ms |"
              " the rest ms | memory held while sampling |\n|---|---|---|---|---|---|---|---|\n");
  // Every size is loaded once before any is measured: the heap has grown
  // to what the largest needs, so that no row meets a heap that the
  // others did not.
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (int Size : S.TextureSizes) {
      const std::string Folder = Scratch + "/" + std::to_string(Size);
      std::filesystem::create_directories(Folder);
      const TestImage Image = MakeImage(Size, Size, [](int X, int Y) {
        return static_cast<std::uint32_t>(((X * 3) & 0xFF) | ((Y * 5) & 0xFF) << 8 | ((X ^ Y) & 0xFF) << 16);
      });
      const std::vector<std::uint8_t> File = EncodeBmp(Image, BmpLayout{});
      WriteBytes(Folder + "/texture4.bmp", File);
      std::filesystem::current_path(Folder);

      // The floor: GLU's build of the same 256 x 256 block, already sampled.
      const std::vector<std::uint8_t> Texels = TexelBlock([&](int X, int Y) { return Image.At(X, Y); });
      std::vector<double> Load, Build, Read;
      for (int R = 0; R < std::max(S.Repeats * 20, 3); ++R) {
        Load.push_back(Seconds([] { FormMain->LoadTexture(); }));
        glDeleteTextures(1, &FormMain->TextureName);
        GLuint Name = 0;
        glGenTextures(1, &Name);
        glBindTexture(GL_TEXTURE_2D, Name);
        Build.push_back(Seconds([&] {
          gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, Texels.data());
        }));
        glDeleteTextures(1, &Name);
        // Of what is ours, reading the file; the rest is the block turned
        // into texels, and the texture's own calls.
        BmpImage Bitmap;
        Read.push_back(Seconds([&] { Bitmap.LoadFromFile("texture4.bmp", TextureSize); }));
      }
      if (Pass == 0) continue;
      const double L = Median(Load) * 1000, B = Median(Build) * 1000, Reading = Median(Read) * 1000;
      std::printf("| %dx%d, 24 bits | %.1f MB | %.2f | %.2f | %.2f | %.3f | %.3f | %.1f MB |\n", Size, Size,
                  static_cast<double>(File.size()) / 1e6, L, B, L / B, Reading, L - B - Reading,
                  static_cast<double>(BitmapKilobytes(Folder + "/texture4.bmp")) / 1024.0);
      std::fflush(stdout);
    }
  }
  delete Application;
  Application = nullptr;
}

}  // namespace

int main(int Argc, char** Argv) {
  Settings S;
  bool Frames = true, Textures = true;
  for (int I = 1; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    if (Arg == "--smoke") {
      S.Frames = 10;
      S.Warmup = 2;
      S.Repeats = 1;
      S.AllSizes = false;
      S.TextureSizes = {256, 1024};
    } else if (Arg == "--frames") {
      Textures = false;
    } else if (Arg == "--textures") {
      Frames = false;
    } else {
      std::fprintf(stderr, "usage: %s [--smoke] [--frames | --textures]\n", Argv[0]);
      return 2;
    }
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  InstallMessageSink([](const std::string& Caption, const std::string& Text) {
    std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
    std::exit(1);
  });
  const std::string Scratch = std::filesystem::temp_directory_path() / ("glshapes-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(Scratch);
  std::filesystem::current_path(GLSHAPES_ASSETS);
  std::printf("glshapes benchmark: %s, SDL video driver %s\n", S.Frames > 10 ? "full" : "smoke",
              std::getenv("SDL_VIDEODRIVER"));
  if (Frames) FrameTable(S);
  if (Textures) TextureTable(S, Scratch);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(Scratch);
  return 0;
}
