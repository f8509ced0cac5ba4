// Ground planning when a sample is reached (nextPosGround), the ground configuration after
// the steps (nextPosGroundStep), the turn pacing, the ground curve, the take-off run and the
// rotation.
#include "engine/ground_motion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <string>

#include "airports/park_visit.h"
#include "core/geodesy.h"
#include "core/log.h"
#include "engine/air_motion.h"
#include "engine/live_parking.h"
#include "engine/motion_rules.h"
#include "engine/motion_tables.h"
#include "engine/samples.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Plans the next ground segment and sets up the aircraft for it. nextPosGround handles the reached
// sample by phase, perhaps laying a curve, planning a pushback or looking for a stand, and then
// groundTurnRate fits turn rate and arrival time to the segment. nextPosGroundStep later sets
// phase, throttle, attitude and curve step from the rescheduled target, and may start the
// take-off. samples[0] is the sample reached and samples[1] the target; a curve is stored on the
// aircraft and read back through curvePositionAt, with NaN in curveControl meaning none.
constexpr double kMetresPerDegreeLatitude = 111132.95;
constexpr double kStopSearchNm = 0.018898488120950324;  // 35 m
constexpr double kMidSampleSpanNm = 0.02699784017278618;  // 50 m
constexpr double kPacingDistanceNm = 30.0 / kMetresPerNm;
constexpr double kStopSpeedKt = 5.0;
constexpr double kSlowTaxiKt = 43.0;
constexpr double kClimbingFpm = 256.0;
constexpr int32_t kTicksPerSecond = 100;

double lf_degrees(double radians) { return radians / kDegreesToRadians; }

// Southern latitudes may come in 0 to 360 form: 350 is read as -10.
double lf_originLatitude(const GeoPoint& origin) {
  return origin.latitude > 180 ? origin.latitude - 360 : origin.latitude;
}

// The local metric frame at the origin.
MetricPoint lf_toLocal(const GeoPoint& origin, const PositionSample& sample) {
  // One degree of longitude shrinks with the cosine of the latitude, to half at 60°. The wrapped
  // difference keeps points on both sides of the date line close: 179.9 to -179.9 is 0.2°, not
  // 359.8°.
  const double latitude = lf_originLatitude(origin);
  return {gf_wrapLongitudeDelta(sample.lon - origin.longitude) * kMetresPerDegreeLatitude *
              std::cos(latitude * kDegreesToRadians),
          (sample.lat - latitude) * kMetresPerDegreeLatitude};
}

bool lf_curveSet(const LiveAircraft& aircraft) { return !std::isnan(aircraft.curveControl.east); }

bool lf_afterPushback(MovementPhase phase) {
  return phase == MovementPhase::PUSHING_BACK || phase == MovementPhase::PUSHED_BACK ||
         phase == MovementPhase::PARKED;
}

// Seconds that a turn of the angle (degrees) takes at the turn rate (radians per tick),
// rounded, at least 1.
int32_t lf_turnSeconds(double angleDeg, double turnRate) {
  // Written as a negation so that NaN also ends here, as in the test of the seconds below.
  if (!(turnRate > 0)) return 1;
  // Example: 90° is 1.571 rad; at 0.002 rad per tick that is 785 ticks, 7.85 s, rounded to 8.
  const double seconds = std::round(angleDeg * kDegreesToRadians / turnRate / kTicksPerSecond);
  if (!(seconds >= 1)) return 1;
  // The cap comes before the cast, which would be undefined for a value too large for int32_t.
  return seconds >= kLongestPlannedTicks ? kLongestPlannedTicks : static_cast<int32_t>(seconds);
}

