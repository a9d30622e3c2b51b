// SPDX-License-Identifier: MIT
// Binds OpenGL to a window: the window's device context, its pixel format,
// rendering contexts made current on the calling thread, and the buffer swap.
#pragma once

#include <cstdint>
#include <string>

#include "platform/form_properties.h"

struct DeviceContext;
struct GLContextObject;
using DeviceContextHandle = DeviceContext*;
using GLContextHandle = GLContextObject*;

constexpr std::uint32_t PixelFormatDrawToWindow = 0x04;
constexpr std::uint32_t PixelFormatSupportOpenGL = 0x20;
constexpr std::uint32_t PixelFormatDoubleBuffer = 0x01;
constexpr std::uint8_t PixelTypeRGBA = 0;
constexpr std::uint8_t MainPlane = 0;

// What a window's surface is asked to be. Fields not listed are zero.
struct PixelFormatDescriptor {
  std::uint16_t Version = 1;
  std::uint32_t Flags = 0;
  std::uint8_t PixelType = PixelTypeRGBA;
  std::uint8_t ColorBits = 0;
  std::uint8_t AlphaBits = 0;
  std::uint8_t AccumBits = 0;
  std::uint8_t DepthBits = 0;
  std::uint8_t StencilBits = 0;
  std::uint8_t AuxBuffers = 0;
  std::uint8_t LayerType = MainPlane;
};

// The binding in force. Its methods are virtual so that another binding,
// one whose steps fail, say, can stand in for the real one.
class GLBinding {
 public:
  virtual ~GLBinding() = default;
  // The device context of a window; null for no window.
  virtual DeviceContextHandle GetDC(WindowHandle Window);
  // A format number (1 or more) that the surface can give, or 0.
  virtual int ChoosePixelFormat(DeviceContextHandle DC, const PixelFormatDescriptor& Request);
  // Gives the window's surface that format; once set it never changes.
  virtual bool SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor& Request);
  // A new context for a surface that has its format; null on failure.
  virtual GLContextHandle CreateContext(DeviceContextHandle DC);
  // Makes Context current on DC for this thread; a null Context releases.
  virtual bool MakeCurrent(DeviceContextHandle DC, GLContextHandle Context);
  virtual bool DeleteContext(GLContextHandle Context);
  virtual bool SwapBuffers(DeviceContextHandle DC);
};

// Why the real binding's first failing step failed, in the window system's
// words where it refused; empty while none has.
const std::string& GLBindingFailure();

// Replaces the binding in force; null puts the real one back.
void InstallGLBinding(GLBinding* Binding);
GLBinding& CurrentGLBinding();

inline DeviceContextHandle GetDC(WindowHandle Window) { return CurrentGLBinding().GetDC(Window); }
inline int ChoosePixelFormat(DeviceContextHandle DC, const PixelFormatDescriptor& Request) {
  return CurrentGLBinding().ChoosePixelFormat(DC, Request);
}
inline bool SetPixelFormat(DeviceContextHandle DC, int Format, const PixelFormatDescriptor& Request) {
  return CurrentGLBinding().SetPixelFormat(DC, Format, Request);
}
inline GLContextHandle CreateGLContext(DeviceContextHandle DC) { return CurrentGLBinding().CreateContext(DC); }
inline bool MakeGLContextCurrent(DeviceContextHandle DC, GLContextHandle Context) {
  return CurrentGLBinding().MakeCurrent(DC, Context);
}
inline bool DeleteGLContext(GLContextHandle Context) { return CurrentGLBinding().DeleteContext(Context); }
// Swaps through the binding in force, and tells the loop's observer.
bool SwapBuffers(DeviceContextHandle DC);
