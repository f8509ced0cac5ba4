// Parking of live aircraft: the stand a taxiing aircraft that stopped is given and the drive
// onto it, the arrival, the stand an aircraft first seen on the ground stands on, the cargo
// flag of the stand it parked at, and the freeing of a stand whose aircraft goes.
//
// Call order: nextPosGround calls try2Park for a taxiing aircraft that stopped (or runs on
// synthetic samples); try2Park ends with drive2Stand; extendWhenFeedLags calls arrivedAtStand
// (ground_motion.h) once the drive is done. spawnLiveAc calls findStandForBirthOnGround for
// an aircraft born on the ground and clearStandCargoAttribute when it was found. Whatever
// removes, resets or drops a live aircraft calls gf_releaseStand.
// Threads: the worker thread (owner of the aircraft lists and the stand list).
#pragma once

#include <optional>

#include "airports/stand.h"
#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

// Looks for a free stand near the newest sample (55 m with the history, else 20 m) and,
// when one is found that is neither the reserved nor the user's stand, makes way there and
// starts the drive onto it (phase PARKING). No new search at the position searched last.
void try2Park(LiveAircraft* aircraft, bool withHistory, MotionContext* context);

// Two samples onto the stand: one at the stand at the stand speed (at least 100 ticks on),
// one standing there 50 ticks later.
void drive2Stand(LiveAircraft* aircraft, const GeoPoint& standPosition, double standHeading,
                 MotionContext* context);

// A copy of the stand the aircraft stands on; empty when there is none (it is then born
// taxiing, or dropped when the search set `dropped`). A stand it held before (a respawn)
// is freed first.
std::optional<Stand> findStandForBirthOnGround(LiveAircraft* aircraft, MotionContext* context);

// An aircraft of the cargo kind whose recorded stand flag (standCargo) is clear parks at a
// stand flagged cargo: the stand loses the flag (cargoChanged, one history change, logged).
void clearStandCargoAttribute(LiveAircraft* aircraft);

// The aircraft's stand is no longer occupied, unless another live aircraft stands parked on
// it. Nothing for a static or without a stand.
void gf_releaseStand(const SimAircraft& aircraft);

}  // namespace tlx
