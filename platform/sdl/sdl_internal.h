// SPDX-License-Identifier: MIT
// Inside the SDL backend only: what its files share. SDL, X11 and Wayland
// headers are included under platform/sdl/ only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/form.h"

struct DeviceContext {
  NativeWindow* Window = nullptr;
  int PixelFormat = 0;          // 0 until set
  bool HoldsGLLibrary = false;  // a load of SDL's GL library to give back
  bool SizeLimited = false;     // the window's size is held to what GL can draw
};

// What a form's window handle stands for.
struct NativeWindow {
  SDL_Window* Window = nullptr;
  Uint32 Flags = 0;  // SDL creation flags
  TForm* Form = nullptr;
  FormProperties Properties;
  DeviceContext DC;
  bool Shown = false;
  bool FrameFitted = false;  // fitted, given up, or none to fit: never again
  int ShownWidth = 0;        // the client size when first shown
  int ShownHeight = 0;
  unsigned long SystemWindow = 0;  // the X11 window; 0 elsewhere
};

struct GLContextObject {
  SDL_GLContext Context = nullptr;
  bool Paced = false;  // its swap interval is set
};

// Makes the window again with new creation flags, same place, size and
// title; the handle stays the same. False when SDL refuses.
bool RecreateNativeWindow(NativeWindow& Native, Uint32 Flags);

// The native window of an SDL window id; null for none.
NativeWindow* NativeWindowOfID(Uint32 WindowID);

// Presents the window erased, in black, when a GL context is current on it;
// the program's GL state is left as it was.
void PresentErased(NativeWindow& Native);

// True where the window system tells no frame (Wayland): the window is
// made at the client size that the stored outer size leaves under a
// classic frame, and the compositor places it.
bool TellsNoFrame();
// The size to make a window at: the stored outer size, which the frame is
// fitted to once the window manager tells it, or where no frame is told,
// the client size that it leaves.
ClientSize SizeAtCreation(const FormProperties& Properties);
// Once the window manager has told the frame, fits the outer frame to the
// stored geometry; does nothing after that, nor once the window has been
// resized by someone else before the frame was known.
void FitFrame(NativeWindow& Native);

// The virtual-key code of an SDL key code, with the modifiers it came with
// (NumLock decides the keypad's); 0 for a key that has none.
std::uint16_t VirtualKeyFromSDL(std::int32_t SDLKeyCode, std::uint16_t SDLModifiers);
// Notes the X11 key press of a system event for the key-down SDL makes of
// it next; any other event forgets what was noted.
void NoteX11KeyPress(const SDL_SysWMmsg* Message);
// The SDL key code of the layout's symbol for the key press noted, else
// SDLKeyCode as SDL gave it; what was noted is used once.
std::int32_t LayoutKey(std::int32_t SDLKeyCode);
// The modifier set of an SDL modifier state.
TShiftState ShiftStateFromSDL(std::uint16_t SDLModifiers);

// Deadlines. From KeepDeadlines on, SIGTERM, SIGINT and SIGHUP ask for a
// close, given to the loop as a quit request once OpenQuitRequests has
// been called; the process ends with the close's status 2 s after the
// request whatever the loop does. AwaitWithin starts the deadline of one
// start-up wait: unless AwaitWithin or AwaitNoMore is called within
// StartupWaitSeconds, the line "What within 10 s" is said and the process
// ends with status 1.
constexpr int StartupWaitSeconds = 10;
void KeepDeadlines(const std::string& ProgramName);
void OpenQuitRequests();
void CloseQuitRequests();
void AwaitWithin(const std::string& What);
void AwaitNoMore();
// The process ends with status 1 within 2 s, whatever the way out meets.
void EndSoon();

// Standard streams that are closed get /dev/null in their place.
void GuardStandardStreams();
// Fits GL's software renderer to the process's limits (its address space,
// the threads it may make): where they are below what its default number
// of drawing threads needs, LP_NUM_THREADS is set to what fits, and that
// is said. False, said, when not even one fits. A LP_NUM_THREADS the user
// set is kept, with a line when it does not fit. Call before GL is loaded.
bool FitSoftwareRenderer();
// What is wrong when the process may open too few files for the viewer to
// start on the video driver (SDL's name), or on the one SDL runs; empty
// when nothing is.
std::string DescriptorShortage(const std::string& Driver);
std::string DescriptorShortage();

// Watches for the window's destruction by another X11 client, which is
// then told as a lost display; again after the window is made anew; forgotten as the viewer destroys it. Nothing elsewhere than X11.
void WatchX11Window(NativeWindow& Native);
void ForgetX11Window(NativeWindow& Native);
// Whether the system event tells that a watched window was destroyed.
bool X11WindowDestroyed(const SDL_SysWMmsg* Message);

// Why SDL's X11 driver failed to start, as "x11 on display NAME: why",
// with the system's reason where there is one.
std::string X11Refusal();
// The X display SDL would open, as DISPLAY names it.
std::string X11DisplayName();

// The Wayland display SDL would connect to: WAYLAND_DISPLAY's name, its
// default, or the connection handed over in WAYLAND_SOCKET.
std::string WaylandDisplayName();
// What is wrong with the connection handed over in WAYLAND_SOCKET, looked
// at without a word of the protocol: none when it is an open, connected
// local stream socket whose peer has not hung up, and not a standard
// stream. None where no connection is handed over.
std::optional<std::string> HandedOverRefusal();
// Why that compositor cannot be used; none when it can. SDL 2.26 dies on a
// compositor without a seat, without an xdg_wm_base shell, or whose seat
// has a keyboard that sends no keymap. A connection handed over in
// WAYLAND_SOCKET is SDL's to take, unlooked at.
std::optional<std::string> WaylandRefusal();

// Readies the line said when the Wayland connection breaks; call before
// SDL connects.
void PrepareWaylandWatch(const std::string& ProgramName);
// Watches the compositor SDL is about to connect to; call just before.
void WatchCompositor();
// Watches the connection SDL's window is on, when it is Wayland's.
void WatchWaylandDisplay(SDL_Window* Window);
// Stops watching; call once SDL has closed the connection.
void ForgetWaylandDisplay();
// Ends the process with status 1 and the line when the watched connection
// has failed or the compositor has hung up; call before saying a window
// could not be made. (Where SDL spins, the watch's
// thread ends the process.)
void EndIfWaylandDisplayLost();
// The line to say when the watched connection has failed or the compositor
// has hung up; none while it holds.
std::optional<std::string> WaylandDisplayLoss();

// Ends the process as EndIfWaylandDisplayLost does when the compositor has
// hung up; safe in a signal handler.
void EndIfWaylandConnectionHungUp();

// Whether the peer of socket Fd has hung up, or shut down its end; safe in
// a signal handler.
bool PeerHungUp(int Fd);

// From now on a broken connection to the X server ends the process at once
// with status 1, after one line on standard error that names the display.
void WatchDisplayConnection(const std::string& ProgramName);
// The connection SDL's windows are on, whose loss a crash may follow.
void WatchX11Connection(struct _XDisplay* Connected);
// From now on a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) once the
// watched X or Wayland connection has hung up ends the process as the
// display's loss does; any other stays what it was.
void EndFaultsAsLostDisplays();
