// SPDX-License-Identifier: MIT
// The application loop: the idle event and its done flag, the order of the
// first notices, focus and activity, closing, and exceptions in handlers.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.h"
#include "platform/message.h"
#include "tests/app_fixture.h"

namespace {

// Runs the application loop against the fake backend and checks what the form's handlers saw. Each
// test creates a form, puts its script into the idle handler and calls Run, which returns once the
// script, a close or quit notice, or the watchdog ends the loop. The handlers write to the records
// below, and the tests compare these with the expected order after Run.
const FormProperties TestWindow = {.Left = 10, .Top = 20, .Width = 300, .Height = 200, .Caption = "", .Sizeable = true};

// What the recording form saw; it outlives the form, which the loop destroys.
std::vector<std::string> Log;
// Keys and Shifts grow together: the entries at one index belong to the same key press.
std::vector<std::uint16_t> Keys;
std::vector<TShiftState> Shifts;

// A form that writes down which of its events came, in order.
class TRecordingForm : public TForm {
 public:
  // The records are shared by the tests, so a new form empties them. This happens after the base
  // constructor has run, so anything logged from inside that would be lost; "create" has to come
  // later.
  explicit TRecordingForm(TComponent* Owner) : TForm(Owner, Description(), this) {
    Log.clear();
    Keys.clear();
    Shifts.clear();
  }

  void FormCreate(TObject*) { Log.push_back("create"); }
  void FormDestroy(TObject*) { Log.push_back("destroy"); }
  void FormPaint(TObject*) { Log.push_back("paint"); }
  void FormResize(TObject*) {
    Log.push_back("resize " + std::to_string(ClientWidth()) + "x" + std::to_string(ClientHeight()));
  }
  void FormKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
    Keys.push_back(Key);
    Shifts.push_back(Shift);
  }

 private:
  // The base constructor calls this before the form itself is built, so it must be static and
  // touch no member of the form. The one description is made at first use and stays valid for
  // later forms.
  static const FormDescription<TRecordingForm>& Description() {
    static const FormDescription<TRecordingForm> D = {
        .Properties = TestWindow,
        .OnCreate = &TRecordingForm::FormCreate,
        .OnDestroy = &TRecordingForm::FormDestroy,
        .OnKeyDown = &TRecordingForm::FormKeyDown,
        .OnPaint = &TRecordingForm::FormPaint,
        .OnResize = &TRecordingForm::FormResize,
    };
    return D;
  }
};

// Ends a loop that would otherwise block for ever, so that a fault fails
// the test instead of hanging it.
class Watchdog {
 public:
  // The wait returns false only if the time ran out with Stop_ still unset, so an early stop or a
  // spurious wakeup does not count as firing. Fired is set before the quit is sent, so a test
  // whose loop was ended by it finds the flag set.
  explicit Watchdog(std::chrono::milliseconds After) : Thread_([this, After] {
    std::unique_lock<std::mutex> Lock(Mutex_);
    if (!Ended_.wait_for(Lock, After, [this] { return Stop_; })) {
      Fired = true;
      FakeQuit();
    }
  }) {}
  ~Watchdog() {
    {
      // The lock must be released before the join: the thread needs the mutex to come out of its
      // wait, and joining with it held would deadlock.
      const std::lock_guard<std::mutex> Lock(Mutex_);
      Stop_ = true;
    }
    Ended_.notify_all();
    Thread_.join();
  }
  std::atomic<bool> Fired{false};

 private:
  std::mutex Mutex_;
  std::condition_variable Ended_;
  bool Stop_ = false;
  std::thread Thread_;  // last: it uses the members above from its start
};

using PlatformLoopTest = AppTest;

