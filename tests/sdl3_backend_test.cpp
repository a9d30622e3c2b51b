// SPDX-License-Identifier: MIT
// The SDL 3 backend on SDL's offscreen driver: a window made from a form's
// properties, and SDL's events turned into the layer's, with their keys.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/sdl3/sdl3_internal.h"
#include "platform/window_system.h"

namespace {

// Makes a hidden window from these properties for each test, pushes hand-made SDL events into
// SDL's queue and checks the layer event that PollEvent returns for them. The helpers stamp an
// event with the window's ID, which ties it to the form, and pass it through Translated, which
// empties the queue first so that the answer belongs to the pushed event. Other tests read the
// window itself through SDL and compare it with the form. The window system must be open before
// the first form is made.
const FormProperties Properties = {.Left = 110, .Top = 46, .Width = 300, .Height = 200, .Caption = "", .Sizeable = true};

class SDLBackendTest : public ::testing::Test {
 protected:
  // Runs once for each suite, so again for the parameterised suite derived from this class. The
  // driver has to be in the environment before OpenWindowSystem starts SDL, and the 1 lets it
  // replace a value already set.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(OpenWindowSystem("sdl_backend_test").Started);
  }
  void SetUp() override {
    Form = new TForm(nullptr, Properties);
  }
  void TearDown() override { delete Form; }

  SDL_Window* Window() const { return Form->Handle()->Window; }
  SDL_WindowID WindowID() const { return SDL_GetWindowID(Window()); }

  // The layer's event for one SDL event pushed now, once what was queued
  // is gone. A poll may end on SDL's marker of a round of its own events
  // with none taken: the queue is empty after a few polls in a row that
  // found nothing, and the pushed event comes in one of the next few.
  LayerEvent Translated(SDL_Event Event) {
    // Any event found sets the count back to 0, so only three empty polls in a row end the loop.
    // Without this, events left from making the window could be taken for the pushed one.
    for (int Empty = 0; Empty < 3;) Empty = PollEvent() ? 0 : Empty + 1;
    SDL_PushEvent(&Event);
    for (int Poll = 0; Poll < 10; ++Poll)
      if (std::optional<LayerEvent> Out = PollEvent()) return *Out;
    // Records a failure without stopping the test; the caller then gets a default LayerEvent to
    // compare.
    ADD_FAILURE() << "the event pushed did not come";
    return {};
  }
  LayerEvent WindowEvent(Uint32 What, int Data1 = 0, int Data2 = 0) {
    // Zeroed first, so the fields not set here hold 0 and no stray data.
    SDL_Event E{};
    E.type = What;
    E.window.windowID = WindowID();
    E.window.data1 = Data1;
    E.window.data2 = Data2;
    return Translated(E);
  }
  LayerEvent Key(Uint32 Type, SDL_Keycode Code, SDL_Keymod Modifiers = 0, bool Repeat = false) {
    SDL_Event E{};
    E.type = Type;
    E.key.windowID = WindowID();
    // SDL states press or release twice, in the type and in this flag; both are kept in agreement,
    // as in a real event.
    E.key.down = Type == SDL_EVENT_KEY_DOWN;
    E.key.repeat = Repeat;
    E.key.key = Code;
    E.key.mod = Modifiers;
    return Translated(E);
  }

  TForm* Form = nullptr;
};

TEST_F(SDLBackendTest, TheWindowIsMadeHiddenFromTheFormsProperties) {
  int X = 0, Y = 0;
  SDL_GetWindowPosition(Window(), &X, &Y);
  EXPECT_EQ(X, 110);
  EXPECT_EQ(Y, 46);
  EXPECT_STREQ(SDL_GetWindowTitle(Window()), "");
  const SDL_WindowFlags Flags = SDL_GetWindowFlags(Window());
  EXPECT_TRUE(Flags & SDL_WINDOW_RESIZABLE);
  EXPECT_TRUE(Flags & SDL_WINDOW_HIDDEN);
  // The client area equals the Width and Height asked for only because nothing is taken off for a
  // frame.
  EXPECT_EQ(Form->ClientWidth(), 300);  // no window manager here: no frame
  EXPECT_EQ(Form->ClientHeight(), 200);
}

struct WindowCase {
  const char* Name;
  Uint32 SDLEvent;
  LayerEvent::Kind Kind;
};

void PrintTo(const WindowCase& C, std::ostream* Out) { *Out << C.Name; }

class SDLWindowEventTest : public SDLBackendTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SDLWindowEventTest, EachWindowEventIsTheLayersOwnForTheForm) {
  const LayerEvent Out = WindowEvent(GetParam().SDLEvent);
  EXPECT_EQ(Out.What, GetParam().Kind);
  // The form is found by the window ID in the event, and this holds even for a kind the layer does
  // not act on, such as Moved.
  EXPECT_EQ(Out.Form, Form);
}

