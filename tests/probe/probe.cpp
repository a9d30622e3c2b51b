// SPDX-License-Identifier: MIT
// The viewer as the end-to-end tests run it: the program's own entry
// (app/main.cpp) and code, with an observer of the loop installed from
// before main (platform/loop_observer.h) that reports what the viewer does.
// After every buffer swap, every paint and every time the loop goes to wait
// for the next message, it writes one line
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
#include "platform/loop_observer.h"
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

void Observe(LoopStep Step) {
  switch (Step) {
    case LoopStep::Paint: Tell("paint"); break;
    case LoopStep::Swap:
      ++Frames;
      Tell("swap");
      break;
    case LoopStep::Wait: Tell("wait"); break;
  }
}

const bool Installed = (ObserveLoop(&Observe), true);

}  // namespace
