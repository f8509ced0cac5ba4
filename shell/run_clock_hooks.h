// Tests' clock and sleep for the run control (shell/run_clock.h), so that waits of seconds
// or minutes pass at once.
//
// Call order: a test installs its clock before a run step and removes it (empty clock)
// afterwards. Threads: install while no run runs.
#pragma once

#include <chrono>
#include <functional>

#include "shell/run_clock.h"

namespace tlx {

struct RunClock {
  std::function<RunTime()> now;                          // empty: the steady clock
  std::function<void(std::chrono::milliseconds)> sleep;  // empty: a real sleep
};

void gf_setRunClock(RunClock clock);

}  // namespace tlx
