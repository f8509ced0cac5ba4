// The request to renew the static parking at the next 15-second point of the run: scheduled
// by the window, the renewal countdown and the engine's time-shift clearing, served by the
// run's periodic jobs.
//
// Threads: any thread schedules; the worker thread serves and clears the flag.
#pragma once

#include <atomic>

namespace tlx {

extern std::atomic<bool> staticUpdateRequest;

// Disables the work controls, shows when the update comes (not logged) and sets
// staticUpdateRequest. Always true.
bool lf_scheduleStaticParkingUpdate();

}  // namespace tlx
