// The first pose of a newly born live aircraft, taken from its first sample, and the pitch
// that a vertical rate asks for in the air.
//
// Call order: the birth calls initialAttitude once, before the aircraft goes to ADDING2SIM.
// Threads: worker thread (the aircraft lists and duplicateCheckHexids belong to it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/aircraft.h"

namespace tlx {

// Hexids of live aircraft that were born, touched down or arrived at a stand; the second
// tick takes one per simulator second to look for static duplicates.
extern std::vector<int32_t> duplicateCheckHexids;

// Run reset: empties the duplicate-check list.
void gf_clearDuplicateChecks();

// Radians, negative nose up: −3° − v / 600 × 2.2°, with v limited to 2400 ft/min in a
// climb and to −3000 ft/min, then halved, in a descent.
double gf_targetPitchRad(double verticalRateFpm);

// Pose from the front sample: position, altitude, pitch (+0.6° on the ground, else the
// target pitch), bank, vertical speed, airspeed; heading from respawnHeading, else the
// stand heading when PARKED, else toward sample 1 (its track when sample 1 is parked or
// missing). Also queues the hexid for the duplicate check and clears nearUser.
// The aircraft must have at least one sample.
void initialAttitude(LiveAircraft* aircraft);

}  // namespace tlx
