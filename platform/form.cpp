// SPDX-License-Identifier: MIT
// Forms: the stored properties go to the backend's window; the stage
// guards which events reach the handlers.
#include "platform/form.h"

#include "platform/guarded.h"
#include "platform/loop_observer.h"
#include "platform/window_system.h"

TForm::TForm(TComponent* Owner, const FormProperties& Properties)
    : TComponent(Owner), Native_(CreateNativeWindow(Properties, this)) {}

// OnDestroy has run already (NotifyDestroying, before the delete): by now
// the derived form whose methods handle it is gone.
TForm::~TForm() { DestroyNativeWindow(Native_); }

// The window system's own answer: a size notice another program sent, or
// one overtaken by a later resize, tells nothing here.
int TForm::ClientWidth() const { return NativeClientSize(Native_).Width; }

int TForm::ClientHeight() const { return NativeClientSize(Native_).Height; }

bool TForm::Active() const { return Stage_ == Stage::Created && Visible_ && Focused_ && !Minimized_; }

void TForm::Close() { CloseRequested_ = true; }

void TForm::NotifyCreated() {
  if (Stage_ != Stage::Constructed) return;
  Stage_ = Stage::Created;
  if (OnCreate) CallGuarded([&] { OnCreate(this); });
}

void TForm::Show() {
  ShowNativeWindow(Native_);
  Visible_ = true;
  Minimized_ = false;
  NotifyResized();
  NotifyPaint();
  ShownPainted_ = true;
}

void TForm::NotifyIdle() { ShownPainted_ = false; }

void TForm::NotifyResized() {
  const ClientSize Size = NativeClientSize(Native_);
  if (Size.Width == ResizedWidth_ && Size.Height == ResizedHeight_) return;
  ResizedWidth_ = Size.Width;
  ResizedHeight_ = Size.Height;
  ShownPainted_ = false;
  if (Stage_ == Stage::Created && OnResize) CallGuarded([&] { OnResize(this); });
}

void TForm::NotifyPaint() {
  if (ShownPainted_) return;
  if (Stage_ != Stage::Created || !Visible_ || !OnPaint) return;
  CallGuarded([&] { OnPaint(this); });
  TellLoopObserver(LoopStep::Paint);
}

void TForm::NotifyKeyDown(std::uint16_t Key, TShiftState Shift) {
  if (Stage_ == Stage::Created && OnKeyDown) CallGuarded([&] { OnKeyDown(this, Key, Shift); });
}

void TForm::NotifyFocus(bool Focused) { Focused_ = Focused; }

void TForm::NotifyMinimized(bool Minimized) { Minimized_ = Minimized; }

bool TForm::TakeCloseRequest() {
  const bool Requested = CloseRequested_;
  CloseRequested_ = false;
  return Requested;
}

void TForm::NotifyDestroying() {
  if (Stage_ == Stage::Destroyed) return;
  const bool WasCreated = Stage_ == Stage::Created;
  HideNativeWindow(Native_);
  Visible_ = false;
  Stage_ = Stage::Destroyed;
  if (WasCreated && OnDestroy) CallGuarded([&] { OnDestroy(this); });
}
