// The park airport's removals: all statics, or whatever stands on the reserved stand.
#include "engine/aircraft_removal.h"

#include <string>
#include <type_traits>
#include <vector>

#include "airports/stand_list.h"
#include "core/log.h"
#include "engine/park_airport.h"
#include "engine/removal.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Chooses aircraft from the engine's static and live lists and hands them to
// removeAircraftFromSim. For the reserved stand, the name is resolved to a stand number, the
// statics are searched before the live aircraft, and at most one aircraft is taken. Clearing the
// statics walks the whole list and then erases the records flagged unqueued.
template <typename Aircraft>
Aircraft* lf_firstOnStand(std::vector<Aircraft>* list, int32_t standNumber, bool parkedOnly) {
  for (Aircraft& aircraft : *list) {
    if (aircraft.state != SimState::ACTIVE || aircraft.standNumber != standNumber) continue;
    if constexpr (std::is_same_v<Aircraft, LiveAircraft>) {
      if (parkedOnly && aircraft.phase != MovementPhase::PARKED) continue;
    }
    return &aircraft;
  }
  return nullptr;
}

}  // namespace

void gf_removeAllStatics() {
  for (SimAircraft& aircraft : staticAircraftList) {
    // A creation already marked removeWhenCreated is skipped, since its removal has been asked
    // for.
    const bool beingCreated = aircraft.state == SimState::ADDING2SIM && !aircraft.removeWhenCreated;
    if (aircraft.state == SimState::ACTIVE || beingCreated) removeAircraftFromSim(&aircraft);
  }
  // Kept out of the walk above, because erasing there would invalidate the loop's iterators.
  std::erase_if(staticAircraftList, [](const SimAircraft& aircraft) { return aircraft.unqueued; });
}

void gf_removeAtReservedStand() {
  const std::string reserved = gf_activeParkAirport()->reservedStand;
  if (reserved.empty()) return;
  const auto stand = gf_findStandByName(reserved);
  if (stand == gf_standList().end()) return;
  if (SimAircraft* parked = lf_firstOnStand(&staticAircraftList, stand->number, false)) {
    removeAircraftFromSim(parked);
  } else if (LiveAircraft* live = lf_firstOnStand(&liveAircraftList, stand->number, true)) {
    removeAircraftFromSim(live);
  }
}

}  // namespace tlx
