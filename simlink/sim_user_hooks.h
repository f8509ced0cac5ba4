// What the simulator link's user handling (simlink/sim_user.h) asks of the parts above it:
// the stand at a position and the update of the user's park-airport entry.
//
// Call order: the run control installs both once at start-up; without them no stand is ever
// found and no entry changes.
// Threads: installed on any thread (under the link's own mutex); the stand look-up is called
// on the SimClient thread, the update where the link ends or a new flight begins.
#pragma once

#include <functional>
#include <string>

namespace tlx {

struct GeoPoint;

// The name of the stand within 55 m of a position while the user's aircraft is on the
// ground, empty when none.
using StandNameLookup = std::function<std::string(const GeoPoint& position)>;
void gf_installStandNameLookup(StandNameLookup lookup);

// Makes the stand the reserved stand of the current park airport's entry, when it is the
// first entry of the park airports list and its reserved stand differs, and writes the list.
using UserParkStandUpdate = std::function<void(const std::string& standId)>;
void gf_installUserParkStandUpdate(UserParkStandUpdate update);

}  // namespace tlx