using Kind = LayerEvent::Kind;
// Several SDL events share one kind: both size events become Resized, and Maximized counts as
// Restored because either way the window is no longer minimised.
INSTANTIATE_TEST_SUITE_P(
    Events, SDLWindowEventTest,
    ::testing::Values(WindowCase{"Exposed", SDL_EVENT_WINDOW_EXPOSED, Kind::Paint},
                      WindowCase{"Resized", SDL_EVENT_WINDOW_RESIZED, Kind::Resized},
                      WindowCase{"PixelSizeChanged", SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, Kind::Resized},
                      WindowCase{"FocusGained", SDL_EVENT_WINDOW_FOCUS_GAINED, Kind::FocusGained},
                      WindowCase{"FocusLost", SDL_EVENT_WINDOW_FOCUS_LOST, Kind::FocusLost},
                      WindowCase{"Minimized", SDL_EVENT_WINDOW_MINIMIZED, Kind::Minimized},
                      WindowCase{"Restored", SDL_EVENT_WINDOW_RESTORED, Kind::Restored},
                      WindowCase{"Maximized", SDL_EVENT_WINDOW_MAXIMIZED, Kind::Restored},
                      WindowCase{"Close", SDL_EVENT_WINDOW_CLOSE_REQUESTED, Kind::CloseRequest},
                      WindowCase{"Moved", SDL_EVENT_WINDOW_MOVED, Kind::Other}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SDLBackendTest, QuitIsARequestAndAnotherWindowsEventsAreNoForms) {
  SDL_Event Quit{};
  Quit.type = SDL_EVENT_QUIT;
  EXPECT_EQ(Translated(Quit).What, Kind::Quit);
  SDL_Event Stray{};
  Stray.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
  // An ID other than the form's own: the event keeps its type, yet must come out as Other with no
  // form, not as a request to close this one.
  Stray.window.windowID = WindowID() + 100;
  const LayerEvent Out = Translated(Stray);
  EXPECT_EQ(Out.What, Kind::Other);
  EXPECT_EQ(Out.Form, nullptr);
}

TEST_F(SDLBackendTest, SizeNoticesCarryNoSizeTheClientAreaIsTheWindowsOwn) {
  // As another program may send them.
  EXPECT_EQ(WindowEvent(SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 0, 0).What, Kind::Resized);
  // Neither 0 by 0 nor 65535 by 65535 may reach the form, whose client area must still read 300 by
  // 200.
  EXPECT_EQ(WindowEvent(SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED, 65535, 65535).What, Kind::Resized);
  EXPECT_EQ(Form->ClientWidth(), 300);
  EXPECT_EQ(Form->ClientHeight(), 200);
  // No event is polled between this call and the checks, so the new size has to show without
  // waiting for a Resized event to be handled.
  SDL_SetWindowSize(Window(), 123, 45);
  EXPECT_EQ(Form->ClientWidth(), 123);
  EXPECT_EQ(Form->ClientHeight(), 45);
}

TEST_F(SDLBackendTest, KeyDownsAreVirtualKeysWithTheirModifiersAndReleasesAreNothing) {
  struct Row {
    Uint32 Type;
    SDL_Keycode Code;
    SDL_Keymod Modifiers;
    bool Repeat;
    Kind What;
    std::uint16_t Key;
    std::uint8_t Shift;
  };
  // The expected masks are written as raw bits, since the layer's Shift is compared through its
  // Bits member. Left and right Shift both give the same bit.
  const std::uint8_t Shift = static_cast<std::uint8_t>(ShiftKey::Shift), Ctrl = static_cast<std::uint8_t>(ShiftKey::Ctrl);
  // SDL's code for the A key is the lower-case letter, 0x61, whereas the virtual key is the
  // capital, 0x41, so letters need converting too. The key-up row expects Key and Shift to stay 0
  // along with the kind Other.
  const std::vector<Row> Rows = {
      {SDL_EVENT_KEY_DOWN, SDLK_F2, SDL_KMOD_LSHIFT, false, Kind::KeyDown, VK_F2, Shift},
      {SDL_EVENT_KEY_DOWN, SDLK_F2, SDL_KMOD_LSHIFT, true, Kind::KeyDown, VK_F2, Shift},  // held: repeats are key-downs
      {SDL_EVENT_KEY_DOWN, SDLK_PAGEUP, 0, false, Kind::KeyDown, VK_PRIOR, 0},
      {SDL_EVENT_KEY_DOWN, SDLK_A, SDL_KMOD_LCTRL, false, Kind::KeyDown, 'A', Ctrl},
      {SDL_EVENT_KEY_DOWN, SDLK_ESCAPE, SDL_KMOD_RSHIFT, false, Kind::KeyDown, VK_ESCAPE, Shift},
      {SDL_EVENT_KEY_DOWN, SDLK_CLEAR, 0, false, Kind::KeyDown, 0x0C, 0},  // the keypad's 5 without NumLock
      {SDL_EVENT_KEY_UP, SDLK_F1, 0, false, Kind::Other, 0, 0},
  };
  for (const Row& R : Rows) {
    // The rows share one window and run in turn; Translated drains the queue before each, so no
    // row sees an event of the row before.
    const LayerEvent Out = Key(R.Type, R.Code, R.Modifiers, R.Repeat);
    EXPECT_EQ(Out.What, R.What) << SDL_GetKeyName(R.Code);
    EXPECT_EQ(Out.Key, R.Key) << SDL_GetKeyName(R.Code);
    EXPECT_EQ(Out.Shift.Bits, R.Shift) << SDL_GetKeyName(R.Code);
  }
}

}  // namespace
