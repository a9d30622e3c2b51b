// Texture loading and scene set-up, through the main window's creation on a
// real context, with texture files written by the test.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/GLmain.h"
#include "platform/message.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "tests/app_fixture.h"
#include "tests/bmp_writer.h"
#include "tests/gl_fixture.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;

// Distinct in every pixel of a 256 x 256 block, and not symmetric.
std::uint32_t Pattern(int X, int Y) {
  return static_cast<std::uint32_t>(X | Y << 8 | ((X * 7 + Y * 13) & 0xFF) << 16);
}

class SceneTextureTest : public AppTest {
 protected:
  void StartWith(const TestImage& Image) {
    PutTexture(EncodeBmp(Image, BmpLayout{}));
    Application->CreateForm(FormMain);
  }

  // The base level as GL holds it: 256 rows of 256 RGB texels.
  std::vector<std::uint8_t> BaseLevel() {
    std::vector<std::uint8_t> Texels(256 * 256 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, Texels.data());
    return Texels;
  }

  // Texel row R, column C as 0x00BBGGRR.
  static std::uint32_t Texel(const std::vector<std::uint8_t>& Texels, int Row, int Column) {
    const std::uint8_t* T = &Texels[(static_cast<std::size_t>(Row) * 256 + Column) * 3];
    return static_cast<std::uint32_t>(T[0] | T[1] << 8 | T[2] << 16);
  }

  // Every texel is image pixel (row, column), white outside the image.
  void ExpectBlock(const TestImage& Image) {
    const auto Texels = BaseLevel();
    for (int X = 0; X < 256; ++X)
      for (int Y = 0; Y < 256; ++Y) {
        const std::uint32_t Expected = X < Image.Width && Y < Image.Height ? Image.At(X, Y) : White;
        ASSERT_EQ(Texel(Texels, X, Y), Expected) << "texel row " << X << " column " << Y;
      }
  }
};

TEST_F(SceneTextureTest, A256SquareImageLandsMirroredAboutItsDiagonalInTheBaseLevel) {
  const TestImage Image = MakeImage(256, 256, Pattern);
  StartWith(Image);
  EXPECT_TRUE(Messages.empty());
  ExpectBlock(Image);
  EXPECT_EQ(FormMain->TextureBitmap, nullptr) << "the bitmap outlived the load";
}

TEST_F(SceneTextureTest, ASmallerImageLeavesWhiteTexelsOutsideIt) {
  const TestImage Image = MakeImage(100, 60, Pattern);
  StartWith(Image);
  ExpectBlock(Image);
}

TEST_F(SceneTextureTest, ALargerImageGivesItsTopLeftBlockOnly) {
  const TestImage Image = MakeImage(300, 280, [](int X, int Y) { return X >= 256 || Y >= 256 ? 0u : Pattern(X, Y); });
  StartWith(Image);
  ExpectBlock(MakeImage(256, 256, Pattern));
}

TEST_F(SceneTextureTest, APureRedPixelGivesTexelBytes255_0_0) {
  StartWith(MakeImage(1, 1, [](int, int) { return 0x0000FFu; }));
  const auto Texels = BaseLevel();
  EXPECT_EQ(Texels[0], 255);
  EXPECT_EQ(Texels[1], 0);
  EXPECT_EQ(Texels[2], 0);
  EXPECT_EQ(Texel(Texels, 0, 1), White);
}

TEST_F(SceneTextureTest, AnEmptyFileLoadsAsAllWhite) {
  PutTexture({});
  Application->CreateForm(FormMain);
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  ExpectBlock(TestImage{});
}

