// SPDX-License-Identifier: MIT
// The viewer's window on SDL 3, for the frame benchmark.
#include "bench/viewer_window.h"
#include "platform/sdl3/sdl3_internal.h"

void SizeViewerWindow(DeviceContextHandle DC, int Width, int Height) {
  SDL_SetWindowSize(DC->Window->Window, Width, Height);
}

void FocusViewerWindow(WindowHandle Window) {
  SDL_Event Focus{};
  Focus.type = SDL_EVENT_WINDOW_FOCUS_GAINED;
  Focus.window.windowID = SDL_GetWindowID(Window->Window);
  SDL_PushEvent(&Focus);
}
