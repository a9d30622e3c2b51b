// SPDX-License-Identifier: MIT
// A top-level window with its stored properties and its events. The window
// exists, hidden, from construction on; events reach the handlers that the
// form's description wires, only between creation and destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/form_properties.h"
#include "platform/keys.h"
#include "platform/object.h"

using NotifyEvent = std::function<void(TObject* Sender)>;
using KeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

// A form's description: its properties and which methods handle its events.
template <class T>
struct FormDescription {
  FormProperties Properties;
  void (T::*OnCreate)(TObject*) = nullptr;
  void (T::*OnDestroy)(TObject*) = nullptr;
  void (T::*OnKeyDown)(TObject*, std::uint16_t&, TShiftState) = nullptr;
  void (T::*OnPaint)(TObject*) = nullptr;
  void (T::*OnResize)(TObject*) = nullptr;
};

class TForm : public TComponent {
 public:
  // Applies the description; Self is the derived form whose methods it wires.
  template <class T>
  TForm(TComponent* Owner, const FormDescription<T>& Description, T* Self) : TForm(Owner, Description.Properties) {
    auto Bind = [Self](void (T::*Method)(TObject*)) -> NotifyEvent {
      if (Method == nullptr) return {};
      return [Self, Method](TObject* Sender) { (Self->*Method)(Sender); };
    };
    OnCreate = Bind(Description.OnCreate);
    OnDestroy = Bind(Description.OnDestroy);
    OnPaint = Bind(Description.OnPaint);
    OnResize = Bind(Description.OnResize);
    if (Description.OnKeyDown != nullptr)
      OnKeyDown = [Self, Method = Description.OnKeyDown](TObject* Sender, std::uint16_t& Key, TShiftState Shift) {
        (Self->*Method)(Sender, Key, Shift);
      };
  }
  TForm(TComponent* Owner, const FormProperties& Properties);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  WindowHandle Handle() const { return Native_; }
  // The client area in pixels, as the window system has it now.
  int ClientWidth() const;
  int ClientHeight() const;
  // The form is the active window: shown, not minimised, with the focus.
  bool Active() const;
  // Asks the form to close. The application acts on the request once the
  // event being handled is done: closing the main form ends the application.
  void Close();
  bool CloseRequested() const { return CloseRequested_; }

  NotifyEvent OnCreate;
  NotifyEvent OnDestroy;
  KeyEvent OnKeyDown;
  NotifyEvent OnPaint;
  NotifyEvent OnResize;

  // What the application and its loop tell the form. Handlers run only
  // between creation and destruction.

  // Raises OnCreate, once, at the end of construction.
  void NotifyCreated();
  // Shows the window, then raises the first resize and paint: the window
  // system the form was written for sends both when a window first shows.
  // The paint notice the backend sends for the window just shown is the
  // same first paint: until the loop first goes idle, paint notices raise
  // nothing more unless the size has changed since.
  void Show();
  // The loop has gone idle: later paint notices are the window system's.
  void NotifyIdle();
  // The window may have a new size: raises OnResize when its client area
  // differs from the one the last OnResize saw.
  void NotifyResized();
  void NotifyPaint();
  void NotifyKeyDown(std::uint16_t Key, TShiftState Shift);
  void NotifyFocus(bool Focused);
  void NotifyMinimized(bool Minimized);
  // True once for each Close: the request is handed over, and cleared.
  bool TakeCloseRequest();
  // Hides the window and raises OnDestroy; called before the form is
  // deleted, while the whole form still exists.
  void NotifyDestroying();

 private:
  NativeWindow* Native_;
  enum class Stage { Constructed, Created, Destroyed } Stage_ = Stage::Constructed;
  bool Visible_ = false;
  bool Focused_ = false;
  bool Minimized_ = false;
  bool CloseRequested_ = false;
  bool ShownPainted_ = false;  // the first paint raised, with no idle or new size since
  int ResizedWidth_ = -1;
  int ResizedHeight_ = -1;
};
