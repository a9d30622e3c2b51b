// SPDX-License-Identifier: MIT
// SDL's events turned into the layer's own: key-downs as virtual keys,
// window events for the form whose window they name.
#include "platform/posix/posix_platform.h"
#include "platform/sdl3/sdl3_internal.h"
#include "platform/wayland/wl_platform.h"

namespace {

// A loss ends the process within a few seconds whatever the way out meets:
// the connection may be dead.
LayerEvent DisplayLost(std::string Reason) {
  EndSoon();
  LayerEvent Out;
  Out.What = LayerEvent::Kind::DisplayLost;
  Out.Reason = std::move(Reason);
  return Out;
}

LayerEvent Translate(const SDL_Event& Event) {
  using Kind = LayerEvent::Kind;
  LayerEvent Out;
  if (Event.type == SDL_EVENT_QUIT) {
    if (std::optional<std::string> Lost = WaylandDisplayLoss()) return DisplayLost(std::move(*Lost));
    if (std::optional<std::string> Lost = X11WindowLoss()) return DisplayLost(std::move(*Lost));
    Out.What = Kind::Quit;
    return Out;
  }
  if (Event.type == SDL_EVENT_KEY_DOWN) {
    NativeWindow* Native = NativeWindowOfID(Event.key.windowID);
    if (Native == nullptr) return Out;
    Out.What = Kind::KeyDown;
    Out.Form = Native->Form;
    Out.Key = VirtualKeyFromSDL(Event.key.key);
    Out.Shift = ShiftStateFromSDL(Event.key.mod);
    return Out;
  }
  if (Event.type < SDL_EVENT_WINDOW_FIRST || Event.type > SDL_EVENT_WINDOW_LAST) return Out;
  NativeWindow* Native = NativeWindowOfID(Event.window.windowID);
  if (Native == nullptr) return Out;
  // Any window event may come after the window manager has told its frame.
  FitFrame(*Native);
  Out.Form = Native->Form;
  switch (Event.type) {
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:  // a new scale too
      Out.What = Kind::Resized;
      break;
    case SDL_EVENT_WINDOW_EXPOSED:
      Out.What = Kind::Paint;
      break;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
      Out.What = Kind::FocusGained;
      break;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
      Out.What = Kind::FocusLost;
      break;
    case SDL_EVENT_WINDOW_MINIMIZED:
      Out.What = Kind::Minimized;
      break;
    case SDL_EVENT_WINDOW_RESTORED:
    case SDL_EVENT_WINDOW_MAXIMIZED:
      Out.What = Kind::Restored;
      break;
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
      Out.What = Kind::CloseRequest;
      break;
    default:
      break;
  }
  return Out;
}

}  // namespace

std::optional<LayerEvent> PollEvent() {
  SDL_Event Event;
  if (!SDL_PollEvent(&Event)) return std::nullopt;
  return Translate(Event);
}

LayerEvent WaitEvent() {
  SDL_Event Event;
  if (!SDL_WaitEvent(&Event)) return {};
  return Translate(Event);
}
