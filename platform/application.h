// SPDX-License-Identifier: MIT
// The application object: initialises the window system, creates the forms
// it owns, and runs the message loop with its idle event.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/form.h"
#include "platform/object.h"

struct LayerEvent;

using IdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Opens the window system: whether it opened. Without a display it says
  // so on standard error, and the program ends with status 1.
  bool Initialize();

  // Makes a form owned by the application and stores it in Reference before
  // it is constructed; the first form made becomes the main form. The form
  // gets OnCreate at the end of its construction.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = static_cast<T*>(::operator new(sizeof(T)));
    T* Form = Reference;
    try {
      new (Form) T(this);
    } catch (...) {
      ::operator delete(Form);
      Reference = nullptr;
      throw;
    }
    Adopt(Form);
  }

  // Shows the main form and handles messages one at a time until the
  // application terminates; raises OnIdle whenever the queue is empty.
  void Run();

  // Ends the loop after the message being handled.
  void Terminate();
  bool Terminated() const { return Terminated_; }

  // The process's status once Run has returned: 1 when the display or the
  // window on it was lost, which ended the loop; else 0.
  int ExitStatus() const { return DisplayLost_ ? 1 : 0; }

  TForm* MainForm() const { return MainForm_; }

  // Shows an exception's message in an error box.
  void ShowException(const std::exception& E);

  IdleEvent OnIdle;

 private:
  void Adopt(TForm* Form);
  // Hands one of the window system's events to the form it is for.
  void Dispatch(const LayerEvent& Event);
  // Acts on the main form's close request: it ends the loop.
  void HonourCloseRequests();
  void DestroyForms();

  std::vector<TForm*> Forms_;
  TForm* MainForm_ = nullptr;
  bool Terminated_ = false;
  bool VideoStarted_ = false;
  bool DisplayLost_ = false;
};

extern TApplication* Application;

// From now on SIGTERM, SIGINT and SIGHUP close the main form as its close
// box does, wherever the program is; call first thing in main, before the
// command line is read.
void TakeEndRequests();
