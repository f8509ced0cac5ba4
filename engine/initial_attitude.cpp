// The first pose of a live aircraft.
#include "engine/initial_attitude.h"

#include <algorithm>
#include <cmath>

namespace tlx {

// Builds a live aircraft's starting pose from its front sample and queues its hexid here for the
// duplicate check, with heading sources tried from most to least specific.
std::vector<int32_t> duplicateCheckHexids;

namespace {

constexpr double kGroundPitchRad = 0.010471975511965976;  // 0.6° nose down

// fmod keeps the sign, so negative angles gain a turn. A tiny negative one can round up to exactly
// a full turn, which the last line maps to 0.
double lf_wrapTurn(double angle) {
  angle = std::fmod(angle, kFullTurn);
  if (angle < 0) angle += kFullTurn;
  return angle >= kFullTurn ? 0.0 : angle;
}

}  // namespace

double gf_targetPitchRad(double verticalRateFpm) {
  // A climb of 1200 ft/min gives -3 - 4.4 = -7.4°; a descent of 1200 is halved to -600 and gives
  // -0.8°. The limits yield -11.8° and +2.5°.
  const double v = verticalRateFpm > 0 ? std::min(verticalRateFpm, 2400.0) : std::max(verticalRateFpm, -3000.0) / 2;
  return (-3.0 - v / 600.0 * 2.2) * kDegreesToRadians;
}

void initialAttitude(LiveAircraft* aircraft) {
  const PositionSample& front = aircraft->samples.front();
  const bool onGround = !front.airborne;
  duplicateCheckHexids.push_back(aircraft->hexid);

  AiPositionData& pose = aircraft->pose;
  pose.latitude = front.lat;
  pose.longitude = front.lon;
  pose.altitude = front.altitude;
  pose.pitch = onGround ? kGroundPitchRad : gf_targetPitchRad(front.verticalRate);
  pose.bank = front.bank.value_or(0.0);
  pose.verticalSpeed = front.verticalRate / 60;
  pose.trueAirspeed = front.airspeed;

  double heading = 0;
  if (aircraft->respawnHeading) {
    heading = *aircraft->respawnHeading;
  } else if (aircraft->phase == MovementPhase::PARKED) {
    heading = aircraft->standHeading;
  } else if (aircraft->samples.size() < 2 || aircraft->samples[1].parked) {
    // With no second sample there is no direction to look at; the reported track is the
    // best guess.
    heading = front.track * kDegreesToRadians;
  } else {
    const PositionSample& next = aircraft->samples[1];
    heading = gf_bearingRad({front.lat, front.lon}, {next.lat, next.lon});
  }
  pose.heading = lf_wrapTurn(heading);
  // Matches the pose on the ground, so the first ground step has no leftover turn to make.
  aircraft->groundHeading = onGround ? pose.heading : 0.0;
  aircraft->nearUser = false;
}

void gf_clearDuplicateChecks() { duplicateCheckHexids.clear(); }

}  // namespace tlx
