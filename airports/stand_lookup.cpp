// The stand look-ups near a position or by name.
#include "airports/stand_lookup.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "airports/stand_history.h"
#include "airports/stand_list.h"

namespace tlx {
namespace {

// Scans the stand list for the nearest stand, once to name the stand under a position and once to
// pick a free stand for an aircraft. The naming search works under the stand-list lock and
// remembers its last answer; the free-stand search takes no lock and can enlarge the stand it
// returns. Both start from kNoCandidateNm and replace a candidate only by a strictly nearer one,
// so the earlier stand in the list wins a tie.
constexpr double kNoCandidateNm = 900.0;
constexpr double kSamePositionDeg = 1e-8;
constexpr double kOneMetreNm = 0.0005399568034557236;

// The last answer of gf_nearestStandName with its position.
struct NearestStandCache {
  std::mutex mutex;
  GeoPoint position;
  bool valid = false;
  std::string answer;
};
NearestStandCache nearestStandCache;

GeoPoint lf_position(const Stand& stand) { return {stand.latitude, stand.longitude}; }

// With a radius of 18 m, a half span of 19.5 m fits (1.5 m over) and one of 20 m does not (2 m
// over).
bool lf_fits(const AircraftData& aircraft, const Stand& stand) {
  return aircraft.halfSpan - stand.radius <= kStandFitToleranceNm;
}

// A great-circle distance is never shorter than the difference in latitude, so a stand
// further north or south than the reach needs no distance. The margin keeps rounding on the
// side of measuring.
constexpr double kNmPerDegreeLatitude = kDistanceFactorNm * 0.5 * kDegreesToRadians;

// At about 60 nm to a degree, a reach of 85 m rules out stands more than roughly 0.0008 degrees
// north or south. The small constant keeps a reach of 0 from dropping a stand on the same
// latitude.
bool lf_outsideLatitudeBand(const GeoPoint& position, const Stand& stand, double reachNm) {
  return std::abs(stand.latitude - position.latitude) * kNmPerDegreeLatitude > reachNm * 1.01 + 1e-9;
}

std::vector<Stand>::iterator lf_findFreeStandNear(const GeoPoint& position, const AircraftData& aircraft,
                                                  double maxDistanceNm, bool withHistory, bool band) {
  std::vector<Stand>& stands = gf_standList();
  auto result = stands.end();
  auto historyStand = stands.end();
  auto smallStand = stands.end();
  double best = kNoCandidateNm;
  double historyBest = kNoCandidateNm;
  // The band must cover both searches: with a maximum of 55 m, a history stand 80 m to the north
  // would otherwise be dropped before it is measured.
  const double reachNm = withHistory ? std::max(maxDistanceNm, kHistoryStandReachNm) : maxDistanceNm;
  for (auto it = stands.begin(); it != stands.end(); ++it) {
    if (it->occupied || (band && lf_outsideLatitudeBand(position, *it, reachNm))) continue;
    const double d = gf_distanceNm(position, lf_position(*it));
    if (d <= maxDistanceNm && d < best) {
      if (!lf_fits(aircraft, *it)) {
        // Within this reach nearness goes before fit: a too small stand at 10 m beats a fitting
        // one at 15 m.
        if (d > kSmallStandReachNm) continue;
        // Not reset when a nearer fitting stand follows. The comparison with result after the loop
        // tells whether the small stand is still the winner.
        smallStand = it;
      }
      result = it;
      best = d;
      withHistory = false;  // a stand found by distance ends the history search
    } else if (withHistory && d <= kHistoryStandReachNm && d < historyBest && lf_fits(aircraft, *it) &&
               !aircraft.callsign.empty()) {
      // One matching option is enough; among stands with a match the distance decides, not the
      // number of matches.
      for (const StandOption& option : it->options) {
        if (gf_standOptionMatches(option, aircraft.callsign, aircraft)) {
          historyStand = it;
          historyBest = d;
          break;
        }
      }
    }
  }
  if (result == stands.end()) result = historyStand;
  // Must come before the lines below: they dereference result, and smallStand is also the end when
  // no small stand was met.
  if (result == stands.end()) return result;
  // Tested on the winner alone, with no second-nearest stand tried instead. A stand refused here
  // keeps its radius, as the enlargement comes later.
  if (result->helipad != (aircraft.category == AircraftCategory::Rotorcraft)) return stands.end();
  if (result == smallStand) {
    result->radiusChanged = true;
    // A half span of 20 m gives a radius of 19 m. The aircraft is then 1 m over, within the
    // tolerance, so the next search finds a fitting stand and does not count another change.
    result->radius = aircraft.halfSpan - kOneMetreNm;
    gf_countStandHistoryUpdate();
  }
  return result;
}

}  // namespace

std::string gf_nearestStandName(const GeoPoint& position, bool userIsOnGround) {
  NearestStandCache& cache = nearestStandCache;
  std::string answer;
  bool empty = true;
  // Lock order: the cache lock first, then the stand-list lock inside gf_readStandList. Calling
  // this function from within a stand-list reader would turn the order round and could deadlock.
  std::lock_guard lock(cache.mutex);
  gf_readStandList([&](const std::vector<Stand>& stands) {
    empty = stands.empty();
    if (empty || !userIsOnGround) return;
    if (cache.valid && std::abs(position.latitude - cache.position.latitude) <= kSamePositionDeg &&
        std::abs(position.longitude - cache.position.longitude) <= kSamePositionDeg) {
      answer = cache.answer;
      return;
    }
    double best = kNoCandidateNm;
    // Reads just the id and the position, which stay fixed while a stand is in the list; the
    // worker thread changes other fields without the lock. Occupied stands count as well.
    for (const Stand& stand : stands) {
      const double d = gf_distanceNm(position, lf_position(stand));
      if (d <= kStandAtPositionNm && d < best) {
        best = d;
        answer = stand.id;
      }
    }
    // Stored even when no stand was near, so an empty answer is also repeated without a search.
    cache.position = position;
    cache.answer = answer;
    cache.valid = true;
  });
  return answer;
}

std::vector<Stand>::iterator gf_findFreeStandNear(const GeoPoint& position, const AircraftData& aircraft,
                                                  double maxDistanceNm, bool withHistory) {
  return lf_findFreeStandNear(position, aircraft, maxDistanceNm, withHistory, true);
}

std::vector<Stand>::iterator gf_findFreeStandNearEveryStand(const GeoPoint& position,
                                                            const AircraftData& aircraft,
                                                            double maxDistanceNm, bool withHistory) {
  return lf_findFreeStandNear(position, aircraft, maxDistanceNm, withHistory, false);
}

void gf_forgetNearestStand() {
  std::lock_guard lock(nearestStandCache.mutex);
  nearestStandCache.position = {};
  nearestStandCache.valid = false;
  nearestStandCache.answer.clear();
}

}  // namespace tlx
