// SPDX-License-Identifier: MIT
#include "bench/bare_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "image/bitmap.h"

namespace {

// Builds one window with its own GL context, texture and quadric, then draws one chosen shape per
// call straight with GL and GLU calls. The constructor sets the state that stays fixed: texture,
// light, depth test and projection. Frame changes only the modelview matrix and the counters kept
// between calls, so each picture follows from how many frames came before it. Frame draws into
// whichever context is current, so with several scenes MakeCurrent must come first.
GLUquadric* Q(void* P) { return static_cast<GLUquadric*>(P); }

void Cube() {
  // Each corner holds texture u, v and then x, y, z: {1, 0, 1, -1, 1} puts texel corner (1, 0) at
  // (1, -1, 1).
  static const GLfloat F[6][4][5] = {
      {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}},
      {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}},
      {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}},
      {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}},
      {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}},
      {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}};
  // Runs parallel to F: face 0 lies at z = 1, so its normal is (0, 0, 1).
  static const GLfloat N[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
  glBegin(GL_QUADS);
  for (int I = 0; I < 6; ++I) {
    glNormal3f(N[I][0], N[I][1], N[I][2]);
    for (int V = 0; V < 4; ++V) {
      glTexCoord2f(F[I][V][0], F[I][V][1]);
      glVertex3f(F[I][V][2], F[I][V][3], F[I][V][4]);
    }
  }
  glEnd();
}

}  // namespace

std::vector<std::uint8_t> TexelBlock(const std::function<std::uint32_t(int X, int Y)>& Colour) {
  std::vector<std::uint8_t> Texels(256 * 256 * 3);
  for (int X = 0; X < 256; ++X)
    for (int Y = 0; Y < 256; ++Y) {
      const std::uint32_t C = Colour(X, Y);
      // X picks the row: (1, 2) lands at byte (256 + 2) * 3 = 774.
      std::uint8_t* T = &Texels[(X * 256 + Y) * 3];
      T[0] = C & 0xFF, T[1] = (C >> 8) & 0xFF, T[2] = (C >> 16) & 0xFF;
    }
  return Texels;
}

BareScene::BareScene(int Width, int Height, const std::string& TexturePath) {
  // Must come first, as it leaves the new context current for the GL calls below.
  Surface_ = OpenBareSurface(Width, Height);
  BmpImage Bitmap;
  Bitmap.LoadFromFile(TexturePath, 256);
  const std::vector<std::uint8_t> Texels = TexelBlock([&](int X, int Y) { return Bitmap.PixelColor(X, Y); });
  glGenTextures(1, &Texture_);
  glBindTexture(GL_TEXTURE_2D, Texture_);
  // A row is 768 bytes, a multiple of GL's default unpack alignment of 4, so rows need no padding.
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, Texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  const GLfloat Ambient[] = {0.5f, 0.5f, 0.5f, 1}, Diffuse[] = {1, 1, 1, 1}, Position[] = {0, 0, 2, 1};
  glLightfv(GL_LIGHT1, GL_AMBIENT, Ambient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, Diffuse);
  // The modelview matrix is still the identity here, so the light stays fixed to the eye while the
  // shape turns.
  glLightfv(GL_LIGHT1, GL_POSITION, Position);
  glEnable(GL_LIGHT1);
  Quadric_ = gluNewQuadric();
  gluQuadricNormals(Q(Quadric_), GLU_SMOOTH);
  gluQuadricTexture(Q(Quadric_), GL_TRUE);
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, double(Width) / double(Height), double(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

BareScene::~BareScene() {
  // The deletions below act on the current context, which may be another scene's; the surface goes
  // last because it owns this one.
  MakeCurrent();
  gluDeleteQuadric(Q(Quadric_));
  glDeleteTextures(1, &Texture_);
  CloseBareSurface(Surface_);
}

void BareScene::MakeCurrent() { MakeBareSurfaceCurrent(Surface_); }

void BareScene::Show() { ShowBareSurface(Surface_); }

void BareScene::Frame(int Shape) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Starts afresh, since the angles already hold the running total.
  glLoadIdentity();
  glTranslatef(0, 0, -5.0f);
  AngleX_ = float(double(AngleX_) + Spin_);
  AngleY_ = float(double(AngleY_) + Spin_);
  glRotatef(AngleX_, 1, 0, 0);
  glRotatef(AngleY_, 0, 1, 0);
  switch (Shape) {
    case 0: Cube(); break;
    case 1:
      // gluCylinder builds from z = 0 upwards; this centres its length of 3 on the turning point.
      glTranslatef(0, 0, -1.5f);
      gluCylinder(Q(Quadric_), 1.0, 1.0, 3.0, 32, 32);
      break;
    case 2: gluDisk(Q(Quadric_), 0.5, 1.5, 32, 32); break;
    case 3: gluSphere(Q(Quadric_), double(1.3f), 32, 32); break;
    case 4: {
      Phase_ = float(double(Phase_) + 0.02);
      // At 0.02 a frame, one pulse takes about 314 frames.
      if (double(Phase_) > 6.28) Phase_ = 0;
      glTranslatef(0, 0, -1.5f);
      gluCylinder(Q(Quadric_), (std::cos(double(Phase_)) + 1) * 0.5, (std::sin(double(Phase_)) + 1) * 0.5, 3.0, 32, 32);
      break;
    }
    default:
      Start_ += StartStep_;
      End_ += EndStep_;
      // End_ grows to 360 first, then Start_ follows; when Start_ reaches 360 both return to 0.
      // With 90 and 360 the sweep is 270 degrees.
      if (Start_ > 359) StartStep_ = 0, EndStep_ = 1, Start_ = 0, End_ = 0;
      if (End_ > 359) StartStep_ = 1, EndStep_ = 0;
      gluPartialDisk(Q(Quadric_), 0.5, 1.5, 32, 32, double(Start_), double(End_ - Start_));
  }
  glFlush();
  SwapBareSurface(Surface_);
}
