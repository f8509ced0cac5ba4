// The parked traffic that the service reports at the park airport, mapped onto free stands.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "airports/stand_list.h"
#include "airports/stand_lookup.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/parked_counts.h"
#include "engine/parking_renewal.h"
#include "engine/static_planner.h"
#include "refdata/aircraft_types.h"
#include "refdata/flight_texts.h"
#include "refdata/registrations.h"

namespace tlx {
namespace {

// Distances here are in nautical miles: 110 / 1852 = 0.0594.
constexpr double kParkedStandReachNm = 0.05939524838012959;  // 110 m

// Looks in the two snapshots first, then compares with each live aircraft, which also catches an
// equal registration or a callsign with an added underscore. A match keeps the same aircraft from
// standing there twice, once live and once static.
bool lf_seenLive(const ParkedTrafficRecord& record) {
  if (liveHexidSnapshot.contains(record.hexid) || callsignSetContains(liveCallsignSnapshot, record.callsign))
    return true;
  return std::any_of(liveAircraftList.begin(), liveAircraftList.end(),
                     [&record](const LiveAircraft& live) { return planCallsignMatches(record, live); });
}

// Builds the aircraft that the stand search and the wingspan check need. An unknown registration
// leaves cargo false, and an airline that neither the record nor its callsign gives becomes PVT.
AircraftData lf_parkedAircraft(const ParkedTrafficRecord& record) {
  FlightIdentity flight = record;
  bool cargo = false;
  if (const auto known = gf_findRegistration(record.registration)) cargo = known->cargo;
  if (flight.airline.empty() && !gf_setAirlineFromCallsign(&flight)) flight.airline = "PVT";
  AircraftData aircraft = gf_makeAircraft(flight);
  aircraft.cargo = cargo;
  aircraft.category = gf_aircraftCategory(aircraft.type);
  aircraft.halfSpan = gf_halfWingspanOf(aircraft.type);
  return aircraft;
}

// A planned neighbour at one of the blocked stand's conflicts would touch the aircraft.
bool lf_touchesPlannedNeighbour(const Stand& stand, const AircraftData& aircraft) {
  const GeoPoint here{stand.latitude, stand.longitude};
  for (const int32_t conflict : stand.conflicts) {
    for (const PlannedPosition& position : plannedPositions) {
      if (position.stand != conflict) continue;
      const Stand* neighbour = gf_findStandByNumber(conflict);
      const GeoPoint there =
          neighbour == nullptr ? GeoPoint{} : GeoPoint{neighbour->latitude, neighbour->longitude};
      // Both half spans are added and compared with the distance between the stand positions, so
      // all must be in nautical miles. A distance equal to the sum does not count as touching.
      if (gf_distanceNm(here, there) < gf_halfWingspanOf(position.type) + aircraft.halfSpan) return true;
    }
  }
  return false;
}

// The first static from parked traffic of this visit at the stand that is not the record's
// own aircraft.
SimAircraft* lf_otherParkedStatic(const Stand& stand, const std::string& ownCallsign) {
  // The result points into staticAircraftList, so use it before that list changes. It is not const
  // because the caller sets the state of the static it replaces.
  for (SimAircraft& parked : staticAircraftList) {
    if (parked.planKind != 0 || parked.standNumber != stand.number || !gf_ofThisVisit(parked)) continue;
    if (parked.callsign != ownCallsign) return &parked;
  }
  return nullptr;
}

}  // namespace

// One match is enough. Two empty registrations do not count as equal, but two empty callsigns
// would, which is why mapParkTrafficToStands skips records without a callsign before this is
// asked.
bool planCallsignMatches(const ParkedTrafficRecord& record, const LiveAircraft& aircraft) {
  return record.hexid == aircraft.hexid || record.callsign == aircraft.callsign ||
         record.callsign + "_" == aircraft.callsign ||
         (!record.registration.empty() && record.registration == aircraft.registration);
}

// Works through the records in list order, so an earlier record gets the stand when two want the
// same one. Each record ends in a skip, in the older arrival giving way to the static already
// there, or in a planned position with its stand taken.
void mapParkTrafficToStands() {
  const int64_t wanted = wantedStaticCount();
  const bool parkedOnly = RT_PARKTRAFFIC_ONLY.current;
  if (wanted == 0 && !parkedOnly) return;
  const int64_t now = runState.timeOfWeekWord;
  for (const ParkedTrafficRecord& record : parkedTrafficList) {
    // With RT_PARKTRAFFIC_ONLY set, the wanted number is no limit and each record is tried. The
    // comparison is sign-aware because size() is unsigned and wanted is signed.
    if (!parkedOnly && std::cmp_greater_equal(plannedPositions.size(), wanted)) break;
    if (record.callsign.empty() || lf_seenLive(record)) continue;
    const AircraftData aircraft = lf_parkedAircraft(record);
    const auto found = gf_findFreeStandNear({record.lat, record.lon}, aircraft, kParkedStandReachNm, false);
    if (found == gf_standList().end()) {
      gf_logIndentedLine("[{:10}: {:8x} {:8} {:12}, hh:{} ===> no stand for PT {}", record.stand,
                         record.hexid, aircraft.callsign, aircraft.registration, record.slot,
                         fmt::format("{:.6f},{:.6f}", record.lat, record.lon));
      continue;
    }
    Stand& stand = *found;
    if (stand.excluded || stand.taken) continue;
    // A blocked stand is not refused outright: only a planned neighbour whose wings would reach
    // this aircraft rules it out.
    if (stand.blocked && lf_touchesPlannedNeighbour(stand, aircraft)) continue;
    // Statics carry the callsign with a star at the end, so the record's own static is recognised
    // by that name and does not compete with itself.
    if (SimAircraft* other = lf_otherParkedStatic(stand, record.callsign + "*")) {
      // Ranked by slots since now, so that Sunday evening stays older than Monday morning.
      const int32_t arrivalAge = gf_slotsSince(gf_weekTimeBefore(now, record.slot), now);
      const int32_t staticAge = gf_slotsSince(other->parkedWeekTime, now);
      // With now at Monday slot 2, a record of slot 46 arrived 4 slots ago and a static parked at
      // Monday slot 1 is 1 slot old: 4 > 1, so the static stays. At equal age the record wins.
      if (arrivalAge > staticAge) {
        plannedPositions.push_back({other->planHexid, 0, stand.number, staticAge, other->airline, other->type,
                                    other->callsign.substr(0, other->callsign.size() - 1), "",
                                    other->registration, true});
        continue;
      }
      // Here the static is only marked and queued; removeQueuedStatics does the removal later.
      other->state = SimState::REMOVINGFROMSIM;
      staticRemovals.push_back({other->callsign, other->standNumber});
    }
    plannedPositions.push_back({record.hexid, 0, stand.number, record.slot, aircraft.airline, aircraft.type,
                                aircraft.callsign, "", aircraft.registration, true});
    // Taken at once, so that a later record close to the same stand is turned away by the check
    // above.
    gf_takeStand(&stand);
  }
}

}  // namespace tlx
