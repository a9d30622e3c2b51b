// SPDX-License-Identifier: MIT
// Texture loading and scene set-up on a real context, with texture files
// written by the test into a folder of its own.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gl.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "scene/setup.h"
#include "scene/texture.h"
#include "tests/bmp_writer.h"
#include "tests/gl_fixture.h"

namespace {

// Takes a BMP through the loader into a GL texture, reads the base level back and compares it with
// the colours the file should give; further tests feed in bad files or carry on to the set-up
// scene and a drawn frame. The fixture keeps the folder, the texture name and the last failure
// reason. A test that draws loads first, then calls SetUpScene with the name, then ResizeScene.
// Colours are 0x00BBGGRR, red in the low byte.
constexpr std::uint32_t White = 0xFFFFFF;

// Distinct in every pixel of a 256 x 256 block, and not symmetric.
std::uint32_t Pattern(int X, int Y) {
  // Red is X, green is Y and blue mixes both: pixel (2, 1) gives 0x1B0102, the 0x1B being 2 * 7 +
  // 13 = 27. Coordinates must stay below 256, or X would spill into green and Y into blue.
  return static_cast<std::uint32_t>(X | Y << 8 | ((X * 7 + Y * 13) & 0xFF) << 16);
}

class SceneTextureTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    static int Made_ = 0;
    // The random part keeps test programs running at the same time apart, the counter the tests
    // within one program. create_directory returns false for a folder that is already there, so
    // the path is cleared first.
    const std::filesystem::path Made =
        std::filesystem::temp_directory_path() / ("glshapes-texture-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++Made_));
    std::filesystem::remove_all(Made);
    ASSERT_TRUE(std::filesystem::create_directory(Made));
    Folder = Made.string();
    File = Folder + "/" + TextureFileName;
  }
  void TearDown() override {
    std::filesystem::remove_all(Folder);
    GLTest::TearDown();
  }

  bool Load(const std::vector<std::uint8_t>& Bytes) {
    WriteBytes(File, Bytes);
    return LoadFile();
  }

  bool LoadFile() {
    if (Name == 0) glGenTextures(1, &Name);
    TBitmap Bitmap;
    const TextureLoad Result = LoadTextureFile(Bitmap, File, Name);
    Reason = Result.Failure;
    return Result.Loaded;
  }

  // The base level as GL holds it: 256 rows of 256 RGB texels.
  static std::vector<std::uint8_t> BaseLevel() {
    std::vector<std::uint8_t> Texels(256 * 256 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads whatever texture is bound, so this counts on the load having left Name bound.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, Texels.data());
    return Texels;
  }

  // Texel row R, column C as 0x00BBGGRR.
  static std::uint32_t Texel(const std::vector<std::uint8_t>& Texels, int Row, int Column) {
    // Rows are packed without gaps, 768 bytes each: row 1, column 2 starts at byte 774.
    const std::uint8_t* T = &Texels[(static_cast<std::size_t>(Row) * 256 + Column) * 3];
    return static_cast<std::uint32_t>(T[0] | T[1] << 8 | T[2] << 16);
  }

  std::string Folder, File, Reason;
  GLuint Name = 0;
};

// What a file holds and what the block's texel (row x, column y) must be.
struct BlockCase {
  const char* Name;
  int Width, Height;
  std::uint32_t (*Expected)(int X, int Y);
};

std::uint32_t PatternInside(int X, int Y, int W, int H) { return X < W && Y < H ? Pattern(X, Y) : White; }

const BlockCase BlockCases[] = {
    {"A256Square", 256, 256, [](int X, int Y) { return Pattern(X, Y); }},
    {"SmallerGivesWhiteOutside", 100, 60, [](int X, int Y) { return PatternInside(X, Y, 100, 60); }},
    {"LargerGivesItsTopLeftBlock", 300, 280, [](int X, int Y) { return Pattern(X, Y); }},
    {"EmptyFileIsAllWhite", 0, 0, [](int, int) { return White; }},
};

