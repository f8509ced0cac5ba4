// Building a Stand.
#include "airports/stand.h"

#include <utility>

#include "core/geodesy.h"

namespace tlx {

// Builds a stand from file values, turning metres into nautical miles and the three "not" flags
// into their opposites, and compares usage records.
Stand makeStand(std::string id, std::vector<StandOption> options, double latitude, double longitude,
                double headingRad, double radiusMetres, bool notCargo, bool notRamp, bool notHelipad) {
  Stand stand;
  stand.options = std::move(options);
  stand.id = std::move(id);
  stand.latitude = latitude;
  stand.longitude = longitude;
  stand.heading = headingRad;
  stand.radius = radiusMetres / kMetresPerNm;
  stand.cargo = !notCargo;
  stand.ramp = !notRamp;
  stand.helipad = !notHelipad;
  stand.conflicts.reserve(8);
  return stand;
}

bool sameOption(const StandOption& a, const StandOption& b) {
  // One shared half hour is enough, so matches do not chain: A may match B and B match C while A
  // and C have none in common.
  return a.day == b.day && a.hard == b.hard && a.registration == b.registration && a.airline == b.airline &&
         a.type == b.type && (a.halfHours & b.halfHours).any();
}

}  // namespace tlx
