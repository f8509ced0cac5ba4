// The clock and the sleep of the run control: the steady clock and real sleeps in the
// program, a test clock in tests, so that waits of seconds or minutes pass at once.
//
// Call order: tests install their clock (shell/run_clock_hooks.h) before a run step and
// remove it afterwards. Threads: the worker thread uses it; install while no run runs.
#pragma once

#include <chrono>

namespace tlx {

using RunTime = std::chrono::steady_clock::time_point;

RunTime gf_runNow();
void gf_runSleep(std::chrono::milliseconds duration);
// Short sleeps until the clock reaches the time; nothing when it has passed.
void gf_runSleepUntil(RunTime time);

// Sleeps the duration in steps of at most step; false as soon as a stop is requested or
// the window closed (also before the first step), true when the whole time passed.
bool gf_runWaitUnlessStopped(std::chrono::milliseconds duration,
                             std::chrono::milliseconds step = std::chrono::milliseconds(100));

// True while neither a stop is requested nor the window closed.
bool gf_runGoesOn();

}  // namespace tlx
