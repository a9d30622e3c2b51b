// SPDX-License-Identifier: MIT
// The viewer's window as the frame benchmark drives it, through the SDL
// backend's own window (viewer_window_sdl*.cpp).
#pragma once

#include "platform/gl_binding.h"

// Sizes the window of the device context to a client area of Width x
// Height.
void SizeViewerWindow(DeviceContextHandle DC, int Width, int Height);
// Hands the viewer's loop the focus of Window, as a window manager would.
void FocusViewerWindow(WindowHandle Window);
