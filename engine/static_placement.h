// The placement of static aircraft: one position at a time from the back of the plan becomes
// a static on its stand, with a livery, queued for creation.
//
// Call order: the pacing of the engine tick (tick.h) calls gf_placeStaticAircraft in each
// 500 ms creation slot that no live creation takes, while gf_staticPlanPending holds.
// Threads: THE WORKER THREAD; the plan, the static list and the static spawn queue have no
// lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tlx {

// The hexid of the last static placed; the next takes (counter + 1) modulo 10000.
extern int32_t staticHexidCounter;
// Tests only: the counter back to 0 (a run keeps counting where the last one stopped).
void gf_resetStaticHexids();

// The plan holds positions to place.
bool gf_staticPlanPending();

// Takes the plan's last position and queues its static, unless a live or static aircraft
// stands at its stand or a neighbour, the stand is missing or no livery matches; a refused
// position is lost for this plan.
void gf_placeStaticAircraft();

// The static callsign of a text: trailing "_" removed, one "*" appended unless it ends in
// one. Empty (also for underscores only) stays empty.
std::string callsignLabel(std::string_view text);

}  // namespace tlx
