// The user's position and state from the simulator's data replies, the requests for them,
// the reaction to a failed request, and the stand under the user's aircraft.
#include "simlink/sim_user.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "core/log.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_messages.h"
#include "simlink/sim_user_hooks.h"
#include "simlink/sim_user_model.h"

namespace tlx {
namespace {

constexpr double teleportNm = 10.0;
constexpr double standingStillKt = 2.0;

// Held only while a function is installed or copied, never while one is called, so a slow lookup
// does not block an installation.
std::mutex seamMutex;
StandNameLookup standNameLookup;          // guarded by seamMutex
UserParkStandUpdate userParkStandUpdate;  // guarded by seamMutex

std::mutex standTextMutex;
std::string userStandText;  // guarded by standTextMutex

// SimClient thread.
GeoPoint previousUserPosition;
// The stand found for the last position, kept to detect a change; userStandText is the copy that
// other threads read.
std::string userStand;

// Empty both when no lookup is installed and when the lookup finds no stand.
std::string lf_nearestStandName(const GeoPoint& position) {
  StandNameLookup lookup;
  {
    std::lock_guard lock(seamMutex);
    lookup = standNameLookup;
  }
  return lookup ? lookup(position) : std::string();
}

GeoPoint lf_pointOf(const UserPositionData& position) {
  return {position.latitudeDeg, position.longitudeDeg};
}

bool lf_isKnown(const GeoPoint& point) { return gf_isKnownPosition(point.latitude, point.longitude); }

// The text is stored first and its mutex released before the repaint, so a repaint that reads
// gf_userStandText gets the new stand and does not block.
void lf_showStand(std::string_view stand) {
  {
    std::lock_guard lock(standTextMutex);
    userStandText = stand;
  }
  gf_repaintSimStatus();
}

// A jump of the user's aircraft is a new flight the run cannot follow.
void lf_testTeleport(const GeoPoint& now) {
  // Both ends must be known, or a missing position would look like a jump. A distance of exactly
  // 10.0 nm is accepted, 10.1 stops the run.
  if (lf_isKnown(previousUserPosition) && lf_isKnown(now) &&
      gf_distanceNm(previousUserPosition, now) > teleportNm) {
    gf_logLine("Teleport");
    gf_requestStop(ExitReason::NEW_FLIGHT, 45);
  }
  // An unknown position is stored too, so the reply that follows it is not tested for a jump.
  previousUserPosition = now;
}

// Repaints only on a change. From A1 to A1 nothing happens, from A1 to B2 the new name is shown,
// and from A1 to no stand the text is cleared once.
void lf_updateUserStand(const GeoPoint& now) {
  std::string stand = lf_nearestStandName(now);
  if (!stand.empty() && stand != userStand) {
    lf_showStand(stand);
  } else if (stand.empty() && !userStand.empty()) {
    lf_showStand({});
  }
  userStand = std::move(stand);
}

void lf_onUserPosition(const SimReceived& message) {
  // The bytes are copied straight into the struct below, so a reply of any other size is ignored
  // and leaves the stored position, time and user id unchanged.
  if (message.data.size() != sizeof(UserPositionData)) return;
  UserPositionData position;
  std::memcpy(&position, message.data.data(), sizeof position);
  // Raised to zero before it is stored, so readers of simUserPosition get no negative altitude
  // from a reply.
  if (position.altitudeFt < 0) position.altitudeFt = 0;
  {
    // The lock covers only the store. The stand lookup and the repaint that follow run without it,
    // so they do not hold up the frame handler.
    std::lock_guard lock(simConnectLock);
    simUserPosition = position;
  }
  const GeoPoint now = lf_pointOf(position);
  lf_testTeleport(now);
  lf_updateUserStand(now);
  simEpochSeconds.exchange(gf_epochSecondsOf(position.zuluYear, position.zuluDayOfYear, position.zuluTimeS));
  // onSimObjectDataByType compares each aircraft's id with this one to leave out the user's own.
  userObjectId.store(message.objectId);
}

void lf_onUserOnGround(const SimReceived& message) {
  if (lf_isKnown(lf_pointOf(gf_lastUserPosition()))) {
    // The value is stored before the known flag, so a thread that sees the flag set does not read
    // the initial false as an answer.
    userOnGround.store(gf_simDataInt64(message, 0) != 0);
    userOnGroundKnown.store(true);
  }
  // Set on every reply, even while the position is unknown: the request repeats each second, which
  // makes its reply the run's one-second beat.
  runState.secondTick.exchange(true);
}

}  // namespace

UserPositionData simUserPosition;
std::atomic<bool> userOnGround{false};
std::atomic<bool> userOnGroundKnown{false};
std::atomic<int64_t> simEpochSeconds{0};

std::string gf_userStandText() {
  std::lock_guard lock(standTextMutex);
  return userStandText;
}

void gf_installStandNameLookup(StandNameLookup lookup) {
  std::lock_guard lock(seamMutex);
  standNameLookup = std::move(lookup);
}

void gf_installUserParkStandUpdate(UserParkStandUpdate update) {
  std::lock_guard lock(seamMutex);
  userParkStandUpdate = std::move(update);
}

// Routes a reply by the request id it carries. The static data goes to the engine as a message,
// with the doubles at offsets 0 and 8 as its two values; the user's replies are handled on this
// thread, and an unlisted id is ignored.
void onSimObjectData(const SimReceived& message) {
  switch (message.requestId) {
    case REQ_STATIC_CG:
      gf_postSimMessage({.objectId = static_cast<int32_t>(message.objectId),
                         .kind = SimMessageKind::STATIC_DATA,
                         .value1 = gf_simDataFloat64(message, 0),
                         .value2 = gf_simDataFloat64(message, 8)});
      return;
    case REQ_USER_TITLE:
      return onUserTitle(message);
    case REQ_USER_MODEL:
      return onUserModel(message);
    case REQ_USER_ON_GROUND:
      return lf_onUserOnGround(message);
    case REQ_USER_POSITION:
      return lf_onUserPosition(message);
    default:
      return;
  }
}

// The reply comes later through onSimObjectData, so the position returned is the one from an
// earlier reply, or the default if there was none. While the error flag is set the request is
// skipped and the stored position is still returned.
UserPositionData gf_requestUserPosition() {
  std::lock_guard lock(simConnectLock);
  if (!runState.simConnectError.load() &&
      !gf_simRequestUserData(simConnectHandle, REQ_USER_POSITION, DEF_USER_POSITION, SimPeriod::once)) {
    gf_logError("SimConnect request user ac position fails");
    gf_onSimConnectRequestError();
  }
  return simUserPosition;
}

UserPositionData gf_lastUserPosition() {
  std::lock_guard lock(simConnectLock);
  return simUserPosition;
}

// One call brings a reply every second. The outcome is carried out of the block so that the log
// line and the error handling run after the lock is released.
void gf_requestUserOnGroundEverySecond() {
  bool failed = false;
  {
    std::lock_guard lock(simConnectLock);
    failed = !gf_simRequestUserData(simConnectHandle, REQ_USER_ON_GROUND, DEF_USER_ON_GROUND,
                                    SimPeriod::everySecond);
  }
  if (!failed) return;
  gf_logError("SimConnect request ac gnd/air fails");
  gf_onSimConnectRequestError();
}

void gf_requestUserTitleAndModel() {
  std::lock_guard lock(simConnectLock);
  if (!gf_simRequestUserData(simConnectHandle, REQ_USER_TITLE, DEF_USER_TITLE, SimPeriod::once)) {
    gf_logError("SimConnect request user ac title fails");
    gf_onSimConnectRequestError();
  }
  // Sent even when the title request was refused; the two do not depend on each other.
  if (!gf_simRequestUserData(simConnectHandle, REQ_USER_MODEL, DEF_USER_MODEL, SimPeriod::once)) {
    gf_logError("SimConnect reques user ac model fails");
    gf_onSimConnectRequestError();
  }
}

// Some callers hold simConnectLock and others do not, so nothing here may rely on either. The flag
// is set before the stop is requested, so calls that test it already send nothing while the run is
// ending.
void gf_onSimConnectRequestError() {
  gf_setStatusText("SimConnect request error", true);
  runState.simConnectError.store(true);
  gf_requestStop(ExitReason::SIMCONNECT_ERROR, 9);
}

// Reports a stand only once the ground state is known, the aircraft moves at 2.0 kt or less and a
// stand is found. The update is copied under seamMutex and called without it.
void updateUserParkAirport() {
  if (!userOnGroundKnown.load()) return;
  const UserPositionData position = gf_lastUserPosition();
  if (position.groundSpeedKt > standingStillKt) return;
  const std::string stand = lf_nearestStandName(lf_pointOf(position));
  if (stand.empty()) return;
  UserParkStandUpdate update;
  {
    std::lock_guard lock(seamMutex);
    update = userParkStandUpdate;
  }
  if (update) update(stand);
}

std::string gf_standAtUserPosition() { return lf_nearestStandName(lf_pointOf(gf_lastUserPosition())); }

// dayOfYear counts from 1. Year 2000, day 1, second 0 gives 10957 days, or 946684800 seconds;
// 1970, day 1 gives 0.
int64_t gf_epochSecondsOf(int64_t year, int64_t dayOfYear, int64_t secondOfDay) {
  // Days from 1970-01-01 to January 1 of the year, counted in 400-year eras from March 1 of
  // year 0, so that February's leap day ends each counted year.
  const int64_t y = year - 1;
  // Rounds down for negative years too: -1 becomes -400 / 400 = -1, where a plain division would
  // give 0. This keeps yearOfEra between 0 and 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  constexpr int64_t marchToJanuary = 306;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + marchToJanuary;
  // 146097 is the number of days in 400 years, and 719468 the days from March 1 of year 0 to
  // 1970-01-01. For 1970, era 4 and day 135080 of the era give 584388 + 135080 - 719468 = 0.
  const int64_t januaryFirst = era * 146097 + dayOfEra - 719468;
  return (januaryFirst + dayOfYear - 1) * 86400 + secondOfDay;
}

// previousUserPosition and userStand have no lock, so this must not run while the SimClient thread
// handles a reply. Forgetting the previous position keeps the next run's first one from being
// measured against the last run's.
void gf_resetUserState() {
  {
    std::lock_guard lock(simConnectLock);
    simUserPosition = UserPositionData{};
  }
  previousUserPosition = GeoPoint{};
  userStand.clear();
  lf_showStand({});
  userOnGround.store(false);
  userOnGroundKnown.store(false);
  simEpochSeconds.store(0);
}

}  // namespace tlx
