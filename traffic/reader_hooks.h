// What the traffic client asks of the engine and the simulator link: the BLOCKED notice to
// the engine (a message of the simulator link's sim-message list), the name of the stand
// under the user's aircraft and the user's position. By default the notice is posted with
// gf_postSimMessage, the stand is the link's gf_standAtUserPosition and the position is the
// one the link last stored; tests install their own.
//
// Call order: tests set their hooks before the readers start; nullptr goes back to
// the default. Threads: set on any thread (atomic); called on the Traffic Reader thread.
// A HOOK MUST NOT HOLD THE SIMCONNECT LOCK WHILE IT POSTS (the sim-message mutex comes first).
#pragma once

#include <cstdint>
#include <string>

#include "simlink/sim_user.h"

namespace tlx {

// Posts a BLOCKED message with the hexid of the blocked live aircraft (every other field 0),
// so that the engine removes that aircraft.
using BlockedNoticePoster = void (*)(int32_t hexid);
void gf_setBlockedNoticePoster(BlockedNoticePoster poster);
void gf_postBlockedNotice(int32_t hexid);

// The id of the stand within 55 m of the user's aircraft; empty when none.
using UserStandNameSource = std::string (*)();
void gf_setUserStandNameSource(UserStandNameSource source);
std::string gf_userStandName();

// The user's position, altitude and the rest of the simulator's position reply. Called on
// the Weather Reader thread and the worker thread; the default is the link's
// gf_lastUserPosition.
using UserPositionSource = UserPositionData (*)();
void gf_setUserPositionSource(UserPositionSource source);
UserPositionData gf_userPosition();

}  // namespace tlx
