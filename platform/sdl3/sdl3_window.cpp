// SPDX-License-Identifier: MIT
// Native windows on SDL: made hidden at the stored geometry, shown, hidden,
// made again for a GL visual, and found again from an event's window id.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"

namespace {

constexpr const char* NativeDataKey = "glshapes.native";

SDL_Window* MakeWindow(const char* Title, int X, int Y, int W, int H, SDL_WindowFlags Flags) {
  const SDL_PropertiesID Asked = SDL_CreateProperties();
  SDL_SetStringProperty(Asked, SDL_PROP_WINDOW_CREATE_TITLE_STRING, Title);
  SDL_SetNumberProperty(Asked, SDL_PROP_WINDOW_CREATE_X_NUMBER, X);
  SDL_SetNumberProperty(Asked, SDL_PROP_WINDOW_CREATE_Y_NUMBER, Y);
  SDL_SetNumberProperty(Asked, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, std::max(W, 1));
  SDL_SetNumberProperty(Asked, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, std::max(H, 1));
  SDL_SetNumberProperty(Asked, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER, static_cast<Sint64>(Flags));
  SDL_Window* Made = SDL_CreateWindowWithProperties(Asked);
  SDL_DestroyProperties(Asked);
  return Made;
}

}  // namespace

NativeWindow* CreateNativeWindow(const FormProperties& Properties, TForm* Form) {
  auto* Native = new NativeWindow;
  Native->Form = Form;
  Native->Properties = Properties;
  Native->DC.Window = Native;
  // On a high-density output the GL surface has the output's pixels, not
  // the window's size in points doubled by the compositor.
  Native->Flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_HIGH_PIXEL_DENSITY | (Properties.Sizeable ? SDL_WINDOW_RESIZABLE : 0);
  // Where no frame is told, the window is made at its client size: the
  // erase presented as it shows is a picture of that size.
  const ClientSize Size = SizeAtCreation(Properties);
  Native->FrameFitted = TellsNoFrame();
  Native->Window =
      MakeWindow(Properties.Caption.c_str(), Properties.Left, Properties.Top, Size.Width, Size.Height, Native->Flags);
  if (Native->Window == nullptr) {
    const std::string Why = SDLError();
    delete Native;
    throw std::runtime_error("cannot create a window: " + Why);
  }
  SDL_SetPointerProperty(SDL_GetWindowProperties(Native->Window), NativeDataKey, Native);
  WatchWaylandDisplay(Native->Window);
  WatchX11WindowOf(*Native);
  return Native;
}

void DestroyNativeWindow(NativeWindow* Native) {
  ForgetX11WindowOf(*Native);
  SDL_DestroyWindow(Native->Window);
  if (Native->DC.HoldsGLLibrary) SDL_GL_UnloadLibrary();
  delete Native;
}

void ShowNativeWindow(NativeWindow* Native) {
  // SDL shows a window asynchronously: the wait is for the window manager
  // to map it on X11, and for the compositor's first configure on Wayland.
  const char* Driver = SDL_GetCurrentVideoDriver();
  const std::string Shower = Driver != nullptr && std::strcmp(Driver, "x11") == 0 ? "the window manager" : "the compositor";
  AwaitWithin(Shower + " did not show the window");
  SDL_ShowWindow(Native->Window);
  SDL_SyncWindow(Native->Window);
  Native->Shown = true;
  AwaitWithin("the first frame was not presented");
  PresentErased(*Native);
  AwaitNoMore();
  SDL_GetWindowSize(Native->Window, &Native->ShownWidth, &Native->ShownHeight);
  FitFrame(*Native);
}

void HideNativeWindow(NativeWindow* Native) {
  SDL_HideWindow(Native->Window);
  Native->Shown = false;
}

// In the drawable's pixels, which GL's viewport counts: on a high-density
// output, more than the window's size in points.
ClientSize NativeClientSize(const NativeWindow* Native) {
  ClientSize Size;
  SDL_GetWindowSizeInPixels(Native->Window, &Size.Width, &Size.Height);
  return Size;
}

bool RecreateNativeWindow(NativeWindow& Native, SDL_WindowFlags Flags) {
  int X = 0, Y = 0, W = 0, H = 0;
  SDL_GetWindowPosition(Native.Window, &X, &Y);
  SDL_GetWindowSize(Native.Window, &W, &H);
  SDL_Window* Replacement = MakeWindow(SDL_GetWindowTitle(Native.Window), X, Y, W, H, Flags);
  if (Replacement == nullptr) return false;
  ForgetX11WindowOf(Native);
  SDL_DestroyWindow(Native.Window);
  Native.Window = Replacement;
  Native.Flags = Flags;
  SDL_SetPointerProperty(SDL_GetWindowProperties(Replacement), NativeDataKey, &Native);
  WatchX11WindowOf(Native);
  return true;
}

NativeWindow* NativeWindowOfID(SDL_WindowID WindowID) {
  SDL_Window* Window = SDL_GetWindowFromID(WindowID);
  return Window != nullptr
             ? static_cast<NativeWindow*>(SDL_GetPointerProperty(SDL_GetWindowProperties(Window), NativeDataKey, nullptr))
             : nullptr;
}
