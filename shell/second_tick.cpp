// The second tick and the periodic jobs.
#include "shell/second_tick.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "airports/stand_list.h"
#include "core/clock_text.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "core/status_line.h"
#include "core/traffic_time.h"
#include "engine/aircraft_removal.h"
#include "engine/births.h"
#include "engine/callsign_list.h"
#include "engine/initial_attitude.h"
#include "engine/park_airport.h"
#include "engine/parking_cycle.h"
#include "engine/parking_renewal.h"
#include "engine/removal.h"
#include "engine/seen_flights_hooks.h"
#include "engine/stand_search.h"
#include "engine/static_planner.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "engine/traffic_rules.h"
#include "liveries/matching_summary.h"
#include "platform/gui/window.h"
#include "platform/system/clock.h"
#include "shell/auto_range.h"
#include "shell/main_run.h"
#include "shell/time_shift.h"
#include "shell/window_painting.h"
#include "simlink/sim_user.h"
#include "simlink/sim_user_model.h"
#include "traffic/traffic_reader.h"

namespace tlx {

// Serves the window's requests and keeps the timed work of the main loop going between engine
// ticks. The window raises an atomic flag, and the worker takes it up at its next pass, so the
// aircraft lists are changed on the worker thread. The second tick refreshes time and counts, then
// handles duplicates, requests and collisions; the periodic jobs hang on the second counter that
// this tick advances. A static update spans two periodic passes, with its progress held in a flag
// between them.
std::atomic<bool> flushStaticRequest{false};
std::atomic<bool> reReadRequest{false};
std::atomic<bool> callsignListRequest{false};
std::atomic<bool> objectIdLookupRequest{false};
std::atomic<bool> blockChangedRequest{false};
std::atomic<bool> parkTrafficOnlyPending{false};
std::atomic<bool> staticUpdateRunning{false};
std::atomic<bool> notFlyingSince{false};

namespace {

// A hundredth of a millionth of a degree is about 1 mm of latitude, so a standing aircraft counts
// as unmoved.
constexpr double movedDegrees = 1e-8;

GeoPoint lastUserCheckPosition;

GeoPoint lf_userPoint() { return GeoPoint{userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg}; }
GeoPoint lf_posePoint(const LiveAircraft& live) { return GeoPoint{live.pose.latitude, live.pose.longitude}; }

bool lf_moved(const GeoPoint& from, const GeoPoint& to) {
  return std::abs(from.latitude - to.latitude) > movedDegrees ||
         std::abs(from.longitude - to.longitude) > movedDegrees;
}

// The simulator's clock sets the shift while SIM_TIME is on: only jumps of 30 s or more count.
void lf_followSimulatorClock() {
  if (!SIM_TIME.current) return;
  const int64_t simEpoch = simEpochSeconds.load();
  // The comparison is with the previous tick, so a clock advancing a second at a time changes
  // nothing. With the simulator 3 hours behind, 10800 / 60 gives a shift of 180 minutes; a
  // simulator ahead of real time gives 0. The cap is applied in 64 bits, before the cast, so that
  // a far-off date cannot overflow the 32-bit shift.
  if (std::llabs(simEpoch - lastSimEpoch.load()) >= 30) {
    const int64_t behind = gf_systemNowSeconds() - simEpoch;
    gf_setTimeShift(
        behind > 0 ? static_cast<int32_t>(std::min<int64_t>(behind / 60, maxTimeShiftMinutes + 1)) : 0,
        false);
  }
  lastSimEpoch = simEpoch;
}

// Handles at most one hexid per tick, the oldest in the list. The search for a coupled callsign
// runs once per aircraft, guarded by its mark, and comes before the static duplicates are removed.
void lf_checkDuplicates() {
  if (duplicateCheckHexids.empty()) return;
  const int32_t hexid = duplicateCheckHexids.front();
  for (LiveAircraft& live : liveAircraftList) {
    if (live.hexid != hexid) continue;
    if (!live.marked) {
      lf_searchForCoupledCsAroundThisTime(gf_timeOfWeekFromWord(runState.timeOfWeekWord.load()), &live);
      live.marked = true;
    }
    gf_removeStaticDuplicates(live, live.onGround);
    duplicateCheckHexids.erase(duplicateCheckHexids.begin());
    return;
  }
}

void lf_serveObjectIdLookup() {
  // The exchange clears the flag before the work, so a request raised while this one is served is
  // kept for the next tick.
  if (!objectIdLookupRequest.exchange(false)) return;
  const std::string callsign = gf_chosenCallsign();
  for (const LiveAircraft& live : liveAircraftList) {
    if (live.state == SimState::ACTIVE && live.callsign == callsign) {
      selectedObjectId = live.objectId;
      displayState.objectIdText.set(
          fmt::format("= {}", gf_objectIdText(static_cast<uint32_t>(live.objectId))));
      return;
    }
  }
  displayState.objectIdText.set("has left");
}

void lf_serveFlushStatic() {
  if (!flushStaticRequest.exchange(false)) return;
  gf_removeAllStatics();
  // Without this the renewal countdown would schedule an update and fill the stands again after
  // the flush.
  if (!INITIAL_LOAD_ONLY.current) {
    INITIAL_LOAD_ONLY.current = true;  // for this run only: not saved
    gf_mainWindow().setChecked(INITIAL_LOAD_ONLY.controlId, true);
  }
}

void lf_serveCallsignList() {
  if (!callsignListRequest.exchange(false)) return;
  displayState.objectIdText.set("");
  gf_listMovingCallsigns();
  // The lookup has already had its turn in this tick, so the object id of the chosen callsign is
  // filled in by the next one.
  objectIdLookupRequest = true;
}

// Removes at most one aircraft per call, live ones first. The static list is searched only when
// the user has moved since its last search, as parked aircraft do not come closer by themselves.
void lf_removeNearUserOnGround() {
  const GeoPoint user = lf_userPoint();
  const double userSpan = userHalfSpan.load();
  for (LiveAircraft& live : liveAircraftList) {
    if (!live.onGround || live.state != SimState::ACTIVE) continue;
    // The limit is the sum of both half spans plus a margin: two half spans of 0.01 NM give 1.15 *
    // 0.02 = 0.023 NM.
    if (gf_distanceNm(user, lf_posePoint(live)) <= 1.15 * (userSpan + live.halfSpan)) {
      removeAircraftFromSim(&live);
      return;
    }
  }
  if (!lf_moved(lastUserCheckPosition, user)) return;
  lastUserCheckPosition = user;
  for (SimAircraft& parked : staticAircraftList) {
    if (parked.state != SimState::ACTIVE) continue;
    if (gf_distanceNm(user, parked.standPosition) <= 1.1 * (userSpan + parked.halfSpan)) {
      removeAircraftFromSim(&parked);
      return;
    }
  }
}

void lf_checkCollisions() {
  if (userOnGround) {
    if (COLLISION_USER_GND.current) lf_removeNearUserOnGround();
  } else if (COLLISION_USER_AIR.current) {
    gf_removeInUsersWay(userPositionCopy);
  }
  if (!COLLISION_LIVE_PARKED_GND.current || staticAircraftList.empty()) return;
  for (size_t i = 0; i < liveAircraftList.size(); ++i) {
    LiveAircraft& live = liveAircraftList[i];
    const bool taxiing = live.phase == MovementPhase::TAXI || live.phase == MovementPhase::PARKING;
    if (!live.onGround || !taxiing || live.state != SimState::ACTIVE) continue;
    // An aircraft that has stood still since its last check cannot have run into a parked one,
    // which saves the search through the statics.
    if (!lf_moved(live.lastCheckPosition, lf_posePoint(live))) continue;
    gf_removeLiveCollidingWithStatic(&live);
  }
}

void lf_serveBlockChanged() {
  if (!blockChangedRequest.exchange(false)) return;
  const std::string blocked = BLOCK_CALLSIGN.value();
  if (blocked.empty()) return;
  for (LiveAircraft& live : liveAircraftList) {
    if (live.state == SimState::ACTIVE && live.callsign == blocked) {
      removeAircraftFromSim(&live);
      return;
    }
  }
}

// Works in two halves on successive periodic passes, for example at second 600 and 615. The first
// starts collecting the flights seen live, the second applies the parked traffic. The request
// stays set until the end, which also keeps the renewal countdown from scheduling another update
// in between.
void lf_serveStaticUpdate() {
  if (!staticUpdateRequest) return;
  if (!staticUpdateRunning) {
    staticUpdateRunning = true;
    gf_disableControlsDuringWork();
    // The renewal asks for the parked traffic itself; these 15 s collect the flights seen live.
    gf_collectSeenFlights(true);
    return;
  }
  staticUpdateRunning = false;
  gf_clearErrorText();
  if (!gf_activeParkAirport()->code.empty() && !gf_standList().empty())
    gf_applyParkTraffic(parkTrafficOnlyPending.exchange(false));
  gf_flushLog();
  staticUpdateRequest = false;
}

void lf_countDownRenewal() {
  // fetch_sub returns the old value, so one more is taken off to get the new one.
  const int32_t left = renewalCountdown.fetch_sub(1) - 1;
  renewalMinutes = left;
  gf_mainWindow().invalidate(parkingStatsRect, false);
  if (left > 0) return;
  // Restarted even when the conditions below forbid an update; the next attempt then comes 20
  // minutes later, as this runs once a minute.
  renewalCountdown = 20;
  if (displayState.parkAirportLoaded.get() && !INITIAL_LOAD_ONLY.current && !workBusy && !staticUpdateRequest)
    lf_scheduleStaticParkingUpdate();
}

}  // namespace

void gf_updateTimeOfWeek() {
  const std::time_t now = static_cast<std::time_t>(gf_trafficTime());
  std::tm utc{};
  TimeOfWeek week;
  // Days run from Monday = 1 to Sunday = 7, while tm_wday counts Sunday as 0. A time that cannot
  // be converted gives day -1.
  week.day = gmtime_r(&now, &utc) != nullptr ? (utc.tm_wday == 0 ? 7 : utc.tm_wday) : -1;
  week.slot = gf_halfHourSlot();
  runState.timeOfWeekWord = gf_timeOfWeekWord(week);
}

void gf_secondTick() {
  if (notFlyingSince.exchange(false)) {
    gf_logLine("{} Flight resumed", gf_nowClockText());
    gf_setEngineRunning(true);
  }
  gf_statusSecondTick();
  gf_updateTrafficCounts();
  gf_updateTimeOfWeek();
  lf_followSimulatorClock();
  // Counted up before the periodic jobs look at it, so they first meet a positive value and not 0,
  // which would pass each of their divisions.
  ++runState.secondCounter;
  lf_checkDuplicates();
  lf_serveObjectIdLookup();
  lf_serveFlushStatic();
  lf_serveCallsignList();
  lf_checkCollisions();
  lf_serveBlockChanged();
  gf_serveAutoRangeRequest();
  if (workBusy) displayState.pendingStaticCount.set(static_cast<int64_t>(plannedPositions.size()));
}

void gf_periodicJobs() {
  lf_serveStaticUpdate();
  // The nested tests work because each period divides the next: 30 s, 60 s, 1200 s (20 minutes)
  // and 86400 s (a day). A new period must fit this chain or stand outside it.
  int32_t n = runState.secondCounter;
  if (n % 30 != 0) return;
  if (AUTO_RANGE.current) gf_computeAutoRange();
  if (n % 60 == 0) lf_countDownRenewal();
  if (n % 1200 == 0) {
    gf_logNoMatchList();
    if (n % 86400 == 0) {
      runState.secondCounter = 0;
      gf_logLiveryMatchingSummary();
      liveryMemory.clear();
    }
  }
  gf_flushLog();
}

void gf_handleReReadRequest() {
  // While other work is busy the flag stays set, so the request is tried again at a later pass
  // instead of being lost.
  if (!reReadRequest || workBusy) return;
  std::string text;
  if (gf_checkParkAirports(true, gf_runUserSituation(), &text)) gf_setStatusText(text, true);
  gf_mainWindow().enableControl(reReadButton.controlId, true);
  gf_mainWindow().enableControl(DESTINATION.controlId, true);
  reReadRequest = false;
}

void gf_resetSecondTickState() {
  staticUpdateRequest = false;
  staticUpdateRunning = false;
  blockChangedRequest = false;
  objectIdLookupRequest = false;
  flushStaticRequest = false;
  reReadRequest = false;
  callsignListRequest = false;
  parkTrafficOnlyPending = false;
  notFlyingSince = false;
  // Back at the zero point, the user counts as moved in the next run and the parked aircraft are
  // searched again.
  lastUserCheckPosition = GeoPoint{};
}

}  // namespace tlx
