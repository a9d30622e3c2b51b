// SPDX-License-Identifier: MIT
// The fake backend's windows: records of what the window system would
// have, shown with the expose a real one sends, resized by the script.
#include "platform/fake/fake_internal.h"

void KeepEndRequests(const std::string&) {}

WindowSystemStart OpenWindowSystem(const std::string&) {
  WindowSystemStart Start;
  Start.Started = true;
  return Start;
}

void CloseWindowSystem() {}

// No frame: the client area is the stored outer size.
NativeWindow* CreateNativeWindow(const FormProperties& Properties, TForm* Form) {
  auto* Native = new NativeWindow;
  Native->Form = Form;
  Native->State.Properties = Properties;
  Native->State.ClientWidth = Properties.Width;
  Native->State.ClientHeight = Properties.Height;
  Native->DC.Window = Native;
  return Native;
}

void DestroyNativeWindow(NativeWindow* Native) {
  ForgetEventsOf(Native->Form);
  delete Native;
}

void ShowNativeWindow(NativeWindow* Native) {
  Native->State.Shown = true;
  FakeNotify(*Native->Form, FakeNotice::Paint);
}

void HideNativeWindow(NativeWindow* Native) { Native->State.Shown = false; }

ClientSize NativeClientSize(const NativeWindow* Native) {
  return {.Width = Native->State.ClientWidth, .Height = Native->State.ClientHeight};
}

// No box: the text goes to standard error.
bool ShowNativeMessageBox(const std::string&, const std::string&) { return false; }

void FakeResize(const TForm& Form, int Width, int Height) {
  Form.Handle()->State.ClientWidth = Width;
  Form.Handle()->State.ClientHeight = Height;
  FakeNotify(Form, FakeNotice::Resized);
}

FakeWindowState FakeWindowOf(const TForm& Form) { return Form.Handle()->State; }