void lf_pushingBackReached(LiveAircraft* aircraft, MotionContext* context) {
  // The stage falls by one with each sample reached: at 1 the bend is prepared, at 0 the pushback
  // is over.
  aircraft->pushbackStage -= 1;
  SampleDeque& samples = aircraft->samples;
  if (aircraft->pushbackStage == 1) {
    // pushbackTurnRight has three states: empty means straight back, so the sample for the bend is
    // dropped; true swaps in pushbackEndSample as the last sample; false keeps the samples as they
    // are.
    if (!aircraft->pushbackTurnRight) {
      if (samples.size() > 2) samples.pop_back();  // straight back: no bend
      return;
    }
    if (*aircraft->pushbackTurnRight && samples.size() > 2) samples.back() = aircraft->pushbackEndSample;
    if (samples.size() < 3) return;
    buildCurve(aircraft);
    // The bend takes as long as 90° take at the turn rate; the count of seconds can round to
    // 0 for a fast-turning type, so it is at least one. The ground step retimes it to the
    // segment when the next sample moves.
    aircraft->curveStep = 1.0 / (lf_turnSeconds(90, aircraft->turnRate) * kTicksPerSecond);
    aircraft->curveTurnAngle = 90;
    return;
  }
  if (aircraft->pushbackStage <= 0) {
    // The aim is set to the present heading, so that no turn is left over from the push.
    aircraft->groundHeading = aircraft->pose.heading;
    gf_requestEngineStart(context);
    gf_requestThrottle(context, 0);
    gf_requestFlaps(context, 1);
    gf_changePhase(aircraft, MovementPhase::PUSHED_BACK);
    aircraft->pushbackStage = 1;
    aircraft->trackDeviationLimit = 900;
    // 0 gives back the full extrapolation budget.
    aircraft->extrapolationCount = 0;
    aircraft->pullingOut = false;
  }
}

void lf_parkedReached(LiveAircraft* aircraft, MotionContext* context) {
  gf_restartLeads(aircraft);
  // A parked aircraft that is not leaving needs no plan beyond the restarted leads.
  if (!aircraft->pullingOut) return;
  const double bearing =
      gf_bearingRad(aircraft->standPosition, gf_positionOf(aircraft->samples.back()));
  // Compares the way out with the stand's heading. With the stand facing 0°, a last sample at 60°
  // lies ahead and the aircraft pulls out; at 170° it lies behind and a pushback is planned.
  // Rounding comes first, so 89.6° already counts as 90.
  const double offStand = std::round(lf_degrees(gf_wrapAngle(bearing - aircraft->standHeading)));
  if (std::abs(offStand) < 90) {
    pullOutOfStand(aircraft, context);
  } else {
    planPushback(aircraft, context);
  }
}

void lf_taxiReached(LiveAircraft* aircraft, MotionContext* context) {
  SampleDeque& samples = aircraft->samples;
  // Needs at least two samples. A parked target ends the movement, so no path is shaped for it.
  if (!samples[1].parked) {
    // With two samples the turn after the target is unknown, so no curve can be laid.
    if (samples.size() < 3) {
      if (aircraft->extrapolationCount < 1) maybeInsertMidSample(aircraft);
    } else if (!samples[2].parked) {
      const double turn = std::abs(lf_degrees(nextSegmentTurn(*aircraft)));
      const PositionSample& front = samples[0];
      const PositionSample& target = samples[1];
      const int64_t spacing = std::max(int64_t{target.time} - front.time, int64_t{kMinimumSegmentTicks});
      // A turn over 45° after a segment longer than 50 m gets a middle sample instead of one curve
      // over the whole stretch, provided the aircraft is at taxi speed and has 600 ticks or more
      // for it.
      if (turn > 45 && gf_distanceNm(gf_positionOf(front), gf_positionOf(target)) > kMidSampleSpanNm &&
          front.groundSpeed <= kSlowTaxiKt && spacing > 599) {
        // Up to 3° needs no curve, and beyond 160° the path nearly doubles back. Equal first and
        // third positions are left out because the curve would end where it began.
        insertMidSample(aircraft);
      } else if (turn > 3 && turn <= 160 && !gf_samePosition(samples[0], samples[2])) {
        buildCurve(aircraft);
        aircraft->curveTurnAngle = turn;
      } else {
        maybeInsertMidSample(aircraft);
      }
    } else {
      maybeInsertMidSample(aircraft);
    }
    // Curve and sharp turn exclude each other: lf_horizontalStep follows the curve if there is
    // one, and otherwise turns toward groundHeading only when sharpTurn is set.
    if (lf_curveSet(*aircraft)) {
      aircraft->sharpTurn = false;
    } else {
      aircraft->turnAngle = std::abs(lf_degrees(gf_wrapAngle(aircraft->groundHeading - aircraft->pose.heading)));
      aircraft->sharpTurn = aircraft->turnAngle > 3;
    }
  }
  // A taxiing aircraft that stopped looks for a stand; one that was just pushed back from
  // its stand does not, unless it is being towed.
  if (!samples.back().parked || aircraft->phase != MovementPhase::TAXI || !parkAirportLoaded.load()) return;
  if (!aircraft->towed && lf_afterPushback(aircraft->previousPhase)) return;
  if (aircraft->extrapolationCount < 1) {
    // With real reports the target must be at 5 knots or less and the last sample within 35 m.
    const bool stopped = samples[1].groundSpeed <= kStopSpeedKt;
    if (stopped && gf_distanceNm(gf_positionOf(aircraft->pose), gf_positionOf(samples.back())) <= kStopSearchNm)
      try2Park(aircraft, false, context);
  } else {
    // On synthetic samples the speed and distance tests are left out.
    try2Park(aircraft, aircraft->towDecisionPending, context);
  }
  if (aircraft->phase == MovementPhase::PARKING) {
    // The drive onto the stand replaces the samples a curve may have been laid through, and
    // turns toward the stand's heading: pace that turn.
    aircraft->curveControl = {kNoCurve, kNoCurve};
    aircraft->turnAngle = std::abs(lf_degrees(gf_wrapAngle(aircraft->groundHeading - aircraft->pose.heading)));
    aircraft->sharpTurn = aircraft->turnAngle > 3;
  }
}

