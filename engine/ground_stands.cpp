// Leaving a stand on the ground: the release of a parked aircraft (with the towing decision),
// the pull-out forward and the pushback.
#include <cmath>

#include "airports/stand_list.h"
#include "core/log.h"
#include "engine/ground_motion.h"
#include "engine/live_parking.h"
#include "engine/motion_rules.h"
#include "engine/samples.h"
#include "engine/stand_learning.h"
#include "engine/traffic_rules.h"

namespace tlx {
namespace {

// Takes an aircraft off its stand in two steps. The release marks it as pulling out and frees the
// stand, but leaves the phase at PARKED. A plan, forward or backward, then keeps the front sample,
// replaces those behind it and changes the phase to TAXI or PUSHING_BACK. Both plans time the way
// from the current pose at standSpeed and need at least one sample in the queue.
constexpr double kHalfTurn = kFullTurn / 2;
constexpr int64_t kWeekTicks = 60480000;
constexpr int32_t kLeavingLights = kNavLight | kBeaconLight | kTaxiLight | kLogoLight;

// Below this time since it parked (ticks) an aircraft that landed here is towed off its stand.
int64_t lf_towingLimit(AircraftCategory category) {
  // A limit of 0 makes the "parked for less than the limit" test fail for elapsed times from 0 up,
  // so the remaining categories are not towed.
  switch (category) {
    case AircraftCategory::Heavy:
      return 360000;  // 1 hour
    case AircraftCategory::Large:
      return 150000;  // 25 minutes
    case AircraftCategory::Buzjets:
      return 90000;  // 15 minutes
    default:
      return 0;
  }
}

PositionSample lf_standSample(const GeoPoint& at, double knots, int32_t time) {
  PositionSample sample;
  sample.lat = at.latitude;
  sample.lon = at.longitude;
  sample.groundSpeed = knots;
  sample.time = time;
  return sample;
}

}  // namespace

void resumeFromParked(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  sample.parked = false;
  aircraft->pullingOut = true;
  // With previousPhase already PARKED just the two flags change; timing, stand use and release
  // stay as they are.
  if (aircraft->previousPhase == MovementPhase::PARKED) return;
  if (aircraft->extrapolationCount >= 1) {
    if (!aircraft->samples.empty()) {
      PositionSample& front = aircraft->samples.front();
      if (aircraft->phase == MovementPhase::PARKED && aircraft->towDecisionPending) {
        // The front is the week-ahead sample made when the aircraft came to rest.
        const int64_t parkedTicks = int64_t{context->now} - front.time + kWeekTicks;
        // Parked at tick 1,000,000, the front is due at 61,480,000. At tick 1,200,000 the sum
        // gives 200,000 ticks: a Heavy (limit 360,000) is towed, a Large (150,000) is not.
        if (parkedTicks < lf_towingLimit(aircraft->category)) aircraft->towed = true;
        aircraft->towDecisionPending = false;
      }
      // The week-ahead sample is due at once, so that the reports take over.
      front.time = gf_tickAfter(context->now, 1);
    }
    aircraft->extrapolationCount = 0;
    gf_restartLeads(aircraft);
  }
  if (aircraft->standNumber != 0) gf_requestStandUse(context, aircraft->standNumber, kStandUseLeft);
  gf_releaseStand(*aircraft);
  gf_changePhase(aircraft, MovementPhase::PARKED);
}

void pullOutOfStand(LiveAircraft* aircraft, MotionContext* context) {
  aircraft->pullingOut = false;
  aircraft->extrapolationCount = 0;
  SampleDeque& samples = aircraft->samples;
  const GeoPoint ahead =
      gf_destinationPoint(aircraft->standPosition, aircraft->standHeading, 2 * aircraft->halfSpan * kFeetPerNm);
  samples.front().groundSpeed = aircraft->standSpeed;
  const int32_t ticks = gf_ticksToCover(gf_distanceNm(gf_positionOf(aircraft->pose), ahead), aircraft->standSpeed);
  const PositionSample out = lf_standSample(ahead, aircraft->standSpeed, gf_tickAfter(context->now, ticks));
  // The front stays as the start of the segment; older targets must go, or the aircraft would head
  // for them before the point ahead of the stand.
  samples.erase(samples.begin() + 1, samples.end());
  samples.push_back(out);
  gf_changePhase(aircraft, MovementPhase::TAXI);
  aircraft->groundHeading = aircraft->pose.heading;
  gf_requestLights(context, kLeavingLights);
  gf_requestEngineStart(context);
  gf_requestThrottle(context, 0);
  gf_requestFlaps(context, 1);
  gf_logLine("{:8}: {:8} pulling out", gf_standLabel(aircraft->standNumber), aircraft->callsign);
}

void planPushback(LiveAircraft* aircraft, MotionContext* context) {
  aircraft->extrapolationCount = 0;
  const double back = gf_wrapHeading(aircraft->standHeading + kHalfTurn);
  const Stand* stand = gf_findStandByNumber(aircraft->standNumber);
  if (stand == nullptr) return;  // the stand is gone: the aircraft stays
  SampleDeque& samples = aircraft->samples;
  const double speed = aircraft->standSpeed;
  const GeoPoint end = gf_destinationPoint(gf_positionOf(aircraft->pose), back, stand->radius * 2.5 * kFeetPerNm);
  samples.front().groundSpeed = speed;
  aircraft->groundHeading = aircraft->pose.heading;
  const int32_t straightTicks = gf_ticksToCover(gf_distanceNm(gf_positionOf(aircraft->pose), end), speed);
  samples.erase(samples.begin() + 1, samples.end());
  samples.push_back(lf_standSample(end, speed, gf_tickAfter(context->now, straightTicks)));
  insertMidSample(aircraft);
  const double sideFeet = aircraft->halfSpan * kFeetPerNm;
  const GeoPoint right = gf_destinationPoint(end, back + kHalfTurn / 2, sideFeet);
  const int32_t bendTicks = gf_ticksToCover(gf_distanceNm(gf_positionOf(samples[1]), right), speed);
  // The bend is timed from the middle of the straight, where samples[1] lies. With now 10,000,
  // straightTicks 2,000 and bendTicks 1,200 it is due at 10,000 + 1,000 + 1,200 = 12,200.
  const int32_t bendDue = gf_tickAfter(int64_t{context->now} + straightTicks / 2, bendTicks);
  aircraft->pushbackEndSample = lf_standSample(right, speed, bendDue);
  const GeoPoint left = gf_destinationPoint(end, back - kHalfTurn / 2, sideFeet);
  // Left and right mirror each other across the straight, so one due time serves both. The left
  // end is queued and the right one waits in pushbackEndSample. For a stand heading of 90° the
  // aircraft backs toward 270°, with right to the north and left to the south.
  samples.push_back(lf_standSample(left, speed, bendDue));
  gf_requestLights(context, kLeavingLights);
  gf_changePhase(aircraft, MovementPhase::PUSHING_BACK);
  aircraft->pushbackStage = 2;
}

}  // namespace tlx
