// SPDX-License-Identifier: MIT
// Inside the layer only: what the libwayland files provide to the backends
// that show on Wayland, a look at the compositor before the backend
// connects and a watch on the connection after. No type of libwayland's
// is needed to use them.
#pragma once

#include <optional>
#include <string>

// The Wayland display a client would connect to: WAYLAND_DISPLAY's name,
// its default, or the connection handed over in WAYLAND_SOCKET.
std::string WaylandDisplayName();
// What is wrong with the connection handed over in WAYLAND_SOCKET, looked
// at without a word of the protocol: none when it is an open, connected
// local stream socket whose peer has not hung up, and not a standard
// stream. None where no connection is handed over.
std::optional<std::string> HandedOverRefusal();
// Why that compositor cannot be used; none when it can. SDL 2.26 dies on a
// compositor without a seat, without an xdg_wm_base shell, or whose seat
// has a keyboard that sends no keymap. A connection handed over in
// WAYLAND_SOCKET is the backend's to take, unlooked at.
std::optional<std::string> WaylandRefusal();

// Has libwayland's own lines on standard error begin with the program's
// name; call before anything connects.
void PrefixWaylandMessages(const std::string& ProgramName);

// Notes the name of the display the backend is about to connect to, for
// the line that tells its loss; call before it connects.
void NameWaylandDisplay();
// Watches the connection the backend's window is on (a wl_display*):
// OnHangUp is called, from a thread of the watch's own, with the line that
// tells the loss, once the compositor hangs up.
using WaylandHangUp = void (*)(const char* Reason);
void WatchWaylandConnection(void* Display, WaylandHangUp OnHangUp);
// Stops watching; call once the backend has closed the connection.
void ForgetWaylandDisplay();
// The line to say when the watched connection has failed or the compositor
// has hung up; none while it holds.
std::optional<std::string> WaylandDisplayLoss();

// From now on a key of a virtual keyboard that comes before its layout is
// told is looked up in the key's first layout: SDL 3.2 asks libxkbcommon
// for it in no layout at all, which crashes. Call before the backend
// connects.
void AskKeysInTheirLayouts();
