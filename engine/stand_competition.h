// Who makes way when a live aircraft takes a stand: the live aircraft on it or at stands that
// overlap it (unless it has the better claim), and the static aircraft there, which are
// removed or taken back out of the creation queue.
//
// Call order: try2Park and findStandForBirthOnGround (live_parking.h) call them before the
// newcomer takes the stand. Removals go through removeAircraftFromSim.
// Threads: the worker thread (the aircraft lists and the stand list).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "airports/stand.h"
#include "engine/aircraft.h"

namespace tlx {

// May the newcomer with this callsign take the stand numbered n? The first live aircraft
// standing on it (other than the newcomer itself) may be removed on the way: a namesake,
// a ghost of either kind, or an occupant whose place no report has confirmed.
bool standCompetition(int32_t standNumber, std::string_view callsign, const LiveAircraft* newcomer = nullptr);

// The first stand among the stand's conflicts at which a parked or pushing-back live aircraft
// of another callsign stands close enough to collide with the newcomer; none when clear.
std::optional<int32_t> liveAtAdjacentStands(const Stand& stand, const LiveAircraft& newcomer);

void removeStandOccupant(int32_t standNumber, const LiveAircraft& newcomer);
void removeAtAdjacentStand(int32_t adjacentNumber, const LiveAircraft& newcomer, const Stand& stand);
void makeWayForArrival(const LiveAircraft& newcomer, const Stand& stand);
void makeWayAtExcludedStand(const LiveAircraft& newcomer, int32_t adjacentNumber, const Stand& stand);

// One make-way line: the format gets the stand id, the static's callsign and registration,
// the suffix, and the live aircraft's callsign and registration.
std::string formatMakeWayLine(std::string_view prefix, std::string_view standId, const SimAircraft& stationary,
                              std::string_view suffix, const SimAircraft& newcomer);

}  // namespace tlx
