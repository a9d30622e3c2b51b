// SPDX-License-Identifier: MIT
// Inside the fake backend only: what its files share.
#pragma once

#include "platform/fake/fake_backend.h"
#include "platform/form.h"
#include "platform/window_system.h"

struct DeviceContext {
  NativeWindow* Window = nullptr;  // whose state holds the surface's format
};

struct GLContextObject {
  DeviceContext* DC = nullptr;  // the surface it was made for
  void* Lent = nullptr;         // the lent surface's context, where one is lent
};

// What a form's window handle stands for.
struct NativeWindow {
  TForm* Form = nullptr;
  FakeWindowState State;
  DeviceContext DC;
};

// Queues an event; a waiting loop wakes.
void Queue(const LayerEvent& Event);
// Forgets the events queued for a window about to go.
void ForgetEventsOf(const TForm* Form);
