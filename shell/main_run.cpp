// The main run up to the main loop.
#include "shell/main_run.h"

#include <gsl/gsl>

#include <cmath>

#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/traffic_time.h"
#include "engine/aircraft.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "liveries/livery_indexes.h"
#include "platform/gui/window.h"
#include "shell/auto_range.h"
#include "shell/run_clock.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "simlink/sim_client.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user.h"
#include "traffic/reader_control.h"
#include "traffic/session.h"
#include "traffic/traffic_loop.h"
#include "traffic/traffic_reader.h"

namespace tlx {
namespace {

using std::chrono::milliseconds;

// With readyPoll this gives each ready wait about 3 seconds, plus the time its step between polls
// takes.
constexpr int32_t readyTries = 10;
constexpr milliseconds readyPoll{300};
constexpr int32_t firstTrafficTries = 150;
constexpr milliseconds shortPoll{100};

void lf_repaintStatus() { gf_mainWindow().invalidate(statusBlockRect, false); }

bool lf_userPositionKnown() { return gf_isKnownPosition(userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg); }

// Copies the user's position and sleeps until the pause after the copy has passed.
void lf_copyUserPosition(milliseconds pause) {
  // The pause counts from before the request, so its duration is included: a request of 120 ms
  // with a pause of 500 ms leaves 380 ms of sleep.
  const RunTime copied = gf_runNow();
  userPositionCopy = gf_requestUserPosition();
  gf_runSleepUntil(copied + pause);
}

// Both ready waits of the log-in and the Weather Reader: a few polls, no error when in vain.
template <typename Ready, typename Between>
void lf_pollUntil(Ready ready, Between between) {
  // Readiness is tested before the first sleep, so a condition that already holds costs no time.
  // The caller is not told how the wait ended and must ask gf_runGoesOn itself.
  for (int32_t i = 0; i < readyTries && !ready() && gf_runGoesOn(); ++i) {
    gf_runSleep(readyPoll);
    between();
  }
}

}  // namespace

// Built from the last copy of the position without asking the simulator, so it is as old as that
// copy.
UserSituation gf_runUserSituation() {
  UserSituation user;
  user.position = GeoPoint{userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg};
  user.onGround = userOnGround;
  user.heightAboveGroundFt = userPositionCopy.altAboveGroundFt;
  return user;
}

bool gf_waitForSimAndUserAircraft() {
  while (!runState.simRunning || runState.simConnectError) {
    gf_runSleep(shortPoll);
    if (!gf_runGoesOn()) return false;
  }
  gf_requestUserOnGroundEverySecond();
  // Both answers are needed: the on-ground state comes from the request made every second above,
  // the position from the polls in this loop.
  while (!(userOnGroundKnown && lf_userPositionKnown())) {
    lf_copyUserPosition(milliseconds(500));
    if (!gf_runGoesOn()) return false;
  }
  gf_requestUserTitleAndModel();
  while (!lf_userPositionKnown() && gf_runGoesOn()) lf_copyUserPosition(milliseconds(200));
  return gf_runGoesOn();
}

void gf_waitForFirstTraffic() {
  // Rounded to whole units, so a data time below 0.5 still counts as no traffic.
  const auto dataTime = [] { return gsl::narrow<int64_t>(std::round(gf_trafficDataTime())); };
  for (int32_t i = 0; i < firstTrafficTries && dataTime() == 0 && gf_runGoesOn(); ++i) gf_runSleep(shortPoll);
  // Finding none is not an error: the run goes on, and gf_waitForFirstData decides whether the
  // reader works.
  if (dataTime() == 0) gf_logLine("No traffic in this region?");
}

bool gf_waitForFirstData() {
  const RunTime start = gf_runNow();
  while (!trafficReader.firstData) {
    // A stop is no reader failure, so the result is true and no error is requested. The caller has
    // to check gf_runGoesOn afterwards, as gf_runSimulation does.
    if (!gf_runGoesOn()) return true;
    gf_runSleep(shortPoll);
    if (gf_runNow() - start > firstDataLimit) {
      gf_logLine("TrafficReader receiving timed out after 10 seconds?");
      // READER_ERROR is one of the reasons after which the closing down restarts the run.
      gf_requestStop(ExitReason::READER_ERROR, 15);
      return false;
    }
  }
  return true;
}

void gf_runSimulation() {
  displayState.loggedIn.set(false);
  simConnected = false;
  lf_repaintStatus();
  // All three reservations come before the SimClient thread starts, so that none of them runs
  // beside it.
  gf_reserveEngineContainers();
  gf_reserveMatcherVectors();
  gf_reserveSimConnectQueues();
  lf_repaintStatus();
  gf_startSimClientThread();
  if (!gf_waitForSimAndUserAircraft()) return;
  // A waiting request is served first. Only when there was none, and AUTO_RANGE is on, is the
  // range computed here.
  if (!gf_serveAutoRangeRequest() && AUTO_RANGE.current) gf_computeAutoRange();
  if (!gf_runGoesOn()) return;
  displayState.serviceIdle.set(false);
  lf_repaintStatus();
  if (!gf_runGoesOn()) return;
  // The engine stays off through the log-in and the reader starts; gf_mainLoop switches it on.
  gf_setEngineRunning(false);
  gf_updateQueryBox();
  gf_authenticater();
  displayState.trafficLamp.set(Lamp::Waiting);
  displayState.weatherLamp.set(Lamp::Waiting);
  gf_enableTimeShiftControls(true);
  // An empty GUID after the last poll does not end the run; the Weather Reader is started all the
  // same.
  lf_pollUntil([] { return !trafficReader.GUID.empty(); }, [] {});
  if (!gf_runGoesOn()) return;
  gf_startWeatherReader();
  // A QNH of 0 stands for no weather yet. Re-read requests are handled between the polls, so that
  // one made during the wait is not left until the main loop.
  lf_pollUntil([] { return displayState.qnh.get() != 0; }, [] { gf_handleReReadRequest(); });
  if (!gf_runGoesOn()) return;
  gf_startTrafficReader();
  gf_runSleep(readyPoll);
  // Gives the Traffic Reader the user's place before the wait for traffic; from then on the main
  // loop renews it with its fifteen-second jobs.
  trafficReader.queryPosition.set(GeoPoint{userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg});
  gf_waitForFirstTraffic();
  gf_updateTimeOfWeek();
  if (!gf_waitForFirstData() || !gf_runGoesOn()) return;
  gf_mainLoop();
}

}  // namespace tlx