// The throttle step of an aeroplane rolling slowly on its take-off run.
int32_t lf_takeOffRunThrottle(const LiveAircraft& aircraft, double fromKt, double toKt) {
  // The higher steps are tested first, so the faster of the two speeds decides: from 16 to 26
  // knots gives 2, though 16 alone would give 1.
  if (aircraft.category == AircraftCategory::Rotorcraft || fromKt >= 25 || toKt >= 30) return 4;
  if (fromKt >= 20 || toKt >= 25) return 2;
  if (fromKt >= 15 || toKt >= 20) return 1;
  return 0;
}

int32_t lf_idleThrottle(const LiveAircraft& aircraft) {
  return aircraft.category == AircraftCategory::Rotorcraft ? 4 : 0;
}

// Above 90 knots and still in line with the runway nothing is requested; the roll itself ends only
// by turning off.
void lf_landingRollStep(LiveAircraft* aircraft, MotionContext* context, const PositionSample& front) {
  const bool light = aircraft->category == AircraftCategory::Light;
  // Degrees, with a hair of tolerance so that a heading of exactly 15° off in either
  // direction counts whatever the rounding of the wrapped radians.
  const double offRunway = std::abs(lf_degrees(gf_wrapAngle(aircraft->pose.heading - aircraft->touchdownHeading)));
  if (offRunway >= 15 - 1e-9) {
    // Turned off the runway: the roll is over.
    gf_requestFlaps(context, 0);
    aircraft->landingRoll = false;
    aircraft->touchdownHeading = 0.0;
    gf_requestThrottle(context, lf_idleThrottle(*aircraft));
    gf_requestSpoilers(context, false);
    if (!light) gf_requestZeroAiControls(context);
    gf_requestLights(context, kNavLight | kBeaconLight | kTaxiLight | kLogoLight | kCabinLight);
  } else if (front.groundSpeed <= 90) {
    gf_requestSpoilers(context, false);
    if (!light) gf_requestZeroAiControls(context);
    gf_requestFlaps(context, 1);
  }
}

