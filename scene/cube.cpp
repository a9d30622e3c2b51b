// SPDX-License-Identifier: MIT
// The cube is a table of faces walked by one loop inside one GL_QUADS pair.
// Seen from outside, every face runs counter-clockwise and shows the whole
// texture once, upright and unmirrored.
#include "scene/cube.h"

#include "platform/gl.h"

namespace {

struct CubeVertex {
  GLfloat S, T;
  GLfloat X, Y, Z;
};

struct CubeFace {
  GLfloat Normal[3];
  CubeVertex Vertices[4];
};

constexpr CubeFace CubeFaces[] = {
    // front
    {{0, 0, 1}, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},
    // back
    {{0, 0, -1}, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},
    // top
    {{0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    // bottom
    {{0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    // right
    {{1, 0, 0}, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    // left
    {{-1, 0, 0}, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}},
};

}  // namespace

void DrawTexturedCube() {
  glBegin(GL_QUADS);
  for (const CubeFace& Face : CubeFaces) {
    glNormal3f(Face.Normal[0], Face.Normal[1], Face.Normal[2]);
    for (const CubeVertex& V : Face.Vertices) {
      glTexCoord2f(V.S, V.T);
      glVertex3f(V.X, V.Y, V.Z);
    }
  }
  glEnd();
}
