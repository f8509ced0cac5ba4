// The end of every run: the simulator link and both readers stopped, the service session
// closed, the run's traces cleaned up, and then a restart after a countdown or the end of
// the program, by the exit reason.
//
// Call order: the worker's last step of every run is gf_closingDown; it posts StartRun (a
// restart) or EndProgram to the window (none in tests that give none). Threads: the worker thread; the
// SimClient and reader threads may still run (their stop flags are raised here).
#pragma once

#include <chrono>

#include "platform/gui/app_window.h"

namespace tlx {

// The time the closing down waits for the readers to stop.
inline constexpr std::chrono::seconds closingReaderLimit{30};

void gf_closingDown(AppWindow* window);

// Waits the restart delay with a countdown on the status line; false as soon as the window
// was closed (the program then ends instead).
bool gf_restartCountdown();

// The per-run state back to its first values before a restarted run: each folder's run
// reset (traffic, simulator link, engine, airports, core, shell), the readers and the link
// first.
void gf_resetRunState();

// TIME_SHIFT_DAYS, _HOURS and _MINS to 0, each saved.
void gf_resetTimeShiftCombos();

}  // namespace tlx
