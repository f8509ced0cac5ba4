// The main loop: the engine tick every 10 ms, the second tick on every simulator second,
// and the reduced passes while the simulator does not run.
#include <fmt/format.h>

#include <mutex>

#include "core/clock_text.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "engine/aircraft_removal.h"
#include "engine/park_airport.h"
#include "engine/parking_cycle.h"
#include "engine/tick.h"
#include "engine/sim_events.h"
#include "engine/traffic_mailbox.h"
#include "engine/traffic_rules.h"
#include "platform/gui/window.h"
#include "shell/auto_range.h"
#include "shell/main_run.h"
#include "shell/run_clock.h"
#include "shell/second_tick.h"
#include "shell/window_painting.h"
#include "simlink/sim_queues.h"
#include "traffic/traffic_loop.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx {
namespace {

constexpr int32_t notFlyingPasses = 100;  // about one second of reduced passes

// Kept between passes, as each call of gf_notFlyingPass counts only one step. The first pass of a
// period without flight sets it back to the full count.
int32_t notFlyingCountdown = notFlyingPasses;

void lf_copyQueryPosition() {
  trafficReader.queryPosition.set(GeoPoint{userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg});
}

void lf_runSecondJobs(int32_t n) {
  const SecondJobs jobs = gf_secondJobsFor(n);
  if (jobs.fifteenSecondJobs) {
    gf_updateServiceLamps();
    lf_copyQueryPosition();
    gf_updateQueryBox();
    if (!gf_activeParkAirport()->reservedStand.empty()) gf_removeAtReservedStand();
    gf_handleReReadRequest();
    if (runState.secondCounter % 15 == 0) gf_periodicJobs();
    return;
  }
  // A cycle that falls due while a static update is running is dropped, not queued; the next
  // chance is the next multiple of 16.
  if (jobs.parkingCycle && !staticUpdateRunning) gf_staticParkingCycle(false, gf_runUserSituation());
  if (jobs.staticTwins) gf_removeStaticTwinsOfLive();
}

}  // namespace

// Multiples of 15 win and shut out the other two jobs: 240 is also a multiple of 16 but gives only
// the fifteen-second jobs. 16 gives the parking cycle, 61 the static twins, and 976, which is 16
// times 61, both.
SecondJobs gf_secondJobsFor(int32_t n) {
  SecondJobs jobs;
  if (n % 15 == 0) {
    jobs.fifteenSecondJobs = true;
    return jobs;
  }
  jobs.parkingCycle = n % 16 == 0;
  jobs.staticTwins = n % 61 == 0;
  return jobs;
}

void gf_notFlyingPass() {
  // Stopping the engine, clearing the pose lists and logging happen once per period, on its first
  // pass.
  if (!notFlyingSince) {
    gf_setEngineRunning(false);
    notFlyingSince = true;
    notFlyingCountdown = notFlyingPasses;
    gf_clearPoseLists();
    gf_logLine("{} Flight not running", gf_nowClockText());
  }
  // Runs on every pass, unlike the jobs below, so that messages from the simulator are still taken
  // while it does not fly.
  gf_processSimMessages();
  if (--notFlyingCountdown > 0) return;
  gf_handleReReadRequest();
  gf_serveAutoRangeRequest();
  gf_updateQueryBox();
  notFlyingCountdown = notFlyingPasses;
  gf_updateTrafficCounts();
  gf_updateTimeOfWeek();
}

bool gf_mainLoopPass() {
  if (!runState.simRunning || runState.simConnectError) {
    gf_notFlyingPass();
    return gf_runGoesOn();
  }
  lf_handleAddingStack();
  bool second = true;
  // Takes the flag and clears it in one atomic step. A second raised after that stays set for a
  // later pass instead of being lost, as it could be with a separate read and write.
  if (!runState.secondTick.compare_exchange_strong(second, false)) return gf_runGoesOn();
  gf_secondTick();
  // The second tick may have ended the run; its jobs are then left out.
  if (!gf_runGoesOn()) return false;
  lf_runSecondJobs(runState.secondCounter);
  return gf_runGoesOn();
}

void gf_mainLoop() {
  gf_staticParkingCycle(true, gf_runUserSituation());
  gf_updateServiceLamps();
  runState.secondCounter = 0;
  const RunTime start = gf_runNow();
  gf_updateTimeOfWeek();
  gf_setEngineRunning(true);
  RunTime deadline = start + mainLoopPeriod;
  gf_fillCallsignObjectIdCombo();
  gf_mainWindow().enableControl(callsignListButton.controlId, true);
  // The timer resolution of the system needs no raising here: sleeps are fine-grained.
  while (gf_mainLoopPass()) {
    // The deadline moves in fixed 10 ms steps, so late passes are made up without sleeping. If the
    // first pass takes 25 ms, the deadlines at 10 and 20 ms have gone by, and the loop sleeps
    // again only towards 30 ms.
    if (deadline - gf_runNow() >= std::chrono::milliseconds(1)) gf_runSleepUntil(deadline);
    // A waiting second drops the backlog: the schedule starts afresh from now, with the next
    // deadline 10 ms ahead.
    if (runState.secondTick) deadline = gf_runNow();
    deadline += mainLoopPeriod;
  }
}

}  // namespace tlx
