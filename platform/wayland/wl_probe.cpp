// SPDX-License-Identifier: MIT
// A look at the Wayland compositor before SDL opens it. SDL 2.26 crashes in
// its video start-up on a compositor that offers no seat (weston's headless
// back end), or no xdg_wm_base shell (weston's fullscreen shell, where
// libdecor dies), and in its first events when the seat's keyboard sends
// no keymap (a seat whose keyboard has gone: SDL's key state is never
// made, and the keyboard's modifiers are applied to it all the same). The
// viewer asks first, on a connection of its own. The SDL 3 build asks the
// same, until SDL 3 is shown to start safely on each of them; a compositor
// passed over for another display is said, with why.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "platform/wayland/wl_platform.h"

namespace {

struct Seat {
  wl_seat* Proxy = nullptr;
  wl_keyboard* Keyboard = nullptr;
  std::uint32_t Capabilities = 0;
  bool KeymapTold = false;
  bool KeymapUsable = false;
};

struct Compositor {
  std::vector<Seat*> Seats;
  bool Shell = false;
  wl_registry* Registry = nullptr;
};

void SeatCapabilities(void* Data, wl_seat*, std::uint32_t Capabilities) {
  static_cast<Seat*>(Data)->Capabilities = Capabilities;
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener SeatListener = {SeatCapabilities, SeatName};

void Keymap(void* Data, wl_keyboard*, std::uint32_t Format, std::int32_t Fd, std::uint32_t) {
  auto* S = static_cast<Seat*>(Data);
  S->KeymapTold = true;
  S->KeymapUsable = Format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
  close(Fd);
}
void Enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void Leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener KeyboardListener = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

void Announced(void* Data, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t) {
  auto* C = static_cast<Compositor*>(Data);
  if (std::strcmp(Interface, "xdg_wm_base") == 0) C->Shell = true;
  if (std::strcmp(Interface, "wl_seat") != 0) return;
  auto* S = new Seat;
  S->Proxy = static_cast<wl_seat*>(wl_registry_bind(Registry, Name, &wl_seat_interface, 1));
  wl_seat_add_listener(S->Proxy, &SeatListener, S);
  C->Seats.push_back(S);
}
void Withdrawn(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {Announced, Withdrawn};

std::string Reason(int Error) { return Error != 0 ? std::string(": ") + std::strerror(Error) : std::string(); }

std::optional<std::string> Examine(wl_display* Display, Compositor& C) {
  C.Registry = wl_display_get_registry(Display);
  wl_registry_add_listener(C.Registry, &RegistryListener, &C);
  // The globals, then each seat's capabilities, then each keyboard's keymap.
  if (wl_display_roundtrip(Display) < 0 || wl_display_roundtrip(Display) < 0)
    return "the compositor did not answer" + Reason(wl_display_get_error(Display));
  if (C.Seats.empty()) return std::string("the compositor offers no seat, so no keyboard");
  if (!C.Shell) return std::string("the compositor offers no xdg_wm_base shell, so no window");
  for (Seat* S : C.Seats) {
    if ((S->Capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0) continue;
    S->Keyboard = wl_seat_get_keyboard(S->Proxy);
    wl_keyboard_add_listener(S->Keyboard, &KeyboardListener, S);
  }
  if (wl_display_roundtrip(Display) < 0) return "the compositor did not answer" + Reason(wl_display_get_error(Display));
  for (const Seat* S : C.Seats)
    if (S->Keyboard != nullptr && !S->KeymapUsable)
      return std::string(S->KeymapTold ? "the seat's keyboard sends a keymap of an unknown format"
                                       : "the seat's keyboard sends no keymap");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> HandedOverRefusal() {
  const char* Handed = std::getenv("WAYLAND_SOCKET");
  if (Handed == nullptr) return std::nullopt;
  char* End = nullptr;
  errno = 0;
  const long Number = std::strtol(Handed, &End, 10);
  if (*Handed == '\0' || *End != '\0' || errno != 0 || Number < 0 || Number > INT_MAX)
    return std::string("not a descriptor's number");
  const int Fd = static_cast<int>(Number);
  if (Fd <= STDERR_FILENO) return std::string("a standard stream, not a connection");
  struct stat Info {};
  if (fstat(Fd, &Info) != 0) return std::string("not an open descriptor");
  if (!S_ISSOCK(Info.st_mode)) return std::string("not a socket");
  int Type = 0;
  socklen_t Length = sizeof Type;
  sockaddr_storage Address{};
  socklen_t AddressLength = sizeof Address;
  if (getsockopt(Fd, SOL_SOCKET, SO_TYPE, &Type, &Length) != 0 || Type != SOCK_STREAM ||
      getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &AddressLength) != 0 || Address.ss_family != AF_UNIX)
    return std::string("not a local stream socket");
  AddressLength = sizeof Address;
  if (getpeername(Fd, reinterpret_cast<sockaddr*>(&Address), &AddressLength) != 0)
    return std::string("a socket connected to nothing");
  if (PeerHungUp(Fd)) return std::string("its peer has hung up");
  return std::nullopt;
}

std::string WaylandDisplayName() {
  if (const char* Handed = std::getenv("WAYLAND_SOCKET")) return std::string("WAYLAND_SOCKET=") + Handed;
  const char* Name = std::getenv("WAYLAND_DISPLAY");
  return Name != nullptr && *Name != '\0' ? Name : "wayland-0";
}

std::optional<std::string> WaylandRefusal() {
  // A connection handed over cannot be looked at first: the compositor
  // keeps what a look creates on it (the registry, the seats), and SDL's
  // own requests then clash with those objects' ids, a protocol error.
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return std::nullopt;
  errno = 0;
  wl_display* Display = wl_display_connect(nullptr);
  if (Display == nullptr) return "cannot connect to the compositor" + Reason(errno);
  Compositor C;
  std::optional<std::string> Why = Examine(Display, C);
  for (Seat* S : C.Seats) {
    if (S->Keyboard != nullptr) wl_keyboard_destroy(S->Keyboard);
    wl_seat_destroy(S->Proxy);
    delete S;
  }
  if (C.Registry != nullptr) wl_registry_destroy(C.Registry);
  wl_display_disconnect(Display);
  return Why;
}
