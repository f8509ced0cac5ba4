// The main run of a run: the containers, the SimClient thread, the waits for the simulator
// and the user's aircraft, the log-in, both readers with their first QNH and first traffic,
// and the main loop that drives the engine tick every 10 ms and the second tick on every
// simulator second.
//
// Call order: the worker calls gf_runSimulation after the start-up; it returns when the run
// is to end (early, without an error, when a wait ends on a stop). The steps are exposed
// for tests. Threads: the worker thread; the SimClient and reader threads run beside it.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/user_situation.h"

namespace tlx {

inline constexpr std::chrono::milliseconds mainLoopPeriod{10};
inline constexpr std::chrono::seconds firstDataLimit{10};

void gf_runSimulation();

// True when the simulator runs and the user's position is known; false on a stop or close.
bool gf_waitForSimAndUserAircraft();

// Up to 150 × 100 ms for the first live traffic; logs "No traffic in this region?" without.
void gf_waitForFirstTraffic();

// Up to 10 s for the Traffic Reader's first data; false (logged, READER ERROR with 15 s)
// when it did not come. Ends early, true, on a stop.
bool gf_waitForFirstData();

// What the main loop runs for a second counter n after a second tick.
struct SecondJobs {
  bool fifteenSecondJobs = false;  // lamps, query box, reserved stand, re-read, periodic jobs
  bool parkingCycle = false;       // when no static-parking work runs
  bool staticTwins = false;
  bool operator==(const SecondJobs&) const = default;
};
SecondJobs gf_secondJobsFor(int32_t n);

// The main loop until a stop or close, and one of its passes without the sleep: false when
// the loop is to end.
void gf_mainLoop();
bool gf_mainLoopPass();

// One reduced pass while the simulator does not run or its link failed.
void gf_notFlyingPass();

// The engine's copy of the user's position as the static parking takes it.
UserSituation gf_runUserSituation();

}  // namespace tlx
