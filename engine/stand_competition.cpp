// The competition for a stand and the make-way steps of live parking.
#include "engine/stand_competition.h"

#include <algorithm>

#include "airports/stand_list.h"
#include "core/log.h"
#include "engine/removal.h"
#include "engine/spawn_queues.h"
#include "engine/traffic_rules.h"
#include "refdata/aircraft_types.h"

namespace tlx {
namespace {

// Settles who yields when a live aircraft wants a stand. The claim to the stand itself is decided
// by callsign, where a trailing underscore marks a ghost, and the loser may be removed during the
// check. For overlapping stands, looking and removing are separate steps, and the removing step
// repeats the tests itself. Statics have no claim: depending on their state they are removed,
// taken out of the creation queue or marked for removal once created.
constexpr double kAdjacentFactor = 1.1;

// An unknown stand gives 0/0, the value that lf_hasPosition treats as no position.
GeoPoint lf_positionOf(const Stand* stand) {
  return stand == nullptr ? GeoPoint{0.0, 0.0} : GeoPoint{stand->latitude, stand->longitude};
}

bool lf_hasPosition(const Stand* stand) {
  return stand != nullptr && (stand->latitude != 0.0 || stand->longitude != 0.0);
}

// Aircraft of the two types on the two stands may collide.
bool lf_adjacent(const GeoPoint& one, const GeoPoint& other, std::string_view typeOne, std::string_view typeOther) {
  // The spans are in nautical miles like the distance. Half spans of 0.01 and 0.02 give a limit of
  // 0.033, so a gap of 0.032 still counts as a collision.
  return gf_distanceNm(one, other) <= kAdjacentFactor * (gf_halfWingspanOf(typeOne) + gf_halfWingspanOf(typeOther));
}

// The first match in list order. The exception is compared by address, so the newcomer has to be
// the list's own element and not a copy. The result points into the list, so use it before the
// list changes.
LiveAircraft* lf_liveOnStand(int32_t number, const LiveAircraft* except) {
  for (LiveAircraft& live : liveAircraftList)
    if (live.standNumber == number && &live != except) return &live;
  return nullptr;
}

bool lf_standing(const LiveAircraft& live) {
  return live.phase == MovementPhase::PARKED || live.phase == MovementPhase::PUSHING_BACK;
}

// Cuts the last character whatever it is, not just an underscore.
std::string lf_withoutLast(std::string_view text) {
  return std::string(text.empty() ? text : text.substr(0, text.size() - 1));
}

bool lf_suffixed(std::string_view callsign) { return !callsign.empty() && callsign.back() == '_'; }

}  // namespace

// The suffix brings its own leading blank, so an empty one leaves a single blank after "for".
std::string formatMakeWayLine(std::string_view prefix, std::string_view standId, const SimAircraft& stationary,
                              std::string_view suffix, const SimAircraft& newcomer) {
  return fmt::format("{}{:8}: {:8} {} makes way for{} {} {}", prefix, standId, stationary.callsign,
                     stationary.registration, suffix, newcomer.callsign, newcomer.registration);
}

bool standCompetition(int32_t standNumber, std::string_view callsign, const LiveAircraft* newcomer) {
  LiveAircraft* occupant = lf_liveOnStand(standNumber, newcomer);
  if (occupant == nullptr) return true;
  // An occupant still being created, or in another phase than these three, does not hold the
  // stand: the newcomer may have it and nobody is removed.
  const bool holds = occupant->state == SimState::ACTIVE &&
                     (occupant->phase == MovementPhase::PARKED || occupant->phase == MovementPhase::PUSHING_BACK ||
                      occupant->phase == MovementPhase::PUSHED_BACK);
  if (!holds) return true;
  const std::string label = gf_standLabel(standNumber);
  const std::string& theirs = occupant->callsign;
  if (callsign == theirs) {
    gf_logLine("{:8}: {:8} ac with same callsign {} wants it, remove existing ... ", label, theirs, callsign);
    removeAircraftFromSim(occupant);
    return true;
  }
  // With ABC12 on the stand, ABC12_ is turned away. The reverse case follows: ABC12 replaces a
  // standing ABC12_.
  if (!callsign.empty() && lf_withoutLast(callsign) == theirs) return false;  // the newcomer is the ghost
  // The second half catches a ghost of another flight too: XYZ7_ yields to ABC12.
  const bool theyAreGhost =
      (!theirs.empty() && lf_withoutLast(theirs) == callsign) || (lf_suffixed(theirs) && !lf_suffixed(callsign));
  if (theyAreGhost) {
    gf_logLine("{:8}: {:8} ghost, replace by {}", label, theirs, callsign);
    removeAircraftFromSim(occupant);
    return true;
  }
  // A ghost does not displace a real occupant of another callsign. Past this line both callsigns
  // carry the underscore or neither does, and standChecked decides.
  if (!lf_suffixed(theirs) && lf_suffixed(callsign)) return false;
  if (occupant->standChecked) return false;  // reports confirmed it on its stand
  gf_logLine("{:8}: {:8} removed because another live {} wants the stand ...", label, theirs, callsign);
  removeAircraftFromSim(occupant);
  return true;
}

std::optional<int32_t> liveAtAdjacentStands(const Stand& stand, const LiveAircraft& newcomer) {
  const GeoPoint here{stand.latitude, stand.longitude};
  for (const int32_t number : stand.conflicts) {
    const LiveAircraft* live = lf_liveOnStand(number, &newcomer);
    // An aircraft in PUSHED_BACK does not block here, although it still holds its own stand in
    // standCompetition.
    if (live == nullptr || !lf_standing(*live) || live->state != SimState::ACTIVE) continue;
    if (live->callsign == newcomer.callsign) continue;
    const Stand* adjacent = gf_findStandByNumber(number);
    // Without a position the distance would be measured from 0/0, so such a neighbour is passed
    // over.
    if (!lf_hasPosition(adjacent)) continue;
    if (lf_adjacent(lf_positionOf(adjacent), here, live->type, newcomer.type)) return number;
  }
  return std::nullopt;
}

// Narrower than the other checks: an occupant that is pushing back stays.
void removeStandOccupant(int32_t standNumber, const LiveAircraft& newcomer) {
  LiveAircraft* occupant = lf_liveOnStand(standNumber, &newcomer);
  if (occupant == nullptr || occupant->phase != MovementPhase::PARKED || occupant->state != SimState::ACTIVE)
    return;
  gf_logLine("{:8}: {:8} removed, {} wants to park there", gf_standLabel(standNumber), occupant->callsign,
             newcomer.callsign);
  removeAircraftFromSim(occupant);
}

void removeAtAdjacentStand(int32_t adjacentNumber, const LiveAircraft& newcomer, const Stand& stand) {
  LiveAircraft* occupant = lf_liveOnStand(adjacentNumber, &newcomer);
  // Tested afresh, so a call for a neighbour that has left or is not yet active does nothing.
  if (occupant == nullptr || !lf_standing(*occupant) || occupant->state != SimState::ACTIVE) return;
  const Stand* adjacent = gf_findStandByNumber(adjacentNumber);
  if (!lf_hasPosition(adjacent)) return;
  if (!lf_adjacent(lf_positionOf(adjacent), {stand.latitude, stand.longitude}, occupant->type, newcomer.type))
    return;
  gf_logLine("{:8}: {:8} removed by parking {} at adjacent and possibly colliding stand {}",
             gf_standLabel(adjacentNumber), occupant->callsign, newcomer.callsign, stand.id);
  removeAircraftFromSim(occupant);
}

void makeWayForArrival(const LiveAircraft& newcomer, const Stand& stand) {
  const auto onStand = std::find_if(staticAircraftList.begin(), staticAircraftList.end(),
                                    [&](const SimAircraft& each) { return each.standNumber == stand.number; });
  if (onStand != staticAircraftList.end()) {
    SimAircraft& stationary = *onStand;
    // Changes the wording of the log line alone; the static goes either way. An empty registration
    // is not taken as a match.
    const bool sameFlight = stationary.callsign2 == newcomer.callsign ||
                            (!stationary.registration.empty() && stationary.registration == newcomer.registration);
    const std::string_view suffix = sameFlight ? " the same live version" : "";
    if (stationary.state == SimState::ACTIVE) {
      gf_logLine(formatMakeWayLine("", stand.id, stationary, suffix, newcomer));
      removeAircraftFromSim(&stationary);
    } else if (stationary.state == SimState::ADDING2SIM) {
      // When the request is still queued the simulator knows nothing of the static, so dropping
      // the request is enough and the record can go.
      if (gf_dropFromSpawnQueue(&staticSpawnQueue, stationary.callsign)) {
        stationary.unqueued = true;
        gf_logLine(formatMakeWayLine("queued ", stand.id, stationary, suffix, newcomer));
      } else {
        stationary.removeWhenCreated = true;  // its creation is with the simulator
      }
    }
  }
  // The record is erased here and not in the branch above, where stationary still refers to it. No
  // reference into the list is used after this.
  std::erase_if(staticAircraftList, [](const SimAircraft& each) { return each.unqueued; });
  for (const int32_t number : stand.conflicts) makeWayAtExcludedStand(newcomer, number, stand);
}

void makeWayAtExcludedStand(const LiveAircraft& newcomer, int32_t adjacentNumber, const Stand& stand) {
  // An unknown neighbour comes out at 0/0, far from a real stand, so the distance test below
  // rejects its statics.
  const GeoPoint adjacent = lf_positionOf(gf_findStandByNumber(adjacentNumber));
  for (SimAircraft& stationary : staticAircraftList) {
    // Statics at a neighbour that still wait for their creation are left alone, unlike one on the
    // stand itself.
    if (stationary.standNumber != adjacentNumber || stationary.state != SimState::ACTIVE) continue;
    if (!lf_adjacent(adjacent, {stand.latitude, stand.longitude}, stationary.type, newcomer.type)) continue;
    gf_logLine("{:8}: {:8} makes way for {} parking at excluded stand {}", gf_standLabel(adjacentNumber),
               stationary.callsign, newcomer.callsign, stand.id);
    removeAircraftFromSim(&stationary);
    // One static per neighbouring stand is removed, the first that is close enough.
    return;
  }
}

}  // namespace tlx