void lf_takeOffDecision(LiveAircraft* aircraft, MotionContext* context, int32_t ticks) {
  const SampleDeque& samples = aircraft->samples;
  bool anySlowClimb = false;
  bool allAirborne = true;
  // Starts at 1, as the front sample is already reached and says nothing about what comes next.
  for (size_t index = 1; index < samples.size(); ++index) {
    if (samples[index].verticalRate <= kClimbingFpm) anySlowClimb = true;
    if (!samples[index].airborne) allAirborne = false;
  }
  if (anySlowClimb) {
    // With a target that hardly climbs, speed must prove the take-off, and the samples ahead must
    // all be airborne unless there is just one.
    if (!allSamplesAboveCategorySpeed(*aircraft) || !(allAirborne || samples.size() == 2)) return;
    aircraft->climbPerTick = aircraft->maxClimbPerTick;
  } else if (!allAirborne) {
    aircraft->climbPerTick = aircraft->maxClimbPerTick;
  } else {
    // Climbs to the target's altitude within the segment: 300 ft in 800 ticks is 0.375 ft per
    // tick. The minimum of 0.1 ft keeps the rate positive when the target is no higher than the
    // pose.
    aircraft->climbPerTick = std::max(samples[1].altitude - aircraft->pose.altitude, 0.1) / ticks;
  }
  startTakeOff(aircraft, context);
}

}  // namespace

// Lays a quadratic curve from the present pose to samples[2], with samples[1] as the control point
// that pulls it without being passed through. Fewer than three samples leave everything as it was.
void buildCurve(LiveAircraft* aircraft) {
  SampleDeque& samples = aircraft->samples;
  if (samples.size() < 3) return;
  // This sample becomes the target, and a speed of 0 would give no usable pace; speeds of 10 and
  // 20 give 15.
  if (samples[2].groundSpeed == 0) samples[2].groundSpeed = (samples[0].groundSpeed + samples[1].groundSpeed) / 2;
  // The pose rather than the front sample is the origin, so the aircraft does not jump when the
  // curve begins.
  aircraft->curveOrigin = gf_positionOf(aircraft->pose);
  aircraft->curveStartParameter = 0.0;
  aircraft->curveEndParameter = 1.0;
  aircraft->curveParameter = 0.0;
  aircraft->curveEnd = lf_toLocal(aircraft->curveOrigin, samples[2]);
  aircraft->curveControl = lf_toLocal(aircraft->curveOrigin, samples[1]);
  // Removed only after its position was stored; the curve's end is now samples[1], the target the
  // ground step times.
  samples.erase(samples.begin() + 1);
}

bool curvePositionAt(const LiveAircraft& aircraft, GeoPoint* position, double* heading, double parameter) {
  const MetricPoint& control = aircraft.curveControl;
  const double start = aircraft.curveStartParameter;
  const double end = aircraft.curveEndParameter;
  // Refuses a missing curve, an empty range and a parameter outside it, NaN included. The outputs
  // are then left unset, so the result must be checked.
  if (std::isnan(control.east) || !(parameter >= start && parameter <= end) || !(end > start)) return false;
  const double t = (parameter - start) / (end - start);
  const MetricPoint& last = aircraft.curveEnd;
  // The start is the origin, so its term drops out. With the control at 0 east, 100 north and the
  // end at 100 east, 100 north, t = 0.5 gives 25 east, 75 north.
  const double east = 2 * (1 - t) * t * control.east + t * t * last.east;
  const double north = 2 * (1 - t) * t * control.north + t * t * last.north;
  // The slope is the direction of travel; in the same example it is 100 east and 100 north, a
  // heading of 45°.
  const double eastSlope = 2 * (1 - t) * control.east + 2 * t * (last.east - control.east);
  const double northSlope = 2 * (1 - t) * control.north + 2 * t * (last.north - control.north);
  const double originLatitude = lf_originLatitude(aircraft.curveOrigin);
  position->latitude = originLatitude + north / kMetresPerDegreeLatitude;
  // Reverses lf_toLocal, so it must use the same origin latitude and metres per degree.
  position->longitude = gf_normalizeLongitude(
      aircraft.curveOrigin.longitude +
      east / (kMetresPerDegreeLatitude * std::cos(originLatitude * kDegreesToRadians)));
  // Where the curve has no direction (its control point on the start) the heading stays.
  *heading = (eastSlope == 0 && northSlope == 0) ? aircraft.pose.heading
                                                 : gf_wrapHeading(std::atan2(eastSlope, northSlope));
  return true;
}

