// The traffic rules: limits, conflicts with the user and between live and static aircraft,
// duplicates, and the live-parked counts.
#include "engine/traffic_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "engine/aircraft_removal.h"
#include "engine/removal.h"

namespace tlx {
namespace {

// The margin also applies to the starting distance: with distanceNm 40, an aircraft at 40.05 nm
// stays and one at 40.2 nm can go.
constexpr double kFarthestMarginNm = 0.1;

// atMost means something only while open is true; opening replaces it with a fresh count, so
// closing need not clear it.
struct LimitBound {
  bool open = false;
  int32_t atMost = 0;
};
LimitBound limitBound;
// 60 s × 10,000,000 units of 100 ns.
constexpr int64_t k100nsPerMinute = 600'000'000;

GeoPoint lf_userPoint(const UserPositionData& user) { return {user.latitudeDeg, user.longitudeDeg}; }
GeoPoint lf_posePoint(const LiveAircraft& live) { return {live.pose.latitude, live.pose.longitude}; }

// Into (−π, π].
double lf_wrapPi(double angle) {
  // std::remainder yields −π to π with both ends possible, so the lower end is moved to π. A
  // difference of 340° comes out as −20°.
  angle = std::remainder(angle, 2 * std::numbers::pi);
  return angle <= -std::numbers::pi ? angle + 2 * std::numbers::pi : angle;
}

bool lf_isSuffixed(const std::string& callsign) { return !callsign.empty() && callsign.back() == '_'; }

}  // namespace

std::string gf_standLabel(int32_t standNumber) {
  if (standNumber == 0) return "sid==0?";
  for (const Stand& stand : gf_standList())
    if (stand.number == standNumber) return stand.id;
  return "sid==?";
}

int32_t gf_countLiveTowardLimit() {
  int32_t count = 0;
  for (const LiveAircraft& live : liveAircraftList) {
    if (live.state == SimState::ACTIVE ||
        (live.state == SimState::ADDING2SIM && !live.removeWhenCreated && !live.unqueued && !live.dropped))
      ++count;
  }
  return count;
}

void gf_openLimitBound() { limitBound = {true, gf_countLiveTowardLimit()}; }

void gf_closeLimitBound() { limitBound.open = false; }

// Whatever adds to the count while the bound is open must be noted here, or atMost could fall
// below the true count and let the limit be passed. While it is closed there is nothing to note,
// as each question walks the list.
void gf_noteBornTowardLimit() {
  if (limitBound.open) ++limitBound.atMost;
}

bool gf_liveBelowLimit(int32_t maxLive) {
  if (!limitBound.open) return gf_countLiveTowardLimit() < maxLive;
  // Below the limit the bound alone proves there is room. At the limit it may be too high, so it
  // is counted again: with limit 10, ten noted and two since removed, the walk gives 8 and the
  // answer is true.
  if (limitBound.atMost >= maxLive) limitBound.atMost = gf_countLiveTowardLimit();
  return limitBound.atMost < maxLive;
}

bool gf_removeFarthest(double distanceNm, const UserPositionData& user) {
  LiveAircraft* candidate = nullptr;
  double best = distanceNm;
  for (LiveAircraft& live : liveAircraftList) {
    if (live.state != SimState::ACTIVE) continue;
    const double d = gf_distanceNm(lf_userPoint(user), lf_posePoint(live));
    if (d - best > kFarthestMarginNm) {
      candidate = &live;
      best = d;
    }
  }
  if (candidate == nullptr) return true;
  removeAircraftFromSim(candidate);
  return false;
}

void trimLiveToLimit(int32_t maxLive, const UserPositionData& user) {
  const auto active = std::count_if(liveAircraftList.begin(), liveAircraftList.end(),
                                    [](const LiveAircraft& live) { return live.state == SimState::ACTIVE; });
  // Each pass picks the farthest afresh: 12 ACTIVE with limit 10 make two passes. The −1 lets even
  // an aircraft at 0 nm qualify, since 0 − (−1) exceeds the margin. A removal has to end the
  // ACTIVE state at once, or the next pass would pick the same aircraft again.
  for (auto n = active; n > maxLive; --n) gf_removeFarthest(-1, user);
}

void clearForTimeShift() {
  for (LiveAircraft& live : liveAircraftList) {
    // Aircraft already marked removeWhenCreated are due to go anyway and are not removed a second
    // time.
    const bool beingCreated = live.state == SimState::ADDING2SIM && !live.removeWhenCreated;
    if (live.state == SimState::ACTIVE || beingCreated) removeAircraftFromSim(&live);
  }
  // Erasing waits until the loop above is done, because it would upset the iteration over the same
  // list.
  std::erase_if(liveAircraftList, [](const LiveAircraft& live) { return live.unqueued; });
  gf_removeAllStatics();
  lf_scheduleStaticParkingUpdate();
}

void gf_removeInUsersWay(const UserPositionData& user) {
  const GeoPoint userPoint = lf_userPoint(user);
  for (LiveAircraft& live : liveAircraftList) {
    if (live.state != SimState::ACTIVE) continue;
    const double d = gf_distanceNm(userPoint, lf_posePoint(live));
    const double bearing = gf_bearingRad(userPoint, lf_posePoint(live));
    // The sine of the angle off the user's heading times the distance is the sideways offset from
    // the heading line. At 0.5 nm, 1° off gives about 53 ft, just too much for the 50 ft limit.
    const bool ahead = live.onGround && user.altAboveGroundFt < 500 && d <= 1.0 &&
                       std::abs(std::sin(lf_wrapPi(bearing - user.headingRad))) * d * kFeetPerNm <= 50;
    // The same offset, now of the user from the live aircraft's heading line: at 2 nm, 3° gives
    // about 636 ft and counts, 4° gives about 848 ft and does not.
    const bool crossing = d <= 4.0 && std::abs(live.pose.altitude - user.altitudeFt) < 1000 &&
                          std::abs(std::sin(lf_wrapPi(live.pose.heading - bearing))) * d * kFeetPerNm <= 700;
    if (ahead || crossing) {
      removeAircraftFromSim(&live);
      // One removal per call, the first match in list order rather than the nearest.
      return;
    }
  }
}

void gf_removeLiveCollidingWithStatic(LiveAircraft* live) {
  if (live->landingRoll || live->takeOffRun) return;
  // Set only past the check above, so a landing roll or take-off run leaves the previous position
  // in place.
  live->lastCheckPosition = lf_posePoint(*live);
  for (SimAircraft& stat : staticAircraftList) {
    if (stat.state != SimState::ACTIVE || stat.callsign == live->callsign) continue;
    // The half spans are compared with nautical miles, so they must be held in that unit: two of
    // 0.01 give a reach of 0.022 nm.
    if (gf_distanceNm(stat.standPosition, live->lastCheckPosition) <=
        1.1 * (stat.halfSpan + live->halfSpan)) {
      gf_logLine("{:8}: {:8} removed for collision avoidance with static {}", gf_standLabel(stat.standNumber),
                 stat.callsign, live->callsign);
      removeAircraftFromSim(&stat);
      return;
    }
  }
}

void gf_removeStaticDuplicates(const LiveAircraft& live, bool onGround) {
  // An empty callsign would otherwise match any static whose callsign2 or callsign3 is empty; the
  // registration and callsign3 tests below guard against empty values for the same reason.
  if (live.callsign.empty()) return;
  // The callsign without its last character, used only when that is an underscore: "KLM12_" also
  // matches a static's "KLM12".
  const std::string base = live.callsign.substr(0, live.callsign.size() - 1);
  const char* where = onGround ? "on ground" : "airborne";
  for (SimAircraft& stat : staticAircraftList) {
    if (stat.state != SimState::ACTIVE) continue;
    const auto namedBy = [&stat](const std::string& callsign) {
      return callsign == stat.callsign2 || callsign == stat.callsign3;
    };
    // The plan's hexid is compared only for planKind 0. The order of the tests decides which
    // reason is logged when several hold.
    if (stat.planKind == 0 && stat.planHexid == live.hexid) {
      gf_logLine("{:8}: {:8} removed, new {} '{}' has same hexid", gf_standLabel(stat.standNumber),
                 stat.callsign, where, live.callsign);
    } else if (!live.registration.empty() && stat.registration == live.registration) {
      gf_logLine("{:8}: {:8} {} removed, new {} '{}' has same regcode {}", gf_standLabel(stat.standNumber),
                 stat.callsign, stat.registration, where, live.callsign, live.registration);
    } else if (namedBy(live.callsign) || (!live.callsign3.empty() && namedBy(live.callsign3)) ||
               (lf_isSuffixed(live.callsign) && namedBy(base))) {
      gf_logLine("{:8}: {:8} '{}' '{}' removed, new {} {} '{}' '{}' has {} callsign",
                 gf_standLabel(stat.standNumber), stat.callsign, stat.callsign2, stat.callsign3, where,
                 live.callsign, live.callsign2, live.callsign3,
                 stat.callsign2 == live.callsign ? "same" : "coupled");
    } else {
      continue;
    }
    removeAircraftFromSim(&stat);
    return;
  }
}

void gf_removeStaticTwinsOfLive() {
  if (staticAircraftList.empty()) return;
  for (const LiveAircraft& live : liveAircraftList) {
    if (live.state != SimState::ACTIVE || !live.onGround) continue;
    const std::string twin = live.callsign + "*";
    for (SimAircraft& stat : staticAircraftList) {
      const bool named =
          stat.callsign == twin || (!live.registration.empty() && stat.registration == live.registration);
      // The state is part of the match, so a namesake that is not ACTIVE does not end the search.
      if (named && stat.state == SimState::ACTIVE) {
        removeAircraftFromSim(&stat);
        return;
      }
    }
  }
}

std::vector<LiveParkedEntry> gf_listLiveParked(int64_t now) {
  std::vector<LiveParkedEntry> entries;
  entries.reserve(64);
  const bool initialLoadOnly = INITIAL_LOAD_ONLY.current;
  for (LiveAircraft& live : liveAircraftList) {
    if (live.state != SimState::ACTIVE || live.phase != MovementPhase::PARKED) continue;
    // An aircraft whose stand was checked keeps 0 minutes and is never removed for parking too
    // long.
    int32_t minutes = 0;
    if (!live.standChecked) {
      // The division drops part minutes: 90 min 59 s counts as 90, which is not over the limit, so
      // removal starts at 91 full minutes.
      minutes = static_cast<int32_t>((now - live.parkedSince) / k100nsPerMinute);
      const int32_t limit = live.category == AircraftCategory::Heavy ? 180 : 90;
      if (!initialLoadOnly && minutes > limit) {
        removeAircraftFromSim(&live);
        continue;
      }
    }
    entries.push_back({live.callsign, 0, live.standNumber, minutes});
  }
  // Stable, so entries with equal minutes, such as the checked ones at 0, keep the order of the
  // live list.
  std::stable_sort(entries.begin(), entries.end(), [](const LiveParkedEntry& a, const LiveParkedEntry& b) {
    return a.minutesParked < b.minutesParked;
  });
  return entries;
}

}  // namespace tlx
