// Taking aircraft out of the simulator, and the removals of the park airport's parking: all
// statics, or whatever stands on the reserved stand.
//
// removeAircraftFromSim acts by how far the aircraft got on its way into the simulator: a
// buffered one is dropped, one whose creation is under way is removed as soon as it is
// configured (spawn queues to withdraw it from do not exist yet), a created one frees its
// stand, goes to REMOVINGFROMSIM and its object id to removalQueue.
// Threads: THE WORKER THREAD, owner of the aircraft lists, the stand list and the queue.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/aircraft.h"

namespace tlx {

// Object ids to be removed from the simulator, oldest first.
extern std::deque<int32_t> removalQueue;

void removeAircraftFromSim(SimAircraft* aircraft);

// Every static created or being created is removed; those taken back before their creation
// leave staticAircraftList, the others keeping their order.
void gf_removeAllStatics();

// The first ACTIVE static on the park airport's reserved stand is removed, or else the first
// ACTIVE live aircraft parked there; nothing when the stand list has no such stand.
void gf_removeAtReservedStand();

}  // namespace tlx
