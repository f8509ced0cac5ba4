// Parking of live aircraft as the birth and the ground motion ask for it: the stand an
// aircraft first seen on the ground stands on, and the cargo flag of the stand it parked at.
//
// Call order: spawnLiveAc calls findStandForBirthOnGround for an aircraft born on the ground
// and clearStandCargoAttribute when it was found; arrivedAtStand calls the latter too.
// Threads: the worker thread (owner of the aircraft lists and the stand list).
#pragma once

#include <optional>

#include "airports/stand.h"
#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

// A copy of the stand the aircraft stands on; empty when there is none (it is then born
// taxiing, or dropped when the search set `dropped`).
std::optional<Stand> findStandForBirthOnGround(LiveAircraft* aircraft, MotionContext* context);

// A passenger aircraft (standCargo false) at a stand flagged cargo clears that flag.
void clearStandCargoAttribute(LiveAircraft* aircraft);

}  // namespace tlx
