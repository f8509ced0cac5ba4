// The removals of the park airport's parking: all statics, or whatever stands on the
// reserved stand, each through removeAircraftFromSim (engine/removal.h).
// Threads: THE WORKER THREAD, owner of the aircraft lists and the stand list.
#pragma once

#include "engine/aircraft.h"

namespace tlx {

// Every static created or being created is removed; those taken back before their creation
// leave staticAircraftList, the others keeping their order.
void gf_removeAllStatics();

// The first ACTIVE static on the park airport's reserved stand is removed, or else the first
// ACTIVE live aircraft parked there; nothing when the stand list has no such stand.
void gf_removeAtReservedStand();

}  // namespace tlx
