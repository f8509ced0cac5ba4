// What the simulator link learns of the user's aircraft from the simulator's data replies,
// and the update of the user's park-airport entry.
//
// Call order: the dispatch routes every data reply here; updateUserParkAirport runs when the
// link ends and on a new flight.
// Threads: the handlers run on the SimClient thread inside the dispatch. simUserPosition is
// written there under simConnectLock (sim_link.h); other threads copy it under that lock.
#pragma once

#include <cstdint>

#include "platform/simconnect/sim_api.h"

namespace tlx {

// The data block of DEF_USER_POSITION, 96 bytes, in its field order.
struct UserPositionData {
  double latitudeDeg = 0;
  double longitudeDeg = 0;
  double pitchRad = 0;
  double bankRad = 0;
  double headingRad = 0;
  double altitudeFt = 0;
  double altAboveGroundFt = 0;
  double groundSpeedKt = 0;
  int64_t zuluTimeS = 0;
  int64_t zuluDayOfYear = 0;  // 1 = January 1
  int64_t zuluYear = 0;
  int64_t lightStates = 0;
};
static_assert(sizeof(UserPositionData) == 96);

extern UserPositionData simUserPosition;  // under simConnectLock

// Data on one object, by request id: the user's position is stored with the user's object id;
// the once-per-second on-ground reply sets the run state's second tick.
void onSimObjectData(const SimReceived& message);

// Data on every aircraft in range; the recognition of created objects is not built yet, so
// the replies are not used.
void onSimObjectDataByType(const SimReceived& message);

// A copy of the user's position, taken under simConnectLock (takes the lock itself).
UserPositionData gf_requestUserPosition();

// After a failed request (the caller logs its own line first): the SimConnect error flag set
// and a SIMCONNECT ERROR restart after 9 s unless a stop is pending. Takes no simConnectLock.
void gf_onSimConnectRequestError();

// The reserved stand of the user's park-airport entry; there is no park airports list yet,
// so there is nothing to update.
void updateUserParkAirport();

}  // namespace tlx
