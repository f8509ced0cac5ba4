// The engine's queues toward the simulator link: the creations waiting for their 500 ms
// slot (live before static), the object ids waiting for their 100 ms removal slot, and the
// AddingStack of live aircraft whose livery and start pose are ready.
//
// Call order: births push hexids onto the AddingStack; the tick turns one per tick into a
// live SpawnRequest; the pacing (tick.h) hands the fronts of the queues to the link, a live
// one through gf_handOverLiveCreation.
// Threads: worker thread only; no lock.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/aircraft.h"
#include "simlink/sim_queues.h"

namespace tlx {

using SpawnQueue = std::deque<SpawnRequest>;

extern SpawnQueue liveSpawnQueue;
extern SpawnQueue staticSpawnQueue;
extern std::deque<int32_t> removalQueue;
extern std::vector<int32_t> addingStack;  // hexids, taken last in, first out

inline constexpr size_t addingStackReserve = 64;

// Takes every request with this callsign out of the queue, the others keeping their order;
// true when one was taken. An empty callsign takes nothing.
bool gf_dropFromSpawnQueue(SpawnQueue* queue, std::string_view callsign);

// The creation order of a live aircraft from its pose: angles in degrees, in the air, 0 kt.
SpawnRequest gf_liveSpawnRequest(const LiveAircraft& aircraft);

// Hands the front of liveSpawnQueue to the simulator link and notes the tick on its aircraft:
// the creation's time-out counts from here, not from the birth, since a burst of births
// waits in the queue far longer than the simulator takes to answer. Nothing when it is empty.
void gf_handOverLiveCreation(int32_t now);

// Run reset: every queue emptied.
void gf_resetSpawnQueues();

}  // namespace tlx
