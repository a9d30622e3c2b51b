// SPDX-License-Identifier: MIT
// A backend with no window system, for tests of the shared loop and the
// program's window on every system: a window is a record, its events come
// from a script the test writes, and the GL binding's steps are recorded
// and carried out on a GL surface the test lends, where it lends one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/form.h"
#include "platform/keys.h"

// What the window system would tell of a form's window.
enum class FakeNotice {
  Paint,          // the window was exposed
  Resized,        // a size notice; the size is the window's own
  FocusGained,
  FocusLost,
  Minimized,
  Restored,
  CloseRequest,   // the window's close box
};

// Each queues an event as the window system would send it; any thread may
// call them, and a loop waiting for an event wakes.
void FakeNotify(const TForm& Form, FakeNotice Notice);
void FakeKeyDown(const TForm& Form, std::uint16_t Key, TShiftState Shift = {});
// The window system's quit request, for no form.
void FakeQuit();
// An event that names no form: the loop wakes, and nothing else happens.
void FakeWake();
// Blocks until the loop waits for an event with none queued, or until
// Limit has passed; says which. A test's message sent after it is one the
// loop was waiting for.
bool FakeAwaitLoopWaiting(std::chrono::milliseconds Limit);
// The user resizes the window: its client area becomes Width x Height,
// and a size notice is queued.
void FakeResize(const TForm& Form, int Width, int Height);

// What the backend has of a form's window.
struct FakeWindowState {
  FormProperties Properties;  // as the window was made
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool Shown = false;
  int PixelFormat = 0;  // 0 until set
  int Swaps = 0;        // buffer swaps presented
};
FakeWindowState FakeWindowOf(const TForm& Form);

// A GL surface the test lends the binding, whose contexts the binding's
// stand for: made for a window's surface once it has its format, made
// current (none releases the thread's) and deleted. Without one, contexts
// are records that draw nowhere.
struct FakeGLSurface {
  std::function<void*()> CreateContext;
  std::function<bool(void* Context)> MakeCurrent;
  std::function<void(void* Context)> DeleteContext;
};
void FakeLendGLSurface(FakeGLSurface Surface);
