// The run control's clock, replaceable by tests.
#include "shell/run_clock.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/run_state.h"
#include "shell/run_clock_hooks.h"

namespace tlx {
namespace {

// Waits of the run control are measured against one clock that can be replaced as a whole or in
// part. A wait fixes its end as a clock time and sleeps towards it in pieces, so a stop request is
// noticed between two pieces.
RunClock installedClock;

}  // namespace

void gf_setRunClock(RunClock clock) { installedClock = std::move(clock); }

RunTime gf_runNow() { return installedClock.now ? installedClock.now() : std::chrono::steady_clock::now(); }

void gf_runSleep(std::chrono::milliseconds duration) {
  if (installedClock.sleep) {
    installedClock.sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void gf_runSleepUntil(RunTime time) {
  using std::chrono::milliseconds;
  while (true) {
    const RunTime now = gf_runNow();
    if (now >= time) return;
    const auto left = std::chrono::duration_cast<milliseconds>(time - now);
    // A rest under 1 ms truncates to 0; sleeping 1 ms instead keeps the loop from spinning and
    // moves on a test clock that advances only by sleeping.
    gf_runSleep(left.count() > 0 ? left : milliseconds(1));
  }
}

bool gf_runGoesOn() { return !gf_stopRequested() && !gf_userClosed(); }

bool gf_runWaitUnlessStopped(std::chrono::milliseconds duration, std::chrono::milliseconds step) {
  const RunTime end = gf_runNow() + duration;
  while (gf_runGoesOn()) {
    const RunTime now = gf_runNow();
    if (now >= end) return true;
    gf_runSleepUntil(std::min(end, now + step));
  }
  return false;
}

}  // namespace tlx