void nextPosGround(LiveAircraft* aircraft, MotionContext* context) {
  try {
    switch (aircraft->phase) {
      case MovementPhase::PUSHING_BACK:
        lf_pushingBackReached(aircraft, context);
        break;
      case MovementPhase::PARKED:
        lf_parkedReached(aircraft, context);
        break;
      default:
        lf_taxiReached(aircraft, context);
        break;
    }
    // Comes after the switch, because the cases may change the samples, the curve and the
    // sharp-turn flag that the pacing reads.
    groundTurnRate(aircraft, context);
  } catch (const std::exception& error) {
    std::string label;
    gf_aircraftTextTo(*aircraft, &label);
    gf_logError("{}: {}, {}, sz:{}", "nextPosGround", error.what(), label, aircraft->samples.size());
    // The error is only logged here; the caller still has to deal with it.
    throw;
  }
}

void groundTurnRate(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->samples.size() < 2) return;
  const PositionSample& front = aircraft->samples[0];
  const PositionSample& target = aircraft->samples[1];
  const int32_t now = context->now;
  if (target.parked) {
    // A standstill keeps its reported spacing.
    const int64_t spacing = std::max(int64_t{target.time} - front.time, int64_t{kMinimumSegmentTicks});
    // Time already lost is taken off the wait: reached 50 ticks late with a spacing of 600, 550
    // remain.
    const int64_t ticks = std::max(int64_t{front.time} - now + spacing, int64_t{kMinimumSegmentTicks});
    scheduleNextSampleTime(aircraft, now, gf_tickAfter(ticks, 0));
    return;
  }
  // Starts from the type's maximum each time, or the scaling below would build up from segment to
  // segment.
  aircraft->turnRate = aircraft->maxTurnRate;
  const double distance = gf_distanceNm(gf_positionOf(front), gf_positionOf(target));
  const int32_t ticks = std::max(gf_ticksToCover(distance, segmentSpeed(*aircraft)), kMinimumSegmentTicks);
  if (lf_curveSet(*aircraft) || aircraft->sharpTurn) {
    const double angle = aircraft->sharpTurn ? aircraft->turnAngle : aircraft->curveTurnAngle;
    const int32_t turnSeconds = lf_turnSeconds(angle, aircraft->turnRate);
    // A zero angle or distance would be a divisor below. Example of the ratio: a segment of 600
    // ticks with a turn of 3 s gives 6 / 3 = 2.
    if (angle > 0 && distance > 0) {
      // Seconds of the segment per second the turn takes at the full rate.
      double ratio = static_cast<double>(ticks) / kTicksPerSecond / turnSeconds;
      if (angle > 45) {
        // For larger turns the ratio multiplies the rate, capped by the angle: at most 2 for 60°
        // and 3 from 90° on. A ratio below 1 slows the turn.
        ratio = std::min(ratio, std::min(angle, 90.0) / 30);
        aircraft->turnRate *= ratio;
        if (angle >= 90) {
          aircraft->earliestLead = std::max(aircraft->earliestLead, 2000);
          aircraft->latestLead = std::max(aircraft->latestLead, 2000);
        }
      } else {
        // For smaller turns the ratio divides the rate, and sharper angles and longer segments
        // reduce it first. Angle 20°, ratio 3 and 60 m give the least of 3, 1.5 and 1.5, so the
        // turn runs at two thirds of the full rate.
        if (ratio >= 1.2) ratio = std::min({ratio, ratio * 10 / angle, ratio * kPacingDistanceNm / distance});
        if (ratio > 0) aircraft->turnRate /= ratio;
      }
      // A segment shorter than the turn at the full rate would slow the turn further: never
      // slower than what completes the turn within the segment.
      aircraft->turnRate = std::max(aircraft->turnRate, angle * kDegreesToRadians / ticks);
    }
  }
  // Sets the arrival time from which nextPosGroundStep takes its tick count.
  scheduleNextSampleTime(aircraft, now, ticks);
}

