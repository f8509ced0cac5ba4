// dropSamplesNearUser: a new aircraft does not appear next to the user's own aircraft.
#include <cmath>

#include "core/settings_table.h"
#include "engine/motion_rules.h"
#include "engine/samples.h"

namespace tlx {
namespace {

constexpr double kUserStandNm = 0.08099352051835854;  // 150 m
constexpr double kSlowKt = 8.0;
constexpr double kClearOfUserNm = 500.0 / 1852.0;

bool lf_drop(LiveAircraft* aircraft) {
  aircraft->samples.pop_front();
  return true;
}

// How far (ft) a point `distanceNm` away along `bearingRad` lies from a line along `lineRad`.
double lf_sideOffsetFt(double lineRad, double bearingRad, double distanceNm) {
  return std::abs(std::sin(gf_wrapAngle(lineRad - bearingRad))) * distanceNm * kFeetPerNm;
}

}  // namespace

bool dropSamplesNearUser(LiveAircraft* aircraft, const MotionContext& context) {
  if (aircraft->samples.empty()) return false;
  const PositionSample& front = aircraft->samples.front();
  const UserView& user = context.user;
  const double distance = gf_distanceNm(user.position, gf_positionOf(front));
  if (user.onGround) {
    if (aircraft->nearUser) {
      const bool clear = user.groundSpeedKt <= kSlowKt &&
                         (front.airborne || (front.groundSpeed <= kSlowKt && distance >= kClearOfUserNm));
      if (!clear) return lf_drop(aircraft);
    }
    if (front.airborne || !COLLISION_USER_GND.current) return false;
    return distance < kUserStandNm ? lf_drop(aircraft) : false;
  }
  if (!COLLISION_USER_AIR.current) return false;
  const double bearing = gf_bearingRad(user.position, gf_positionOf(front));
  if (!front.airborne) {
    // Beside the user's heading line, close ahead or behind, while the user flies low.
    if (distance <= 1.5 && user.heightAboveGroundFt < 1000 &&
        lf_sideOffsetFt(bearing, user.headingRad, distance) <= 500) {
      aircraft->nearUser = true;
      return lf_drop(aircraft);
    }
  } else if (distance <= 6 && std::abs(front.altitude - user.altitudeFt) < 3000) {
    // The user beside the newcomer's line of flight: its reported track (its ground heading
    // is not set before the birth).
    if (lf_sideOffsetFt(front.track * kDegreesToRadians, bearing, distance) <= 4000) {
      aircraft->nearUser = true;
      return lf_drop(aircraft);
    }
  }
  return aircraft->nearUser ? lf_drop(aircraft) : false;
}

}  // namespace tlx
