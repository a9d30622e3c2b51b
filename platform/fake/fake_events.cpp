// SPDX-License-Identifier: MIT
// The fake backend's event queue: what the test's script sends, taken in
// order by the loop, which waits on it when it is empty.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/fake/fake_internal.h"

namespace {

// Guards both Events and LoopWaiting; the two conditions wait on it.
std::mutex Guard;
std::condition_variable Arrived;
std::deque<LayerEvent> Events;
bool LoopWaiting = false;  // the loop is in WaitEvent, with nothing queued
std::condition_variable WaitingChanged;

LayerEvent For(const TForm& Form, LayerEvent::Kind What) {
  LayerEvent Event;
  Event.What = What;
  Event.Form = const_cast<TForm*>(&Form);
  return Event;
}

}  // namespace

void Queue(const LayerEvent& Event) {
  {
    const std::lock_guard<std::mutex> Lock(Guard);
    Events.push_back(Event);
  }
  // Notified once the lock is released, so the woken loop can take Guard at once.
  Arrived.notify_all();
}

void ForgetEventsOf(const TForm* Form) {
  const std::lock_guard<std::mutex> Lock(Guard);
  std::erase_if(Events, [Form](const LayerEvent& Event) { return Event.Form == Form; });
}

std::optional<LayerEvent> PollEvent() {
  const std::lock_guard<std::mutex> Lock(Guard);
  if (Events.empty()) return std::nullopt;
  LayerEvent Next = Events.front();
  Events.pop_front();
  return Next;
}

LayerEvent WaitEvent() {
  std::unique_lock<std::mutex> Lock(Guard);
  // Set under Guard, which the wait below releases: whoever then reads true can queue an event
  // knowing the loop is blocked for it. With events already queued it is false, and the wait
  // returns at once.
  LoopWaiting = Events.empty();
  WaitingChanged.notify_all();
  // The predicate covers spurious wakes and an event queued before the wait began.
  Arrived.wait(Lock, [] { return !Events.empty(); });
  LoopWaiting = false;
  LayerEvent Next = Events.front();
  Events.pop_front();
  return Next;
}

bool FakeAwaitLoopWaiting(std::chrono::milliseconds Limit) {
  std::unique_lock<std::mutex> Lock(Guard);
  // True without waiting when the loop is already blocked; at Limit, the flag's value then.
  return WaitingChanged.wait_for(Lock, Limit, [] { return LoopWaiting; });
}

void FakeNotify(const TForm& Form, FakeNotice Notice) {
  using Kind = LayerEvent::Kind;
  // Indexed by the notice's value, so the order must match FakeNotice: FocusLost is 3 and picks
  // Kinds[3], Kind::FocusLost.
  static constexpr Kind Kinds[] = {Kind::Paint,    Kind::Resized,  Kind::FocusGained, Kind::FocusLost,
                                   Kind::Minimized, Kind::Restored, Kind::CloseRequest};
  Queue(For(Form, Kinds[static_cast<int>(Notice)]));
}

void FakeKeyDown(const TForm& Form, std::uint16_t Key, TShiftState Shift) {
  LayerEvent Event = For(Form, LayerEvent::Kind::KeyDown);
  Event.Key = Key;
  Event.Shift = Shift;
  Queue(Event);
}

void FakeQuit() {
  LayerEvent Event;
  Event.What = LayerEvent::Kind::Quit;
  Queue(Event);
}

void FakeWake() { Queue(LayerEvent{}); }