TEST_F(SceneTextureTest, SetUpLeavesTheStateEveryFrameReliesOn) {
  StartWith(MakeImage(256, 256, Pattern));
  GLint Bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &Bound);
  EXPECT_EQ(static_cast<GLuint>(Bound), FormMain->TextureName);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  for (int Level = 0; Level <= 8; ++Level) {
    GLint Width = 0, Height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, Level, GL_TEXTURE_WIDTH, &Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, Level, GL_TEXTURE_HEIGHT, &Height);
    EXPECT_EQ(Width, 256 >> Level) << "level " << Level;
    EXPECT_EQ(Height, 256 >> Level) << "level " << Level;
  }
  GLint Min = 0, Mag = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &Min);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &Mag);
  EXPECT_EQ(Min, GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(Mag, GL_LINEAR);

  GLint Shade = 0, DepthFunc = 0, Hint = 0;
  glGetIntegerv(GL_SHADE_MODEL, &Shade);
  glGetIntegerv(GL_DEPTH_FUNC, &DepthFunc);
  glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &Hint);
  EXPECT_EQ(Shade, GL_SMOOTH);
  EXPECT_EQ(DepthFunc, GL_LEQUAL);
  EXPECT_EQ(Hint, GL_NICEST);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLfloat Clear[4], Depth = 0;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, Clear);
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &Depth);
  EXPECT_EQ(std::vector<GLfloat>(Clear, Clear + 4), (std::vector<GLfloat>{0, 0, 0, 1}));
  EXPECT_EQ(Depth, 1.0f);

  // Light 1 only, lighting itself off; the position is in eye space.
  auto Light = [](GLenum Which) {
    GLfloat V[4];
    glGetLightfv(GL_LIGHT1, Which, V);
    return std::vector<GLfloat>(V, V + 4);
  };
  EXPECT_EQ(Light(GL_AMBIENT), (std::vector<GLfloat>{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(Light(GL_DIFFUSE), (std::vector<GLfloat>{1, 1, 1, 1}));
  EXPECT_EQ(Light(GL_POSITION), (std::vector<GLfloat>{0, 0, 2, 1}));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_NE(SceneQuadric, nullptr);
}

TEST_F(SceneTextureTest, TheQuadricCarriesTextureCoordinates) {
  StartWith(MakeImage(256, 256, Pattern));
  FormMain->FormResize(FormMain);
  ShapeIndex = 3;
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
  auto Smooth = [](int X, int Y) { return static_cast<std::uint32_t>(X | Y << 8 | 0x80 << 16); };
  StartWith(MakeImage(256, 256, Smooth));
  FormMain->FormResize(FormMain);
  RenderFrame();
  // The face's centre is texture coordinate (0.5, 0.5): image pixel 128, 128.
  std::uint8_t Centre[3];
  glReadPixels(FormMain->ClientWidth() / 2, FormMain->ClientHeight() / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Centre);
  EXPECT_NEAR(Centre[0], 128, 3);
  EXPECT_NEAR(Centre[1], 128, 3);
  EXPECT_NEAR(Centre[2], 128, 1);
}

struct BadTexture {
  std::string Name;
  std::vector<std::uint8_t> Bytes;  // empty: no file at all
};

void PrintTo(const BadTexture& T, std::ostream* Out) { *Out << T.Name; }

class SceneTextureFailureTest : public SceneTextureTest, public ::testing::WithParamInterface<BadTexture> {};

TEST_P(SceneTextureFailureTest, ShowsTheMessageOnceAndSetsNothingUp) {
  if (GetParam().Bytes.empty()) RemoveTexture();
  else PutTexture(GetParam().Bytes);
  Application->CreateForm(FormMain);
  EXPECT_EQ(Messages, (std::vector<Message>{{ApplicationTitle(), "GL initialization failed."}}));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_EQ(SceneQuadric, nullptr);
  EXPECT_NE(FormMain->TextureName, 0u) << "the name is allocated before the file is touched";
  EXPECT_EQ(FormMain->TextureBitmap, nullptr) << "the bitmap outlived the failed load";
  // Frames are still drawn: the cube in plain white.
  FormMain->FormResize(FormMain);
  RenderFrame();
  std::uint8_t Centre[3];
  glReadPixels(FormMain->ClientWidth() / 2, FormMain->ClientHeight() / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Centre);
  EXPECT_EQ(std::vector<int>(Centre, Centre + 3), (std::vector<int>{255, 255, 255}));
}

std::vector<std::uint8_t> Lying() {
  auto File = EncodeBmp(MakeImage(4, 4, Pattern), BmpLayout{});
  File.resize(118);
  for (int I = 0; I < 4; ++I) File[18 + I] = File[22 + I] = static_cast<std::uint8_t>(60000 >> (8 * I));
  return File;
}

INSTANTIATE_TEST_SUITE_P(Files, SceneTextureFailureTest,
                         ::testing::Values(BadTexture{"Missing", {}}, BadTexture{"NotABitmap", {'G', 'I', 'F', '8'}},
                                           BadTexture{"LyingHeader", Lying()}),
                         [](const auto& Info) { return Info.param.Name; });

}  // namespace
