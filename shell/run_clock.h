// The clock and the sleep of the run control: the steady clock and real sleeps in the
// program, a test clock in tests, so that waits of seconds or minutes pass at once.
//
// Call order: tests install their clock before a run step and remove it (empty clock)
// afterwards. Threads: the worker thread uses it; install while no run runs.
#pragma once

#include <chrono>
#include <functional>

namespace tlx {

using RunTime = std::chrono::steady_clock::time_point;

struct RunClock {
  std::function<RunTime()> now;                            // empty: the steady clock
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: a real sleep
};

void gf_setRunClock(RunClock clock);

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
