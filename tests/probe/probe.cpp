// SPDX-License-Identifier: MIT
// The viewer as the end-to-end tests run it: the program's own entry
// (app/main.cpp) and code, with a GL binding in force from before main that
// reports what the viewer does. After every buffer swap, every paint and
// every time the loop goes to wait for the next message, it writes one line
// to the report the tests opened for it (probe_report.h):
//
//   swap frame=12 shape=0 light=0 angle=3.000,0.000 spin=0.250,0.000
//        depth=-5.000 pulse=0.0000 sweep=0,0,0,1 client=640x480 active=1
//
// all on one line: the event, the number of frames swapped so far, and the
// scene's state as the frame or paint left it. Without a report it is the
// viewer and nothing more.
#include <cstdio>

#include "app/GLmain.h"
#include "platform/application.h"
#include "platform/gl_binding.h"
#include "platform/lasting.h"
#include "scene/scene_state.h"
#include "probe_report.h"

namespace {

std::FILE* const Report = OpenProbeReport();
long Frames = 0;

void Tell(const char* Event) {
  if (Report == nullptr || FormMain == nullptr) return;
  std::fprintf(Report,
               "%s frame=%ld shape=%u light=%d angle=%.3f,%.3f spin=%.3f,%.3f depth=%.3f pulse=%.4f "
               "sweep=%d,%d,%d,%d client=%dx%d active=%d\n",
               Event, Frames, Scene.ShapeIndex, Scene.LightEnabled, static_cast<double>(Scene.AngleX),
               static_cast<double>(Scene.AngleY), static_cast<double>(Scene.SpinX), static_cast<double>(Scene.SpinY),
               static_cast<double>(Scene.ViewDepth), static_cast<double>(Scene.PulsePhase), Scene.SweepStart,
               Scene.SweepEnd, Scene.SweepStartStep, Scene.SweepEndStep, FormMain->ClientWidth(),
               FormMain->ClientHeight(), FormMain->Active() ? 1 : 0);
  std::fflush(Report);
}

class ProbeBinding : public GLBinding {
 public:
  // The main form asks for its window's device context as it is created:
  // by then its paint handler and the application's idle handler are set,
  // and the probe wraps them.
  DeviceContextHandle GetDC(WindowHandle Window) override {
    if (!Wrapped && FormMain != nullptr) {
      Wrapped = true;
      FormMain->OnPaint = [Paint = FormMain->OnPaint](TObject* Sender) {
        if (Paint) Paint(Sender);
        Tell("paint");
      };
      Application->OnIdle = [Idle = Application->OnIdle](TObject* Sender, bool& Done) {
        if (Idle) Idle(Sender, Done);
        if (Done) Tell("wait");
      };
    }
    return GLBinding::GetDC(Window);
  }
  bool SwapBuffers(DeviceContextHandle DC) override {
    const bool Swapped = GLBinding::SwapBuffers(DC);
    ++Frames;
    Tell("swap");
    return Swapped;
  }

 private:
  bool Wrapped = false;
};

// Made as the real binding is: the out-of-memory case fails the heap
// from the process's start.
Lasting<ProbeBinding> Made;
ProbeBinding& Probe = Made.Object;
const bool Installed = (InstallGLBinding(&Probe), true);

}  // namespace