TEST_F(PlatformLoopTest, CreateThenFirstResizeThenFirstPaintThenIdle) {
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  EXPECT_EQ(Application->MainForm(), Form);
  EXPECT_EQ(Log, (std::vector<std::string>{"create"}));  // before the window shows
  int Idles = 0;
  Application->OnIdle = [&](TObject* Sender, bool& Done) {
    EXPECT_EQ(Sender, Application);
    EXPECT_TRUE(Done);
    Log.push_back("idle");
    // Done arrives true on every call, so it has to be cleared each time to get the next idle
    // without a message.
    Done = false;
    if (++Idles == 3) Application->Terminate();
  };
  Watchdog Guard(std::chrono::seconds(5));
  Application->Run();
  // One paint: the backend's own notice for the window shown is the same.
  ASSERT_GE(Log.size(), 6u);
  // Only the first four entries have fixed places. Of what follows, the checks below pin just the
  // last entry and the number of idles.
  EXPECT_EQ(std::vector<std::string>(Log.begin(), Log.begin() + 4),
            (std::vector<std::string>{"create", "resize 300x200", "paint", "idle"}));
  EXPECT_EQ(Log.back(), "destroy");
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "idle"), 3);
  EXPECT_FALSE(Guard.Fired);
}

TEST_F(PlatformLoopTest, IdleLeftDoneWaitsForTheNextMessageAndNotDoneComesStraightBack) {
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  std::atomic<bool> Sent{false};
  std::atomic<bool> Waited{false};
  std::vector<bool> SeenSent;
  std::thread Sender;
  Application->OnIdle = [&](TObject*, bool& Done) {
    SeenSent.push_back(Sent);
    if (SeenSent.size() == 1) {
      // Done stays true: the loop must wait, and the message is sent once
      // it does.
      Sender = std::thread([&] {
        Waited = FakeAwaitLoopWaiting(std::chrono::seconds(5));
        // Sent must be set before the wake, or the second idle could run first and record false
        // although a message had come.
        Sent = true;
        FakeWake();
      });
      return;
    }
    Done = false;  // from now on no message comes: the loop must not wait
    // Calls 2 to 200 have to follow each other with no message between them; a single wait among
    // them would leave the loop to the watchdog.
    if (SeenSent.size() == 200) Application->Terminate();
  };
  // Longer than the sender's own limit, which ends a loop that never waits.
  Watchdog Guard(std::chrono::seconds(10));
  Application->Run();
  // The join comes before Waited is checked, so the sender has finished writing it.
  Sender.join();
  EXPECT_FALSE(Guard.Fired) << "the loop waited although the idle handler was not done";
  EXPECT_TRUE(Waited) << "the loop did not wait although the idle handler was done";
  ASSERT_EQ(SeenSent.size(), 200u);
  EXPECT_FALSE(SeenSent[0]);
  EXPECT_TRUE(SeenSent[1]) << "idle came again before any message arrived";
}

struct ActivityStep {
  FakeNotice Event;
  bool Active;
};

// A form is active while it has focus and is not minimised. Restoring brings activity back only if
// focus was kept: steps 3 to 5 end active, but in the last three focus goes while minimised, so
// Restored gives false.
TEST_F(PlatformLoopTest, ActiveFollowsFocusAndMinimising) {
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  const std::vector<ActivityStep> Steps = {
      {FakeNotice::FocusGained, true}, {FakeNotice::FocusLost, false}, {FakeNotice::FocusGained, true},
      {FakeNotice::Minimized, false},  {FakeNotice::Restored, true},   {FakeNotice::Minimized, false},
      {FakeNotice::FocusLost, false},  {FakeNotice::Restored, false},
  };
  std::vector<bool> Seen;
  std::size_t Next = 0;
  Application->OnIdle = [&](TObject*, bool& Done) {
    // Each idle first records the outcome of the notice sent by the one before, so the eight steps
    // take nine idles and the first records nothing.
    if (Next > 0) Seen.push_back(Form->Active());
    if (Next == Steps.size()) {
      Application->Terminate();
      return;
    }
    FakeNotify(*Form, Steps[Next++].Event);
    Done = false;
  };
  EXPECT_FALSE(Form->Active()) << "not shown yet";
  Watchdog Guard(std::chrono::seconds(5));
  Application->Run();
  ASSERT_EQ(Seen.size(), Steps.size());
  for (std::size_t I = 0; I < Steps.size(); ++I) EXPECT_EQ(Seen[I], Steps[I].Active) << "after step " << I;
}

