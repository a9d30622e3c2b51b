// SPDX-License-Identifier: MIT
// The window procedure and the message loop's two halves. The procedure
// turns each message for a form's window into the layer's own event and
// queues it; polling pumps the thread's messages until an event is queued
// or none is left, waiting pumps after WaitMessage.
#include <deque>
#include <optional>

#include "platform/win32/win32_internal.h"

namespace {

// Events told by the window procedure, not yet taken by the loop.
std::deque<LayerEvent>& Queued = *new std::deque<LayerEvent>;

// Queues an event of kind What for Form; the rest is filled in by the caller.
LayerEvent& Queue(LayerEvent::Kind What, TForm* Form) {
  LayerEvent& Event = Queued.emplace_back();
  Event.What = What;
  Event.Form = Form;
  return Event;
}

TShiftState ShiftNow() {
  auto Held = [](int Key) { return (GetKeyState(Key) & 0x8000) != 0; };
  std::uint8_t Bits = 0;
  if (Held(VK_SHIFT)) Bits |= static_cast<std::uint8_t>(ShiftKey::Shift);
  if (Held(VK_MENU)) Bits |= static_cast<std::uint8_t>(ShiftKey::Alt);
  if (Held(VK_CONTROL)) Bits |= static_cast<std::uint8_t>(ShiftKey::Ctrl);
  return {Bits};
}

// Pumps one message; false when the queue had none. WM_QUIT is the
// application asked to end.
bool PumpOne() {
  MSG Message;
  // A close or quit posted by another program (WM_CLOSE to WM_QUIT) is
  // taken ahead of the messages posted before it: a flood of those cannot
  // delay it.
  const bool Closing = PeekMessageW(&Message, nullptr, WM_CLOSE, WM_QUIT, PM_REMOVE) != 0;
  if (!Closing && !PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Message.message == WM_QUIT) {
    Queue(LayerEvent::Kind::Quit, nullptr);
    return true;
  }
  TranslateMessage(&Message);
  DispatchMessageW(&Message);
  return true;
}

std::optional<LayerEvent> Take() {
  if (Queued.empty()) return std::nullopt;
  const LayerEvent Event = Queued.front();
  Queued.pop_front();
  return Event;
}

}  // namespace

LRESULT CALLBACK FormWindowProcedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  using Kind = LayerEvent::Kind;
  if (Message == WM_NCCREATE) {
    const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
  }
  const auto* Native = reinterpret_cast<const NativeWindow*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (Native == nullptr) return DefWindowProcW(Window, Message, WParam, LParam);
  TForm* Form = Native->Form;
  switch (Message) {
    case WM_PAINT: {
      // A paint the system asks for has a region to paint; one posted
      // with none (by another program, over and over) has nothing to
      // validate and draws nothing, and cannot hold back the messages
      // behind it.
      if (GetUpdateRect(Window, nullptr, FALSE) == 0) return 0;
      PAINTSTRUCT Paint;
      BeginPaint(Window, &Paint);
      EndPaint(Window, &Paint);
      Queue(Kind::Paint, Form);
      return 0;
    }
    case WM_SIZE:
      if (WParam == SIZE_MINIMIZED) {
        Queue(Kind::Minimized, Form);
      } else {
        Queue(Kind::Restored, Form);
        Queue(Kind::Resized, Form);  // the form asks for its size itself
      }
      return 0;
    case WM_ACTIVATE:
      Queue(LOWORD(WParam) == WA_INACTIVE ? Kind::FocusLost : Kind::FocusGained, Form);
      break;
    case WM_ACTIVATEAPP:
      if (WParam == FALSE) Queue(Kind::FocusLost, Form);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The code as the system sends it, auto-repeats included.
      LayerEvent& Key = Queue(Kind::KeyDown, Form);
      Key.Key = static_cast<std::uint16_t>(WParam);
      Key.Shift = ShiftNow();
      if (Message == WM_KEYDOWN) return 0;
      break;  // Alt+F4 and the system menu stay the system's
    }
    case WM_CLOSE:
      Queue(Kind::CloseRequest, Form);
      return 0;  // the application destroys the window
    case WM_DPICHANGED: {
      // Moved to a monitor of another density, or its density changed:
      // the system's rectangle keeps the window's size on the screen.
      const auto* Suggested = reinterpret_cast<const RECT*>(LParam);
      SetWindowPos(Window, nullptr, Suggested->left, Suggested->top, Suggested->right - Suggested->left,
                   Suggested->bottom - Suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_GETMINMAXINFO:
      // A window larger than GL's viewport can cover would show stale or
      // no pixels beyond it: it is not let grow past it.
      if (Native->Largest.Width > 0 && Native->Largest.Height > 0) {
        RECT Outer{0, 0, Native->Largest.Width, Native->Largest.Height};
        AdjustWindowRectEx(&Outer, static_cast<DWORD>(GetWindowLongW(Window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(Window, GWL_EXSTYLE)));
        reinterpret_cast<MINMAXINFO*>(LParam)->ptMaxTrackSize = {Outer.right - Outer.left, Outer.bottom - Outer.top};
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(Window, Message, WParam, LParam);
}

std::optional<LayerEvent> PollEvent() {
  while (Queued.empty() && PumpOne()) {
  }
  return Take();
}

LayerEvent WaitEvent() {
  for (;;) {
    if (std::optional<LayerEvent> Event = PollEvent()) return *Event;
    WaitMessage();
  }
}
