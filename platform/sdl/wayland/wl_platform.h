// SPDX-License-Identifier: MIT
// Inside the layer only: what the libwayland files provide to a backend
// that shows on Wayland, a look at the compositor before the backend
// connects and a watch on the connection after.
#pragma once

#include <optional>
#include <string>

struct wl_display;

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

// Readies the line said when the Wayland connection breaks, and has a
// crash once the compositor has hung up end as its loss; call before the
// backend connects.
void PrepareWaylandWatch(const std::string& ProgramName);
// Watches the compositor the backend is about to connect to; call just
// before.
void WatchCompositor();
// Watches the connection the backend's window is on.
void WatchWaylandConnection(wl_display* Connected);
// Stops watching; call once the backend has closed the connection.
void ForgetWaylandDisplay();
// Ends the process with status 1 and the line when the watched connection
// has failed or the compositor has hung up; call before saying a window
// could not be made. (Where the backend spins, the watch's thread ends the
// process.)
void EndIfWaylandDisplayLost();
// The same when the watched connection has failed, or its loss is being
// told already; for what the backend would say of it.
void EndIfWaylandConnectionFailed();
// The line to say when the watched connection has failed or the compositor
// has hung up; none while it holds.
std::optional<std::string> WaylandDisplayLoss();
// Ends the process as EndIfWaylandDisplayLost does when the compositor has
// hung up; safe in a signal handler.
void EndIfWaylandConnectionHungUp();
