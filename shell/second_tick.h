// The once-per-simulator-second work of the main loop (the second tick) and the jobs of
// every 15th second (the periodic jobs), with the window's requests they serve.
//
// Call order: the main loop calls gf_secondTick for each simulator second and, when the
// counter is then a multiple of 15, gf_handleReReadRequest and gf_periodicJobs.
// Threads: everything runs on the worker thread between two engine ticks. The window sets
// the request flags (atomic) on the GUI thread; each is cleared here once served.
#pragma once

#include <atomic>

namespace tlx {

// Requests of the window, served by the second tick (re-read: every 15 s).
extern std::atomic<bool> flushStaticRequest;
extern std::atomic<bool> reReadRequest;
extern std::atomic<bool> callsignListRequest;
extern std::atomic<bool> objectIdLookupRequest;
extern std::atomic<bool> blockChangedRequest;
extern std::atomic<bool> parkTrafficOnlyPending;  // the next update refreshes all parked traffic

// The first half of a static-parking update (parked traffic asked for) has been started.
extern std::atomic<bool> staticUpdateRunning;

// Set by the first reduced pass while the simulator does not run; the next second tick
// clears it.
extern std::atomic<bool> notFlyingSince;

// The time-of-week word of the traffic time, stored in the run state.
void gf_updateTimeOfWeek();

void gf_secondTick();
void gf_periodicJobs();
void gf_handleReReadRequest();

// The run reset: every request and flag of the second tick cleared.
void gf_resetSecondTickState();

}  // namespace tlx