void nextPosGroundStep(LiveAircraft* aircraft, MotionContext* context) {
  // Needs two samples, reached and target.
  const PositionSample& front = aircraft->samples[0];
  const PositionSample& target = aircraft->samples[1];
  // The air step's heading rate would go on turning the aircraft along the whole segment.
  aircraft->headingRate = 0.0;
  // The first ground step after flight or parking only changes the phase; throttle requests follow
  // from the next one.
  if (aircraft->phase == MovementPhase::FLYING || aircraft->phase == MovementPhase::PARKED) {
    gf_changePhase(aircraft, MovementPhase::TAXI);
  } else if (aircraft->takeOffRun) {
    gf_requestThrottle(context, lf_takeOffRunThrottle(*aircraft, front.groundSpeed, target.groundSpeed));
  } else if (aircraft->landingRoll) {
    lf_landingRollStep(aircraft, context, front);
  } else {
    gf_requestThrottle(context, lf_idleThrottle(*aircraft));
  }
  if (!aircraft->landingRoll && !aircraft->takeOffRun) gf_relaxLeads(aircraft);
  // While a landing stage is set the nose may still be settling in lf_verticalStep, and a take-off
  // has its own pitch, so neither is reset.
  if (aircraft->landingStage == 0 && aircraft->phase != MovementPhase::TAKE_OFF) {
    aircraft->pose.pitch = aircraft->staticPitch;
    aircraft->pitchRate = 0.0;
    aircraft->pose.bank = 0.0;
    aircraft->bankRate = 0.0;
  }
  const int32_t ticks =
      static_cast<int32_t>(std::clamp(int64_t{target.time} - context->now, int64_t{kMinimumSegmentTicks},
                                      int64_t{kLongestPlannedTicks}));
  // The whole curve, 0 to 1, is spread over the time left, so it ends with the segment: 800 ticks
  // give 0.00125 a tick.
  if (lf_curveSet(*aircraft)) aircraft->curveStep = 1.0 / ticks;
  // Negative, because a pushback moves the aircraft backwards.
  aircraft->targetAirspeed =
      aircraft->phase == MovementPhase::PUSHING_BACK ? -target.groundSpeed : target.groundSpeed;
  if (aircraft->takeOffRun && aircraft->phase != MovementPhase::TAKE_OFF && front.groundSpeed >= kSlowTaxiKt)
    lf_takeOffDecision(aircraft, context, ticks);
}

bool allSamplesAboveCategorySpeed(const LiveAircraft& aircraft) {
  // The front sample is not tested, a speed equal to the limit passes, and with no sample ahead
  // the result is true.
  const double speed = gf_takeOffSpeedKt(aircraft.category);
  for (size_t index = 1; index < aircraft.samples.size(); ++index)
    if (aircraft.samples[index].groundSpeed < speed) return false;
  return true;
}

void beginTakeOffRun(LiveAircraft* aircraft, MotionContext* context) {
  // Logged only; the run begins all the same.
  if (aircraft->towed) gf_logError("towed aircraft takes-off? {}", gf_aircraftText(*aircraft));
  gf_setTakeOffRun(aircraft, context, 0, false);
}

void startTakeOff(LiveAircraft* aircraft, MotionContext* context) {
  aircraft->pose.bank = 0.0;
  // The count is both the divisor of the pitch rate and the countdown in lf_takeOffStep, so it
  // must be at least 1. From 0° to -8° in 200 ticks gives -0.04° a tick.
  aircraft->groundContactCount = std::max(aircraft->rotationTicks, 1);
  aircraft->bankRate = 0.0;
  aircraft->pitchRate = (aircraft->takeOffPitch - aircraft->pose.pitch) / aircraft->groundContactCount;
  // Covers a take-off that was not preceded by a recognised run.
  if (!aircraft->takeOffRun) beginTakeOffRun(aircraft, context);
  gf_changePhase(aircraft, MovementPhase::TAKE_OFF);
  aircraft->headingRate = 0.0;
  // Any ground curve is dropped, so lf_horizontalStep goes straight on; with headingRate at 0 the
  // heading holds.
  aircraft->curveStartParameter = kNoCurve;
  aircraft->curveEndParameter = kNoCurve;
  aircraft->curveControl = {kNoCurve, kNoCurve};
  aircraft->curveParameter = 0.0;
  if (aircraft->landingRoll) {  // a touch-and-go
    // Clears the landing's state, or the ground step would go on treating the departing aircraft
    // as rolling out.
    aircraft->landingRoll = false;
    aircraft->onApproach = false;
    aircraft->towDecisionPending = false;
    gf_requestThrottle(context, 4);
    gf_requestSpoilers(context, true);
    gf_requestFlaps(context, 1);
  }
}

}  // namespace tlx
