// Identity checks of known live aircraft and their respawn.
#include "engine/respawn.h"

#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/geodesy.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "engine/births.h"
#include "engine/callsign_list.h"
#include "engine/live_parking.h"
#include "engine/motion_rules.h"
#include "engine/park_airport.h"
#include "engine/spawn_queues.h"
#include "engine/stand_learning.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "liveries/livery_indexes.h"
#include "refdata/flight_texts.h"
#include "refdata/registrations.h"

namespace tlx {
namespace {


// An empty report never wipes a known value.
void lf_takeIfNew(std::string* mine, const std::string& theirs) {
  if (!theirs.empty() && theirs != *mine) *mine = theirs;
}

// The livery title that the registration-code index binds to the registration.
std::optional<std::string_view> lf_boundTitle(const std::string& registration) {
  if (registration.empty()) return std::nullopt;
  for (const std::string& spelling : gf_registrationVariants(registration)) {
    const auto found = liveryIndexes.regcodeTitles.find(spelling);
    if (found != liveryIndexes.regcodeTitles.end()) return found->second;
  }
  return std::nullopt;
}

std::string lf_operatorOrAirline(const RegistrationInfo& info) {
  return info.operatorCode.empty() ? info.airline : info.operatorCode;
}

// The database entry of the registration, when it names another airline or type than the
// aircraft's with an operator that is not the aircraft's airline.
const RegistrationInfo* lf_otherEntry(const LiveAircraft& aircraft, const std::string& registration) {
  const RegistrationInfo* found = gf_findRegistration(registration);
  if (!found || gf_sameAirlineAndType(*found, aircraft) || found->operatorCode == aircraft.airline)
    return nullptr;
  return found;
}

}  // namespace

// For an aircraft still in BUFFER: nothing has reached the simulator yet, so new values can be
// taken over without a respawn.
void mergeIdentityFrom(LiveAircraft* aircraft, const LiveTrafficRecord& record) {
  lf_takeIfNew(&aircraft->destination, record.destination);
  lf_takeIfNew(&aircraft->origin, record.origin);
  lf_takeIfNew(&aircraft->callsign, record.callsign);
  lf_takeIfNew(&aircraft->registration, record.registration);
}

// Returns true when the route stays as it was, false when something was filled in or the whole
// route was replaced. A missing end is filled at once; a known route gives way only to one that
// differs at both ends.
bool fillMissingRoute(LiveAircraft* aircraft, const LiveTrafficRecord& record) {
  bool taken = false;
  if (aircraft->destination.empty() && !record.destination.empty()) {
    aircraft->destination = record.destination;
    taken = true;
  }
  if (aircraft->origin.empty() && !record.origin.empty()) {
    aircraft->origin = record.origin;
    taken = true;
  }
  if (taken) return false;
  const bool allKnown = !aircraft->destination.empty() && !aircraft->origin.empty() &&
                        !record.destination.empty() && !record.origin.empty();
  // One differing end is not enough: FRA to JFK stays when the record says FRA to LHR, but JFK to
  // FRA differs at both ends and is read as a new leg.
  const bool bothDiffer = aircraft->destination != record.destination && aircraft->origin != record.origin;
  if (!allKnown || !bothDiffer) return true;
  const std::string iata = gf_activeParkAirport()->iataCode;
  // Exception at the park airport: an aircraft that already has its departure from there keeps it
  // while the record still names the flight that brought it in. With park airport FRA, FRA to JFK
  // is not replaced by LHR to FRA.
  if (!iata.empty() && aircraft->origin == iata && record.destination == aircraft->origin) return true;
  aircraft->origin = record.origin;
  aircraft->destination = record.destination;
  // With a new leg, an aircraft moving on the ground starts over in TAXI from its present heading;
  // one that is parking or parked keeps its phase.
  if (aircraft->onGround && aircraft->phase != MovementPhase::PARKING && aircraft->phase != MovementPhase::PARKED) {
    gf_changePhase(aircraft, MovementPhase::TAXI);
    aircraft->groundHeading = aircraft->pose.heading;
  }
  return false;
}

// Not a pure check: liveryChanged and typeChanged may rewrite airline and type and send the
// aircraft back to BIRTH. A record without a registration proves nothing and counts as unchanged.
bool identityUnchanged(LiveAircraft* aircraft, const LiveTrafficRecord& record) {
  if (record.registration.empty()) return true;
  bool unchanged = false;
  // A registration equal to the callsign is treated like a missing one, so the livery check
  // decides, not the stricter type check.
  if (!aircraft->registration.empty() && aircraft->registration == aircraft->callsign &&
      aircraft->registration != record.registration) {
    unchanged = !liveryChanged(aircraft, record);
  } else if (!aircraft->registration.empty()) {
    unchanged = aircraft->registration == record.registration || !typeChanged(aircraft, record);
  } else {
    unchanged = !liveryChanged(aircraft, record);
  }
  // Must come after the checks: liveryChanged compares the old registration with the record's and
  // would find them equal if this were set first.
  aircraft->registration = record.registration;
  return unchanged;
}

// A livery bound to the registration has the last word: if the aircraft wears it nothing changes,
// otherwise the aircraft is reset. Only without such a binding does the registration's database
// entry decide.
bool liveryChanged(LiveAircraft* aircraft, const LiveTrafficRecord& record) {
  if (const auto bound = lf_boundTitle(record.registration)) {
    if (*bound == aircraft->liveryTitle) return false;
    // Without a database entry airline and type stay as they are, but the reset still follows
    // because the bound title differs.
    if (const auto found = gf_findRegistration(record.registration)) {
      aircraft->airline = found->airline;
      aircraft->type = found->type;
    }
    resetToBirth(aircraft);
    return true;
  }
  if (aircraft->registration == record.registration) return false;
  const auto other = lf_otherEntry(*aircraft, record.registration);
  if (!other) return false;
  aircraft->airline = lf_operatorOrAirline(*other);
  aircraft->type = other->type;
  resetToBirth(aircraft);
  return true;
}

// Needs two sources to agree: the database entry must differ from the aircraft, and the airline
// read from the record's callsign must be the entry's airline or operator. A callsign that yields
// no airline changes nothing.
bool typeChanged(LiveAircraft* aircraft, const LiveTrafficRecord& record) {
  const auto other = lf_otherEntry(*aircraft, record.registration);
  if (!other) return false;
  // Works on a copy, because gf_setAirlineFromCallsign writes the airline into the identity it is
  // given.
  FlightIdentity reported = record;
  if (!gf_setAirlineFromCallsign(&reported)) return false;
  if (reported.airline != other->airline && (other->operatorCode.empty() || reported.airline != other->operatorCode))
    return false;
  aircraft->airline = lf_operatorOrAirline(*other);
  aircraft->type = other->type;
  // Noted before resetToBirth releases the stand, and after the new airline and type are set, so
  // the stand use is recorded with the corrected identity.
  if (aircraft->standNumber > 0 && aircraft->phase == MovementPhase::PARKED)
    lf_addRealStandOption(aircraft->standNumber, *aircraft, kStandUseTypeChanged);
  resetToBirth(aircraft);
  return true;
}

// Also forgets the remembered livery for this hexid, so that the old choice is not simply picked
// up again.
void resetToBirth(LiveAircraft* aircraft) {
  gf_releaseStand(*aircraft);  // the birth looks for its stand again
  liveryMemory.erase(aircraft->hexid);
  aircraft->liveryTitle = {};
  gf_changePhase(aircraft, MovementPhase::BIRTH);
}

// Returns true when the aircraft carries on as it is, false after a respawn was requested or when
// the callsign is held back. The early exits leave aircraft alone during take-off, approach,
// pushback or extrapolation, and in any state but ACTIVE.
bool respawnIfChanged(LiveAircraft* aircraft, const LiveTrafficRecord& record) {
  if (aircraft->takeOffRun || aircraft->onApproach) return true;
  if (aircraft->state == SimState::BUFFER) {
    mergeIdentityFrom(aircraft, record);
    return true;
  }
  if (aircraft->state != SimState::ACTIVE) return true;
  if (aircraft->phase == MovementPhase::PUSHING_BACK || aircraft->extrapolationCount > 0) return true;
  // A route change makes the first call false and skips the identity check for this record; the
  // registration is then compared with a later one.
  const bool unchanged = fillMissingRoute(aircraft, record) && identityUnchanged(aircraft, record);
  // A callsign that is just the aircraft's registration does not count as a new callsign.
  if (!record.callsign.empty() && record.callsign != aircraft->callsign && record.callsign != aircraft->registration) {
    if (gf_isSuffixedCallsign(record.callsign)) {
      // The plain form of this callsign is already live, so the suffixed one is not taken over.
      if (unsuffixedCallsignIsLive(record.callsign)) return false;
    } else {
      removeGhost(record.callsign);
    }
    // The old second callsign belonged to the previous flight, so callsign3 is cleared while
    // callsign2 follows the new one.
    aircraft->callsign = record.callsign;
    aircraft->callsign2 = record.callsign;
    aircraft->callsign3.clear();
  } else if (unchanged) {
    return true;
  }
  // With GUID_CHANGES off, the new identity stays in the record but the object in the simulator is
  // not replaced.
  if (!GUID_CHANGES.current.load()) return true;
  gf_logLine("          {} respawns", gf_flightText(*aircraft));
  liveryRespawn(aircraft);
  return false;
}

// Prepares the samples so that the aircraft reappears where it stands now, then queues its object
// for removal. Unlike removeAircraftFromSim, it keeps the stand and sets LIVERYRESPAWN, which
// tells this removal from a final one.
void liveryRespawn(LiveAircraft* aircraft) {
  try {
    SampleDeque& samples = aircraft->samples;
    if (samples.empty()) throw std::runtime_error("no samples");
    PositionSample copy = samples.front();
    const AiPositionData& pose = aircraft->pose;
    if (aircraft->phase == MovementPhase::PARKED) {
      // A parked aircraft needs no history: only the front sample is kept. Its track is in degrees
      // while the pose heading is in radians, so a heading of pi/2 becomes 90.
      samples.resize(1);
      samples.front().parked = true;
      samples.front().track = pose.heading * kRadiansToDegrees;
      copy.parked = true;
    } else {
      // The copy takes the present pose, not the last reported position, so the new object does
      // not jump.
      copy.lat = pose.latitude;
      copy.lon = pose.longitude;
      copy.altitude = pose.altitude;
      copy.bank = pose.bank;
      samples.front().parked = std::abs(samples.front().lat - pose.latitude) <= 1e-8 &&
                               std::abs(samples.front().lon - pose.longitude) <= 1e-8;
    }
    // Stamped one tick ahead and put in front, so the copy becomes the first sample.
    copy.time = gf_tickAfter(engineTick.load(std::memory_order_relaxed), 1);
    samples.push_front(copy);
    // The object id is about to disappear, so a selection that points to it is cleared first.
    if (selectedObjectId != 0 && selectedObjectId == aircraft->objectId) {
      selectedObjectId = 0;
      gf_clearCallsignList();
    }
    if (aircraft->objectId == 0) {
      // Nothing to remove, so no OBJECT_REMOVED would ever bring it back: it stays ACTIVE.
      gf_logError("{} removing act {} with objectid=0 ?", "liveryRespawn", gf_aircraftText(*aircraft));
      return;
    }
    removalQueue.push_back(aircraft->objectId);
    aircraft->respawnHeading = pose.heading;
    // Set last: if anything above throws, the state is still ACTIVE.
    aircraft->state = SimState::LIVERYRESPAWN;
  } catch (const std::exception& error) {
    gf_logError("{}: {}", "liveryRespawn", error.what());
  }
}

}  // namespace tlx
