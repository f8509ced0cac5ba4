// extendWhenFeedLags and the synthetic samples.
#include "engine/feed_lag.h"

#include <algorithm>
#include <cmath>

#include "core/settings_table.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "liveries/category_liveries.h"

namespace tlx {
namespace {

// Gives a live aircraft without fresh reports a bounded run of made-up samples. extendWhenFeedLags
// picks the path: taxiing or pushed-back aircraft go to lf_hold, the others count down
// extrapolationCount, and appendExtrapolatedSample builds each moving or parked step from the
// front sample. In extrapolationCount 0 means nothing used yet, a positive number is the sample
// last given, and -1 means spent. Everything is derived from samples.front(), so the deque must
// not be empty.
constexpr int32_t kAirborneBudget = 8;
constexpr int32_t kGroundBudget = 10;
constexpr int32_t kHoldingStepTicks = 300;
constexpr int32_t kTicksPerMinute = 6000;
constexpr double kParkedStepSeconds = 604800.0;  // one week

// Another ACTIVE aircraft taxiing this close blocks the way of a holding one.
bool lf_taxiingNeighbourClose(const LiveAircraft& aircraft) {
  // The aircraft is skipped by address, so the argument has to be the list's own element; a copy
  // of a taxiing aircraft could match its original at distance 0.
  for (const LiveAircraft& other : liveAircraftList) {
    if (&other == &aircraft || other.state != SimState::ACTIVE || !other.onGround) continue;
    if (other.phase != MovementPhase::TAXI) continue;
    const double distance = gf_distanceNm(gf_positionOf(aircraft.pose), gf_positionOf(other.pose));
    // The distance is in nautical miles, so the half spans must be too: 0.01 and 0.01 block below
    // 0.024.
    if (distance < 1.2 * (aircraft.halfSpan + other.halfSpan)) return true;
  }
  return false;
}

bool lf_hold(LiveAircraft* aircraft, const MotionContext& context) {
  if (lf_taxiingNeighbourClose(*aircraft)) {
    // Clearing both fields makes a later hold start its time limit afresh.
    aircraft->holding = false;
    aircraft->holdingSinceTick = 0;
    return false;
  }
  if (!aircraft->holding) {
    aircraft->holdingSinceTick = context.now;
  } else {
    // Whole minutes are compared with "greater than": with a limit of 5, 35999 ticks count as 5
    // and still hold, 36000 count as 6 and end it.
    const int64_t minutes = (int64_t{context.now} - aircraft->holdingSinceTick) / kTicksPerMinute;
    if (AIRBORNE_ONLY.current || minutes > MAX_HOLDING_MINUTES.current) return false;
  }
  aircraft->holding = true;
  PositionSample standing = aircraft->samples.front();
  standing.groundSpeed = 0;
  standing.parked = true;
  standing.time = gf_tickAfter(standing.time, kHoldingStepTicks);
  aircraft->samples.push_back(standing);
  // A count of 1 leaves no further sample should the aircraft leave the holding phases without a
  // report.
  aircraft->extrapolationCount = 1;
  return true;
}

bool lf_firstExtension(LiveAircraft* aircraft, MotionContext* context) {
  if (!gf_categoryEnabled(aircraft->category)) return false;
  int32_t budget;
  if (!aircraft->onGround) {
    // Within half a mile of the range limit, or beyond it, no samples are invented.
    if (gf_userPositionKnown(*context) &&
        gf_distanceNm(gf_positionOf(aircraft->pose), context->user.position) >= RANGE.current - 0.5) {
      return false;
    }
    // Without a park airport the 1000 ft band is measured from sea level.
    const double elevation = gf_parkAirportActive(*context) ? context->parkAirport->elevationFeet : 0.0;
    if (AIRBORNE_ONLY.current && std::abs(aircraft->pose.altitude - elevation) < 1000) return false;
    budget = kAirborneBudget;
  } else {
    budget = aircraft->phase == MovementPhase::PARKED ? 1 : kGroundBudget;
  }
  appendExtrapolatedSample(aircraft, budget);
  return true;
}

// From 150 knots the steps are 100, 80, 60, 30, 20 and then 20 again; the roll never reaches zero
// here.
double lf_landingRollSpeed(double knots) {
  if (knots >= 140) return 100;
  if (knots >= 100) return 80;
  if (knots >= 80) return 60;
  if (knots >= 60) return 30;
  return 20;
}

// The take-off run's next speed, and its vertical rate from 140 knots on.
void lf_takeOffRunStep(PositionSample* sample) {
  // From 20 knots the steps are 40, 80, 110, 150, 170, 180, and 180 from then on.
  const double knots = sample->groundSpeed;
  if (knots <= 30) {
    sample->groundSpeed = 40;
  } else if (knots <= 60) {
    sample->groundSpeed = 80;
  } else if (knots <= 100) {
    sample->groundSpeed = 110;
  } else if (knots <= 140) {
    sample->groundSpeed = 150;
    sample->verticalRate = 600;
  } else if (knots <= 160) {
    sample->groundSpeed = 170;
    sample->verticalRate = 1200;
  } else {
    sample->groundSpeed = 180;
    sample->verticalRate = 2400;
  }
}

}  // namespace

bool extendWhenFeedLags(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->samples.empty()) return false;
  const MovementPhase phase = aircraft->phase;
  if (phase == MovementPhase::PARKING) {
    // No return here: the count below still decides, and lf_firstExtension reads the phase afresh.
    arrivedAtStand(aircraft, context);
  } else if (phase == MovementPhase::PUSHED_BACK ||
             (phase == MovementPhase::TAXI && !aircraft->takeOffRun && !aircraft->landingRoll)) {
    return lf_hold(aircraft, *context);
  }
  if (aircraft->extrapolationCount < 0) return false;
  if (aircraft->extrapolationCount == 1) {
    // -1 keeps later calls refused until the count is set back.
    aircraft->extrapolationCount = -1;
    return false;
  }
  if (aircraft->extrapolationCount > 1) {
    appendExtrapolatedSample(aircraft, aircraft->extrapolationCount - 1);
    return true;
  }
  return lf_firstExtension(aircraft, context);
}

