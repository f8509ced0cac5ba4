// What the simulator link learns of the user's aircraft (its title and model: sim_user_model.h):
// its position and state, the second tick, the stand it stands on; the requests for these
// data, the common reaction to a failed request, and the update of the user's park-airport
// entry.
//
// Call order: the run control asks for the on-ground state every simulator second
// (gf_requestUserOnGroundEverySecond), for the position (gf_requestUserPosition) until it is
// known, then for title and model (gf_requestUserTitleAndModel); the engine asks for the
// position every second. The dispatch routes every reply to onSimObjectData.
// updateUserParkAirport runs when the link ends and on a new flight.
// Seams: the stand at a position and the park-airport entry come from above the link,
// installed once at start-up (simlink/sim_user_hooks.h; the list is in shell/start_up.h).
// Without them no stand is ever found and no entry changes.
// Threads: the handlers run on the SimClient thread inside the dispatch. simUserPosition is
// written there under simConnectLock and copied by other threads only through
// gf_requestUserPosition, gf_lastUserPosition (or gf_standAtUserPosition). These and the
// request functions take simConnectLock: NEVER CALL THEM WITH THE LOCK HELD. The other
// values are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/geodesy.h"
#include "platform/simconnect/sim_types.h"

namespace tlx {

// The data block of DEF_USER_POSITION, 96 bytes, in its field order.
struct UserPositionData {
  double latitudeDeg = 0;
  double longitudeDeg = 0;
  double pitchRad = 0;
  double bankRad = 0;
  double headingRad = 0;
  double altitudeFt = 0;  // a negative reported altitude is stored as 0
  double altAboveGroundFt = 0;
  double groundSpeedKt = 0;
  int64_t zuluTimeS = 0;
  int64_t zuluDayOfYear = 0;  // 1 = January 1
  int64_t zuluYear = 0;
  int64_t lightStates = 0;
};
static_assert(sizeof(UserPositionData) == 96);

extern UserPositionData simUserPosition;  // under simConnectLock

// From the once-per-second replies on the user's on-ground state; known only once the
// user's position is.
extern std::atomic<bool> userOnGround;
extern std::atomic<bool> userOnGroundKnown;

// The simulator's UTC time in seconds since 1970, from every position reply.
extern std::atomic<int64_t> simEpochSeconds;

// Main window: the stand the user's aircraft stands on.
std::string gf_userStandText();

// Data on one object, by request id: the static data of a created object (posted to the
// engine), the user's title and model (sim_user_model.h), the on-ground state with the
// second tick, and the user's position with the teleport test, the stand under the user,
// the simulator's epoch seconds and the user's object id.
void onSimObjectData(const SimReceived& message);

// A copy of the user's position; first, unless the SimConnect error flag is set, asks for
// the position once more. Runs wholly under simConnectLock.
UserPositionData gf_requestUserPosition();

// A copy of the user's position as last stored, without asking for it again.
UserPositionData gf_lastUserPosition();

// Asks for the user's on-ground state every simulator second, also while the SimConnect
// error flag is set.
void gf_requestUserOnGroundEverySecond();

// Asks once for the title and once for the model of the user's aircraft.
void gf_requestUserTitleAndModel();

// After a failed request (the caller logs its own line first): the status text "SimConnect
// request error", the SimConnect error flag set, and a SIMCONNECT ERROR restart after 9 s
// unless a stop is pending. Any thread; takes no simConnectLock.
void gf_onSimConnectRequestError();

// While the user's aircraft stands still (at most 2 kt) with its on-ground state known, the
// stand under it becomes its park airport's reserved stand.
void updateUserParkAirport();

// The stand within 55 m of the user's last reported position; empty when none.
std::string gf_standAtUserPosition();

// Seconds since 1970 of the zulu time of day on that day of that year, by the Gregorian
// calendar.
int64_t gf_epochSecondsOf(int64_t year, int64_t dayOfYear, int64_t secondOfDay);

// Run reset: position, previous position, on-ground state, stand and its text, and the
// epoch seconds back to their first state.
void gf_resetUserState();

}  // namespace tlx
