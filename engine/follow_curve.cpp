// followCurve: the per-tick step of a live aircraft's pose (horizontal step, take-off climb-out,
// landing stages and flare, position kept valid). Only additions on the planned rates, apart
// from the stage changes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/log.h"
#include "engine/air_motion.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"

namespace tlx {
namespace {

// Moves a live aircraft by one tick. followCurve first steps position and heading, along the
// ground curve or straight on, then altitude, pitch and bank, through lf_takeOffStep in the
// TAKE_OFF phase and lf_verticalStep otherwise, and last brings latitude and longitude back into
// range. The rates come from planning code such as startTakeOff and buildCurve; the steps here add
// them up and replace them when a take-off or landing stage changes.
constexpr double kHalfTurn = kFullTurn / 2;
constexpr double kHalfDegree = 0.5 * kDegreesToRadians;
// Nose up is negative in this pose, so raising the nose lowers the number.
constexpr double kFlarePitch = -4.0 * kDegreesToRadians;
constexpr double kApproachStagesFt = 400.0;

// Turns the heading by turnRate (radians per tick) toward the aim, the shorter way, when they
// differ by more than half a degree; never past the aim, so that a fast rate cannot swing
// the heading to and fro around it.
void lf_turnToward(LiveAircraft* aircraft, double aim) {
  const double difference = gf_wrapAngle(aim - aircraft->pose.heading);
  if (std::abs(difference) <= kHalfDegree) return;
  // turnRate must not be negative, or the clamp bounds would be reversed. Example: from 350° to
  // 10° the difference is +20°, and a rate of 0.1° per tick gives a step of +0.1°.
  const double step = std::clamp(difference, -aircraft->turnRate, aircraft->turnRate);
  aircraft->pose.heading = gf_wrapHeading(aircraft->pose.heading + step);
}

void lf_horizontalStep(LiveAircraft* aircraft) {
  const MovementPhase phase = aircraft->phase;
  // NaN in the control point's east value marks that no curve is set.
  if (std::isnan(aircraft->curveControl.east)) {
    const bool groundTurn = (phase == MovementPhase::TAXI || phase == MovementPhase::PUSHING_BACK ||
                             phase == MovementPhase::PUSHED_BACK) &&
                            aircraft->sharpTurn;
    if (groundTurn || phase == MovementPhase::PARKING) {
      // Sharp ground turns and parking steer to a fixed aim; the other cases turn at a constant
      // rate with no aim to stop at.
      lf_turnToward(aircraft, aircraft->groundHeading);
    } else {
      aircraft->pose.heading = gf_wrapHeading(aircraft->pose.heading + aircraft->headingRate);
    }
    // A pushed-back aircraft may still turn, but its position stays.
    if (phase != MovementPhase::PUSHED_BACK) {
      aircraft->pose.latitude += aircraft->latStep;
      aircraft->pose.longitude += aircraft->lonStep;
    }
    return;
  }
  // The cap just below 1 keeps rounding from leaving the curve's range; an aircraft that gets
  // there early waits near the end.
  aircraft->curveParameter = std::clamp(aircraft->curveParameter + aircraft->curveStep, 0.0, 0.999999);
  GeoPoint position;
  double direction = 0.0;
  if (!curvePositionAt(*aircraft, &position, &direction, aircraft->curveParameter)) {
    gf_logLine("{} error in curve at index: {:.2F}", aircraft->callsign, aircraft->curveParameter);
    // The pose stays for this tick; without the curve the next ticks step straight on
    // instead of failing (and logging) again on every tick.
    aircraft->curveControl = {kNoCurve, kNoCurve};
    return;
  }
  aircraft->pose.latitude = position.latitude;
  aircraft->pose.longitude = position.longitude;
  // Pushed backwards, the nose points against the travel: moving toward 90° means heading 270°.
  if (phase == MovementPhase::PUSHING_BACK) direction = gf_wrapHeading(direction + kHalfTurn);
  lf_turnToward(aircraft, direction);
}

void lf_takeOffStep(LiveAircraft* aircraft, MotionContext* context) {
  AiPositionData& pose = aircraft->pose;
  // startTakeOff loads the count with the rotation ticks. Positive values are the rotation, 0 and
  // below the climb-out, and the floor of -1000 keeps it in the last branch below however long the
  // climb takes.
  const int32_t count = std::max(aircraft->groundContactCount - 1, -1000);
  aircraft->groundContactCount = count;
  if (count >= 1) {  // rotation
    aircraft->onGround = false;
    // Pitch falls toward the nose-up target and stops changing once it is reached.
    if (pose.pitch > aircraft->takeOffPitch) pose.pitch += aircraft->pitchRate;
    return;
  }
  pose.bank = std::clamp(pose.bank + aircraft->bankRate, -kHalfTurn, kHalfTurn);
  // Spreads the change from take-off to climb pitch over the transition ticks: from -8° to -12° in
  // 200 ticks is -0.02° a tick. The lower bound of 1 avoids dividing by zero.
  if (pose.pitch > aircraft->climbPitch) {
    pose.pitch +=
        (aircraft->climbPitch - aircraft->takeOffPitch) / std::max(aircraft->climbTransitionTicks, 1);
  }
  // The climb builds up over the first 300 ticks after rotation.
  if (count == 0) return;
  // The ramp's 299 ticks add 99 × 0.1 + 100 × 0.2 + 100 × 0.5 = 79.9 times climbPerTick; at 0.25
  // ft a tick that is about 20 ft.
  if (count >= -99) {
    pose.altitude += aircraft->climbPerTick / 10;
  } else if (count >= -199) {
    pose.altitude += aircraft->climbPerTick / 5;
  } else if (count >= -299) {
    // The exact match lets the gear request go out on one tick only, 3 s into the climb.
    pose.altitude += aircraft->climbPerTick * 0.5;
  } else if (count == -300) {
    gf_requestGear(context, false);
    pose.altitude += aircraft->climbPerTick;
  } else {
    pose.altitude += aircraft->climbPerTick;
    if (pose.pitch <= aircraft->climbPitch) {
      // Otherwise lf_verticalStep would go on adding the rotation's rate once the phase is FLYING.
      aircraft->pitchRate = 0.0;
      if (aircraft->heightAboveGround >= 800) {
        gf_requestThrottle(context, aircraft->category == AircraftCategory::Rotorcraft ? 4 : 3);
        gf_changePhase(aircraft, MovementPhase::FLYING);
        aircraft->groundContactCount = 1;
      }
    }
  }
}

void lf_landingStages(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->heightAboveGround > kApproachStagesFt || !aircraft->onApproach || aircraft->onGround) return;
  const double cgHeight = aircraft->staticCgHeight;
  // Without samples the sink rate still changes; only the sample's vertical rate is skipped.
  PositionSample* target = aircraft->samples.empty() ? nullptr : &aircraft->samples.front();
  // The two numbers describe one sink: -0.075 ft per tick × 6000 ticks per minute is -450 ft per
  // minute.
  const auto nextStage = [&](double sinkPerTick, double verticalRate) {
    aircraft->climbPerTick = sinkPerTick;
    if (target) target->verticalRate = verticalRate;
    aircraft->landingStage += 1;
  };
  // Only the current stage is tested, so at most one stage is passed per tick, even if the height
  // already meets the next.
  switch (aircraft->landingStage) {
    case 0: {
      if (!aircraft->landingReferenceAltitude && gf_parkAirportActive(*context)) {
        aircraft->landingReferenceAltitude = context->parkAirport->elevationFeet;
      }
      const double height = aircraft->landingReferenceAltitude
                                ? aircraft->pose.altitude - *aircraft->landingReferenceAltitude
                                : aircraft->heightAboveGround;
      // The lower of the two heights starts the flare. With a CG height of 10 ft the threshold is
      // 40: 38 ft above the airport's elevation is enough, even if low ground before the runway
      // still leaves 90 ft below the aircraft.
      if (std::min(aircraft->heightAboveGround, height) <= cgHeight + 30) {
        aircraft->pitchRate = (kFlarePitch - aircraft->pose.pitch) / std::max(aircraft->flareTicks, 1);
        nextStage(-0.1, -601);
      }
      break;
    }
    case 1:
      if (aircraft->heightAboveGround <= cgHeight + 20) {
        // From here height above ground alone counts; clearing the value makes the next landing
        // take a new one.
        aircraft->landingReferenceAltitude.reset();
        nextStage(-0.075, -450);
      }
      break;
    case 2:
      if (aircraft->heightAboveGround <= cgHeight + 10) {
        aircraft->landingReferenceAltitude.reset();
        gf_requestThrottle(context, 0);
        nextStage(-0.05, -300);
      }
      break;
    case 3:
      if (aircraft->heightAboveGround <= cgHeight + 3) {
        aircraft->landingReferenceAltitude.reset();
        nextStage(-0.025, -150);
      }
      break;
    default:
      break;
  }
}

void lf_verticalStep(LiveAircraft* aircraft, MotionContext* context) {
  // Runs first, so a new stage's sink and pitch rates apply in this same tick.
  lf_landingStages(aircraft, context);
  AiPositionData& pose = aircraft->pose;
  if (aircraft->touchedDown) {
    // The nose settles onto the ground.
    pose.pitch += aircraft->pitchRate;
    const double rest = aircraft->staticPitch;
    const double rate = aircraft->pitchRate;
    // The test follows the sign of the rate, as the nose may settle from either side; a zero rate
    // counts as settled, or this state would never end.
    const bool passed = rate > 0 ? pose.pitch >= rest : (rate < 0 ? pose.pitch <= rest : true);
    if (passed) {
      pose.pitch = rest;
      aircraft->pitchRate = 0.0;
      pose.bank = 0.0;
      aircraft->bankRate = 0.0;
      aircraft->touchedDown = false;
      aircraft->landingStage = 0;
    }
    pose.bank += aircraft->bankRate;
    return;
  }
  if (aircraft->landingStage == 0) {
    // On the ground outside a landing, the resting attitude is set outright and altitude is left
    // alone.
    if (aircraft->onGround) {
      pose.pitch = aircraft->staticPitch;
      pose.bank = 0.0;
      return;
    }
    pose.bank += aircraft->bankRate;
    pose.pitch += aircraft->pitchRate;
    pose.altitude += aircraft->climbPerTick;
    return;
  }
  pose.bank = std::clamp(pose.bank + aircraft->bankRate, -kHalfTurn, kHalfTurn);
  // The maximum stops the nose at the flare pitch, because nose up is the smaller number.
  pose.pitch = std::max(pose.pitch + aircraft->pitchRate, kFlarePitch);
  pose.altitude += aircraft->climbPerTick;
}

void lf_keepPositionValid(AiPositionData* pose) {
  if (pose->latitude > 90.0) {
    // Over the pole: latitude 91 becomes 89 on the opposite meridian.
    pose->latitude = 180.0 - pose->latitude;
    pose->longitude += 180.0;
  } else if (pose->latitude < -90.0) {
    pose->latitude = -180.0 - pose->latitude;
    pose->longitude += 180.0;
  }
  // Runs for every step, since crossing the date line also takes longitude out of range.
  pose->longitude = gf_normalizeLongitude(pose->longitude);
}

}  // namespace

void followCurve(LiveAircraft* aircraft, MotionContext* context) {
  lf_horizontalStep(aircraft);
  if (aircraft->phase == MovementPhase::TAKE_OFF) {
    lf_takeOffStep(aircraft, context);
  } else {
    lf_verticalStep(aircraft, context);
  }
  lf_keepPositionValid(&aircraft->pose);
}

}  // namespace tlx