class TextureBlockTest : public SceneTextureTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TextureBlockTest, ImagePixelXYLandsAtTexelRowXColumnYOfAFullMipmapChain) {
  const BlockCase& C = GetParam();
  const auto Image = MakeImage(C.Width, C.Height, [](int X, int Y) { return X >= 256 || Y >= 256 ? 0u : Pattern(X, Y); });
  // A width of 0 stands for a file of no bytes, which must load successfully, as white.
  ASSERT_TRUE(Load(C.Width == 0 ? std::vector<std::uint8_t>{} : EncodeBmp(Image, BmpLayout{}))) << Reason;
  EXPECT_TRUE(Reason.empty()) << Reason;
  const auto Texels = BaseLevel();
  // The image lies transposed in the texture: its x picks the texel row and its y the column, so
  // pixel (3, 5) is at row 3, column 5, byte 2319.
  for (int X = 0; X < 256; ++X)
    for (int Y = 0; Y < 256; ++Y) ASSERT_EQ(Texel(Texels, X, Y), C.Expected(X, Y)) << "texel row " << X << " column " << Y;
  // 256 halves to 1 in eight steps. The minifying filter uses mipmaps, and with a level missing GL
  // would treat the texture as incomplete and draw without it.
  for (int Level = 0; Level <= 8; ++Level) {
    GLint Width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, Level, GL_TEXTURE_WIDTH, &Width);
    EXPECT_EQ(Width, 256 >> Level) << "level " << Level;
  }
  GLint Min = 0, Mag = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &Min);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &Mag);
  EXPECT_EQ(Min, GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(Mag, GL_LINEAR);
}