void appendExtrapolatedSample(LiveAircraft* aircraft, int32_t left) {
  const PositionSample& front = aircraft->samples.front();
  PositionSample next = front;
  const double stepSeconds = aircraft->onGround ? 3.0 : 8.0;
  aircraft->extrapolationCount = left;
  const bool parked = aircraft->phase == MovementPhase::PARKED;
  bool standing = front.parked || parked;
  if (!standing) {
    if (!aircraft->onGround) {
      if (!aircraft->onApproach) {
        // The floor of 1 knot keeps an airborne aircraft on the moving branch below.
        next.groundSpeed = std::max(next.groundSpeed * 0.95, 1.0);
      } else if (left >= 4) {
        // With a budget of 8 this applies to counts 8 to 4, so 140 knots fall to about 83 and stay
        // there for the last three samples.
        next.groundSpeed = std::max(next.groundSpeed * 0.9, 1.0);
      }
    } else if (aircraft->landingRoll) {
      next.groundSpeed = lf_landingRollSpeed(front.groundSpeed);
      next.verticalRate = 0;
    } else if (aircraft->takeOffRun) {
      lf_takeOffRunStep(&next);
    } else {
      standing = true;
    }
  }
  if (standing) {
    next.parked = true;
    next.groundSpeed = 0;
  } else if (next.groundSpeed > 0) {
    // 120 knots for 8 s: 800 ticks × 120 / 360000 = 0.267 nm, about 1620 ft.
    const double feet = stepSeconds * 100 * next.groundSpeed * kFeetPerNm / kTicksPerHour;
    const GeoPoint ahead = gf_destinationPoint(gf_positionOf(front), aircraft->pose.heading, feet);
    next.lat = ahead.latitude;
    next.lon = ahead.longitude;
    next.parked = gf_samePosition(next, front);
    if (aircraft->onApproach && aircraft->landingStage == 0) {
      next.verticalRate = -667;
      next.altitude -= stepSeconds * 10.005;
    } else if (aircraft->phase == MovementPhase::TAKE_OFF) {
      next.verticalRate = 1500;
      // 25 ft per second matches 1500 ft per minute, 200 ft in an 8 s step.
      next.altitude += stepSeconds * 25;
    }
    next.airborne = next.altitude > 0;
    if (next.altitude < 0) next.altitude = 0;
  }
  const double seconds = parked ? kParkedStepSeconds : stepSeconds;
  next.time = gf_tickAfter(front.time, std::llround(seconds * 100));
  if (parked) {
    aircraft->standChecked = false;
    // The stand is given up while the aircraft still shows on it.
    gf_setStandOccupied(aircraft->standNumber, false);
  }
  aircraft->samples.push_back(next);
}

}  // namespace tlx