class LoopEndTest : public PlatformLoopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoopEndTest, CloseBoxAndQuitEndTheLoopAndDestroyTheForm) {
  const bool CloseBox = GetParam();
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  // The handler never calls Terminate, so the notice alone has to end the loop.
  Application->OnIdle = [&](TObject*, bool&) {
    if (CloseBox) FakeNotify(*Form, FakeNotice::CloseRequest);
    else FakeQuit();
  };
  Watchdog Guard(std::chrono::seconds(5));
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  // Form now points to a destroyed object, so the checks go through Application and Log instead.
  EXPECT_EQ(Application->MainForm(), nullptr) << "the form outlived the loop";
  EXPECT_EQ(Log.back(), "destroy");
}

INSTANTIATE_TEST_SUITE_P(Ways, LoopEndTest, ::testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "CloseBox" : "Quit"; });

TEST_F(PlatformLoopTest, ExposureIsAPaintRequestAndOnlyRealSizeChangesAreResizes) {
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  int Round = 0;
  Application->OnIdle = [&](TObject*, bool& Done) {
    Done = false;
    switch (Round++) {
      case 0:
        // Drops the create, first resize and first paint, leaving only what the notices below
        // cause.
        Log.clear();
        FakeNotify(*Form, FakeNotice::Paint);
        FakeNotify(*Form, FakeNotice::Resized);  // same size: no notice
        break;
      case 1:
        // The size changes from 300x200 to 123x45, and the two calls together may log only one
        // resize and no paint.
        FakeResize(*Form, 123, 45);
        FakeNotify(*Form, FakeNotice::Resized);
        break;
      default:
        Application->Terminate();
    }
  };
  Watchdog Guard(std::chrono::seconds(5));
  Application->Run();
  EXPECT_EQ(Log, (std::vector<std::string>{"paint", "resize 123x45", "destroy"}));
}

TEST_F(PlatformLoopTest, AnExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  // Replaces the recording handler, so this key press does not reach Keys.
  Form->OnKeyDown = [](TObject*, std::uint16_t&, TShiftState) { throw std::runtime_error("key handler failed"); };
  int Idles = 0;
  Application->OnIdle = [&](TObject*, bool& Done) {
    ++Idles;
    // Cleared before the throw, so the flag is already false when the exception leaves the
    // handler.
    Done = false;
    if (Idles == 1) throw std::runtime_error("idle handler failed");
    if (Idles == 2) FakeKeyDown(*Form, VK_F1);
    // The key is sent in idle 2; reaching idle 5 shows that the loop outlived both exceptions.
    if (Idles == 5) Application->Terminate();
  };
  Watchdog Guard(std::chrono::seconds(5));
  Application->Run();
  EXPECT_EQ(Idles, 5);
  EXPECT_EQ(Messages, (std::vector<Message>{{ApplicationTitle(), "idle handler failed"},
                                            {ApplicationTitle(), "key handler failed"}}));
}

TEST_F(PlatformLoopTest, KeyDownsReachTheHandlerInOrderWithTheirModifiers) {
  TRecordingForm* Form = nullptr;
  Application->CreateForm(Form);
  const TShiftState Shift{static_cast<std::uint8_t>(ShiftKey::Shift)};
  const TShiftState Ctrl{static_cast<std::uint8_t>(ShiftKey::Ctrl)};
  FakeKeyDown(*Form, VK_F2, Shift);
  FakeKeyDown(*Form, VK_F2, Shift);
  FakeKeyDown(*Form, VK_PRIOR);
  FakeKeyDown(*Form, 'A', Ctrl);
  // The first idle ends the loop, so the four keys sent before Run must all be handled ahead of
  // it. The repeated F2 must arrive twice, not merged.
  Application->OnIdle = [&](TObject*, bool&) { Application->Terminate(); };
  Watchdog Guard(std::chrono::seconds(5));
  Application->Run();
  EXPECT_EQ(Keys, (std::vector<std::uint16_t>{VK_F2, VK_F2, VK_PRIOR, 'A'}));
  ASSERT_EQ(Shifts.size(), 4u);
  EXPECT_TRUE(Shifts[0].Contains(ShiftKey::Shift));
  // The third key was sent without modifiers, so Shift must not linger from the two before it.
  EXPECT_FALSE(Shifts[2].Contains(ShiftKey::Shift));
  EXPECT_TRUE(Shifts[3].Contains(ShiftKey::Ctrl));
}

}  // namespace
