// SPDX-License-Identifier: MIT
// OpenGL 1.1 and GLU, from wherever the system keeps their headers: the
// program's own code includes this, never the system's GL headers.
#pragma once

#if __has_include(<GL/gl.h>)
#include <GL/gl.h>
#include <GL/glu.h>
#else
#include <OpenGL/gl.h>
#include <OpenGL/glu.h>
#endif
