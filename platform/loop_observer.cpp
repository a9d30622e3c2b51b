// SPDX-License-Identifier: MIT
#include "platform/loop_observer.h"

namespace {
// Null until ObserveLoop sets it; steps told before then go nowhere.
LoopObserver Installed = nullptr;
}

void ObserveLoop(LoopObserver Observer) { Installed = Observer; }

void TellLoopObserver(LoopStep Step) {
  if (Installed != nullptr) Installed(Step);
}
