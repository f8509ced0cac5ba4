// Taking an aircraft, live or static, out of the simulator: what that takes depends on how
// far the aircraft got on its way in (never sent, queued, with the simulator, created).
//
// Call order: any engine step that wants an aircraft gone calls removeAircraftFromSim; the
// update loop erases dropped and unqueued live records, the pacing sends the removals.
// Threads: worker thread only.
#pragma once

#include "engine/aircraft.h"

namespace tlx {

// A live aircraft's stand is freed first (gf_releaseStand). BUFFER: flagged dropped.
// ADDING2SIM: taken out of its spawn queue (unqueued), or, when the creation is already with
// the link, removed as soon as it is created. Any later state: REMOVINGFROMSIM, and its
// object id queued for removal.
void removeAircraftFromSim(SimAircraft* aircraft);

}  // namespace tlx
