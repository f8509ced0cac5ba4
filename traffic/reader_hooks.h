// What the traffic parsers ask of the engine and the simulator link: the BLOCKED notice to the
// engine (a message of the simulator link's sim-message list) and the name of the stand
// under the user's aircraft. By default the notice is posted with gf_postSimMessage (tests
// install their own poster) and the stand is the simulator link's gf_standAtUserPosition
// (tests install their own source).
//
// Call order: tests set their hooks before the Traffic Reader starts; nullptr goes back to
// the default. Threads: set on any thread (atomic); called on the Traffic Reader thread.
// A HOOK MUST NOT HOLD THE SIMCONNECT LOCK WHILE IT POSTS (the sim-message mutex comes first).
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace tlx
