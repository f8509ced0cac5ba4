// Removing aircraft from the simulator.
#include "engine/aircraft_removal.h"

#include <string>
#include <type_traits>
#include <vector>

#include "airports/stand_list.h"
#include "core/log.h"
#include "engine/park_airport.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

Stand* lf_standNumbered(int32_t number) {
  for (Stand& stand : gf_standList()) {
    if (stand.number == number) return &stand;
  }
  return nullptr;
}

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

std::deque<int32_t> removalQueue;

void removeAircraftFromSim(SimAircraft* aircraft) {
  if (aircraft->state == SimState::BUFFER) {
    aircraft->dropped = true;
    return;
  }
  if (aircraft->removeWhenCreated) return;
  if (aircraft->state == SimState::ADDING2SIM) {
    aircraft->removeWhenCreated = true;
    return;
  }
  if (aircraft->hexid > maxStaticHexid && aircraft->standNumber != 0) {
    if (Stand* stand = lf_standNumbered(aircraft->standNumber)) stand->occupied = false;
  }
  aircraft->state = SimState::REMOVINGFROMSIM;
  if (aircraft->objectId != 0) {
    removalQueue.push_back(aircraft->objectId);
  } else {
    gf_logError("{} removing act {}, with objectid=0 ?", "removeAircraftFromSim", gf_aircraftText(*aircraft));
  }
}

void gf_removeAllStatics() {
  for (SimAircraft& aircraft : staticAircraftList) {
    const bool beingCreated = aircraft.state == SimState::ADDING2SIM && !aircraft.removeWhenCreated;
    if (aircraft.state == SimState::ACTIVE || beingCreated) removeAircraftFromSim(&aircraft);
  }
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
