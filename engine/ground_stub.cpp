// Plain ground motion: an aircraft on the ground follows its ground samples straight from
// one to the next, turning smoothly toward each; it leaves a stand by taxiing straight off
// and starts its rotation once its take-off run reaches an airborne sample. No pushback,
// no curves through sharp turns, no stand search, no throttle shaping.
#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "engine/air_motion.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Moves an aircraft along its ground samples in two passes. The first sets when sample 1 is due,
// from distance and speed or from the reported spacing; the second divides the remaining turn by
// the ticks left until then, so it has to run after the first. Both read samples[0] and
// samples[1], so two samples must be present. Take-off, stand release and stand arrival change the
// phase that the second pass branches on.
constexpr double kMetresPerDegreeLatitude = 111132.95;
constexpr double kAtStandNm = 0.0010799136069114472;  // 2 m
constexpr int32_t kStandUseLeft = 2;

}  // namespace

void nextPosGround(LiveAircraft* aircraft, MotionContext* context) { groundTurnRate(aircraft, context); }

// Replaces the reported time of a moving target with one computed from distance and segment speed,
// so the aircraft covers the segment at a plausible pace even when report times are uneven.
void groundTurnRate(LiveAircraft* aircraft, MotionContext* context) {
  const PositionSample& front = aircraft->samples[0];
  const PositionSample& target = aircraft->samples[1];
  const int32_t now = context->now;
  if (target.parked) {
    // Keep the reported spacing of a standstill.
    const int64_t spacing = std::max(int64_t{target.time} - front.time, int64_t{kMinimumSegmentTicks});
    // Counts the spacing from the front's own time, not from now. Front due at 5,000, target at
    // 8,000 and now 5,100 give 5,000 - 5,100 + 3,000 = 2,900 ticks.
    const int64_t ticks = std::max(int64_t{front.time} - now + spacing, int64_t{kMinimumSegmentTicks});
    scheduleNextSampleTime(aircraft, now, gf_tickAfter(ticks, 0));
    return;
  }
  aircraft->turnRate = aircraft->maxTurnRate;
  const double distance = gf_distanceNm(gf_positionOf(front), gf_positionOf(target));
  const int32_t ticks = std::max(gf_ticksToCover(distance, segmentSpeed(*aircraft)), kMinimumSegmentTicks);
  scheduleNextSampleTime(aircraft, now, ticks);
}

void nextPosGroundStep(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->phase == MovementPhase::FLYING || aircraft->phase == MovementPhase::PARKED) {
    gf_changePhase(aircraft, MovementPhase::TAXI);
  }
  if (!aircraft->landingRoll && !aircraft->takeOffRun) gf_relaxLeads(aircraft);
  const PositionSample& target = aircraft->samples[1];
  const int32_t ticks =
      static_cast<int32_t>(std::max(int64_t{target.time} - context->now, int64_t{kMinimumSegmentTicks}));
  // A landing stage or a running rotation keeps its own pitch and rates; resetting them here would
  // cancel the pitchRate that startTakeOff has set.
  if (aircraft->landingStage == 0 && aircraft->phase != MovementPhase::TAKE_OFF) {
    aircraft->pose.pitch = aircraft->staticPitch;
    aircraft->pitchRate = 0.0;
    aircraft->pose.bank = 0.0;
    aircraft->bankRate = 0.0;
    // The heading follows the segment over its ticks (an air turn rate must not go on here).
    aircraft->headingRate = gf_wrapAngle(aircraft->groundHeading - aircraft->pose.heading) / ticks;
  }
  // A pushback moves tail first while the pose still faces forward, hence the negative speed.
  aircraft->targetAirspeed =
      aircraft->phase == MovementPhase::PUSHING_BACK ? -target.groundSpeed : target.groundSpeed;
  // Must stay below the attitude reset above, which would otherwise wipe the new rotation rate in
  // the same call. On later calls the TAKE_OFF phase skips both blocks.
  if (aircraft->takeOffRun && aircraft->phase != MovementPhase::TAKE_OFF && target.airborne) {
    aircraft->climbPerTick = aircraft->maxClimbPerTick;
    startTakeOff(aircraft, context);
  }
}

void beginTakeOffRun(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->towed) gf_logError("towed aircraft takes-off? {}", gf_aircraftText(*aircraft));
  gf_setTakeOffRun(aircraft, context, 0, false);
}

