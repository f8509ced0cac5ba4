// The stand at a position as the engine and the simulator link ask for it: only while the
// user's aircraft is on the ground (the link's on-ground state).
//
// Call order: gf_installStandLookups once at start-up, before the simulator link runs.
// Threads: any thread (see airports/stand_lookup.h).
#pragma once

#include <string>

#include "core/geodesy.h"

namespace tlx {

// The id of the stand within 55 m of the position while the user is on the ground; empty
// otherwise.
std::string gf_nearestStandName(const GeoPoint& position);

// Gives the simulator link its look-up of the stand under the user.
void gf_installStandLookups();

}  // namespace tlx