INSTANTIATE_TEST_SUITE_P(Images, TextureBlockTest, ::testing::ValuesIn(BlockCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// In every layout the reader accepts, a file that covers the block gives
// the texels its pixels' colours give: the loader reads the decoded rows
// directly, and a look-up of each pixel must agree.
class TextureLayoutTest : public SceneTextureTest, public ::testing::WithParamInterface<BmpLayout> {};

TEST_P(TextureLayoutTest, TheTexelsAreThePixelsColoursForEveryLayout) {
  // The image uses no more colours than a palette of this depth can hold: 2 for 1 bit, 16 for 4
  // bits, 256 from 8 bits up.
  const int Colours = 1 << std::min(GetParam().BitsPerPixel, 8);
  const auto Image = MakeImage(260, 258, [Colours](int X, int Y) {
    const std::uint32_t I = static_cast<std::uint32_t>((X * 7 + Y * 3 + X * Y / 5) % Colours);
    // The multiplier is odd, so different indices stay different colours modulo 2^24 and a wrong
    // palette entry shows.
    return I * 0x010203u & 0xFFFFFF;
  });
  const std::vector<std::uint8_t> Bytes = EncodeBmp(Image, GetParam());
  ASSERT_TRUE(Load(Bytes)) << Reason;
  // The same bytes are decoded a second time and compared with that, not with Image, so colour
  // depth lost in a layout would not count as a loader error.
  TBitmap Looked;
  Looked.LoadFromBytes(Bytes.data(), Bytes.size(), TextureSize);
  const auto Texels = BaseLevel();
  for (int X = 0; X < 256; ++X)
    for (int Y = 0; Y < 256; ++Y)
      ASSERT_EQ(Texel(Texels, X, Y), Looked.PixelColor(X, Y)) << "texel row " << X << " column " << Y;
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextureLayoutTest, ::testing::ValuesIn(EveryLayout()),
                         [](const auto& Info) { return Info.param.Name; });

TEST_F(SceneTextureTest, APureRedPixelGivesTexelBytes255_0_0) {
  // BMP stores blue first, so a loader that passed the bytes on unswapped would give 0, 0, 255.
  ASSERT_TRUE(Load(EncodeBmp(MakeImage(1, 1, [](int, int) { return 0x0000FFu; }), BmpLayout{})));
  const auto Texels = BaseLevel();
  EXPECT_EQ(std::vector<int>(Texels.begin(), Texels.begin() + 3), (std::vector<int>{255, 0, 0}));
}

struct BadTexture {
  const char* Name;
  std::vector<std::uint8_t> Bytes;  // empty: no file at all
  const char* Reason;               // a part of the reason given
};

void PrintTo(const BadTexture& T, std::ostream* Out) { *Out << T.Name; }

std::vector<std::uint8_t> Lying() {
  auto File = EncodeBmp(MakeImage(4, 4, Pattern), BmpLayout{});
  File.resize(118);
  // Bytes 18 to 21 and 22 to 25 are the header's width and height, low byte first: 60000 becomes
  // 60 EA 00 00 in hex. Even at one bit a pixel that calls for 450 million bytes, and the file has
  // 118 in all.
  for (int I = 0; I < 4; ++I) File[18 + I] = File[22 + I] = static_cast<std::uint8_t>(60000 >> (8 * I));
  return File;
}

class TextureFailureTest : public SceneTextureTest, public ::testing::WithParamInterface<BadTexture> {};

TEST_P(TextureFailureTest, FailsWithItsReason) {
  // Empty Bytes skip the write, so the folder holds no file and the load has nothing to open.
  const bool Loaded = GetParam().Bytes.empty() ? LoadFile() : Load(GetParam().Bytes);
  EXPECT_FALSE(Loaded);
  EXPECT_NE(Reason.find(GetParam().Reason), std::string::npos) << Reason;
}

INSTANTIATE_TEST_SUITE_P(Files, TextureFailureTest,
                         ::testing::Values(BadTexture{"Missing", {}, "No such file"},
                                           BadTexture{"NotABitmap", {'G', 'I', 'F', '8'}, "texture4.bmp: not a BMP"},
                                           BadTexture{"LyingHeader", Lying(), "texture4.bmp: truncated"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SceneTextureTest, SetUpBindsTheTextureAndLightsWithLightOneOnlyOnceLightingIsOn) {
  ASSERT_TRUE(Load(EncodeBmp(MakeImage(256, 256, Pattern), BmpLayout{})));
  SetUpScene(Name);
  GLint Bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &Bound);
  EXPECT_EQ(static_cast<GLuint>(Bound), Name);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  // Light 1 at (0, 0, 2) in eye space; lighting itself stays off.
  GLfloat Position[4];
  glGetLightfv(GL_LIGHT1, GL_POSITION, Position);
  EXPECT_EQ(std::vector<GLfloat>(Position, Position + 4), (std::vector<GLfloat>{0, 0, 2, 1}));
  // With GL_LIGHTING off an enabled light changes nothing, so the scene is still drawn unlit.
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  ASSERT_NE(Scene.SceneQuadric, nullptr);
}

TEST_F(SceneTextureTest, TheQuadricCarriesTextureCoordinates) {
  ASSERT_TRUE(Load(EncodeBmp(MakeImage(256, 256, Pattern), BmpLayout{})));
  SetUpScene(Name);
  ResizeScene(TestSurfaceSize, TestSurfaceSize);
  Scene.ShapeIndex = 3;
  // Shape 3 is the sphere, whose coordinates run from 0 to 1. If the quadric generated none, its
  // vertices would carry GL's current coordinate, (0, 0) by default, and both maxima would stay 0.
  double MaxS = 0, MaxT = 0;
  for (const auto& Polygon : CaptureFeedback(DrawScene))
    for (const FeedbackVertex& V : Polygon) {
      MaxS = std::max(MaxS, V.S);
      MaxT = std::max(MaxT, V.T);
    }
  EXPECT_NEAR(MaxS, 1.0, 1e-4);
  EXPECT_NEAR(MaxT, 1.0, 1e-4);
}

TEST_F(SceneTextureTest, TheFirstFrameShowsTheTextureOnTheCubeFace) {
  // Red follows x and green y, gently enough for the filters to keep them;
  // at the centre the three channels differ widely, so that a channel out
  // of place shows as well as a pixel out of place.
  auto Smooth = [](int X, int Y) { return static_cast<std::uint32_t>((32 + X / 2) | (223 - Y / 2) << 8 | 16 << 16); };
  ASSERT_TRUE(Load(EncodeBmp(MakeImage(256, 256, Smooth), BmpLayout{})));
  SetUpScene(Name);
  ResizeScene(TestSurfaceSize, TestSurfaceSize);
  RenderFrame();
  // The face's centre is texture coordinate (0.5, 0.5): image pixel 128, 128,
  // whose red, green and blue are 96, 159 and 16.
  std::uint8_t Centre[3];
  glReadPixels(TestSurfaceSize / 2, TestSurfaceSize / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Centre);
  EXPECT_NEAR(Centre[0], 96, 3);
  EXPECT_NEAR(Centre[1], 159, 3);
  EXPECT_NEAR(Centre[2], 16, 1);
}

}  // namespace