void startTakeOff(LiveAircraft* aircraft, MotionContext* context) {
  aircraft->pose.bank = 0.0;
  // At least 1, because the next division uses it. From pitch 0.01 to -0.14 rad in 300 ticks the
  // rate is -0.15 / 300 = -0.0005 rad per tick, negative being nose up.
  aircraft->groundContactCount = std::max(aircraft->rotationTicks, 1);
  aircraft->bankRate = 0.0;
  aircraft->pitchRate = (aircraft->takeOffPitch - aircraft->pose.pitch) / aircraft->groundContactCount;
  if (!aircraft->takeOffRun) beginTakeOffRun(aircraft, context);
  gf_changePhase(aircraft, MovementPhase::TAKE_OFF);
  aircraft->headingRate = 0.0;
  aircraft->curveStartParameter = kNoCurve;
  aircraft->curveEndParameter = kNoCurve;
  aircraft->curveControl = {kNoCurve, kNoCurve};
  aircraft->curveParameter = 0.0;
  if (aircraft->landingRoll) {  // a touch-and-go
    aircraft->landingRoll = false;
    aircraft->onApproach = false;
    aircraft->towDecisionPending = false;
    gf_requestThrottle(context, 4);
    gf_requestSpoilers(context, true);
    gf_requestFlaps(context, 1);
  }
}

// Goes straight to TAXI with pullingOut cleared. The front sample is made due on the next tick
// only if the aircraft was extrapolating; otherwise its time stands. A standNumber of 0 means
// there is no stand to give back.
void resumeFromParked(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  sample.parked = false;
  if (aircraft->extrapolationCount >= 1) {
    if (!aircraft->samples.empty()) aircraft->samples.front().time = gf_tickAfter(context->now, 1);
    aircraft->extrapolationCount = 0;
    gf_restartLeads(aircraft);
  }
  if (aircraft->standNumber != 0) {
    gf_requestStandUse(context, aircraft->standNumber, kStandUseLeft);
    gf_setStandOccupied(aircraft->standNumber, false);
  }
  aircraft->pullingOut = false;
  gf_changePhase(aircraft, MovementPhase::TAXI);
}

void arrivedAtStand(LiveAircraft* aircraft, MotionContext* /*context*/) {
  // Checked before anything is changed: an aircraft that stopped too far out returns to TAXI
  // without occupying the stand or marking its sample as parked.
  if (gf_distanceNm(gf_positionOf(aircraft->pose), aircraft->standPosition) > kAtStandNm) {
    gf_changePhase(aircraft, MovementPhase::TAXI);
    return;
  }
  gf_changePhase(aircraft, MovementPhase::PARKED);
  aircraft->samples.front().parked = true;
  aircraft->parkedSince = gf_parkedClockNow();
  aircraft->maxStandDistance = 0.0;
  aircraft->recedingCount = 0;
  gf_setStandOccupied(aircraft->standNumber, true);
}

bool curvePositionAt(const LiveAircraft& aircraft, GeoPoint* position, double* heading, double parameter) {
  const MetricPoint& control = aircraft.curveControl;
  const double start = aircraft.curveStartParameter;
  const double end = aircraft.curveEndParameter;
  // The negated range test also rejects a NaN parameter, and end > start protects the division
  // below. On false, neither output is written.
  if (std::isnan(control.east) || !(parameter >= start && parameter <= end) || !(end > start)) return false;
  const double t = (parameter - start) / (end - start);
  const MetricPoint& last = aircraft.curveEnd;
  // A quadratic Bézier curve in metres whose start is the origin, so the start term drops out.
  // With control (0, 100) and end (100, 100) as east and north, t = 0.5 gives the point (25, 75)
  // and slopes (100, 100), a heading of 45°.
  const double east = 2 * (1 - t) * t * control.east + t * t * last.east;
  const double north = 2 * (1 - t) * t * control.north + t * t * last.north;
  const double eastSlope = 2 * (1 - t) * control.east + 2 * t * (last.east - control.east);
  const double northSlope = 2 * (1 - t) * control.north + 2 * t * (last.north - control.north);
  const GeoPoint& origin = aircraft.curveOrigin;
  // Southern latitudes may arrive as 0 to 360 values: 350 becomes -10.
  const double originLatitude = origin.latitude > 180 ? origin.latitude - 360 : origin.latitude;
  position->latitude = originLatitude + north / kMetresPerDegreeLatitude;
  // Degrees of longitude shrink with the cosine of latitude: at 60°, 111.13 m east is 0.002°,
  // while the same distance north is 0.001°.
  position->longitude =
      origin.longitude + east / (kMetresPerDegreeLatitude * std::cos(originLatitude * kDegreesToRadians));
  // A curve that starts standing still has no direction there: keep the pose's.
  *heading = (eastSlope == 0 && northSlope == 0) ? aircraft.pose.heading
                                                 : gf_wrapHeading(std::atan2(eastSlope, northSlope));
  return true;
}

}  // namespace tlx
