// updateLiveAc and the planning when a sample is reached: nextPosMain, advanceSample and the
// air planning with its helpers.
#include "engine/air_motion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

#include "core/log.h"
#include "core/number_text.h"
#include "engine/feed_lag.h"
#include "engine/flight_config.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "engine/motion_tables.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Moves a live aircraft from sample to sample. Each tick updateLiveAc checks whether samples[0] is
// due; if so, nextPosMain makes sure a usable samples[1] exists and advanceSample plans per-tick
// steps toward it, then drops the front. The planners share state through the aircraft record:
// samples[0] is the place just reached, samples[1] the target. Due times are recomputed before the
// steps, because every step is a difference divided by the remaining ticks. Simulator changes are
// left as requests in the context, and an exception ends in a removal request.
constexpr double kCruiseAltitudeFt = 10000.0;
// nextPosMain asks for at most this many synthetic samples in one tick; each call adds one.
constexpr int32_t kExtensionRounds = 16;
// Vertical rates in ft/min are divided by 6000 to get feet per tick, so 6000 ticks make a minute
// and these 300 make three seconds.
constexpr int32_t kReachMinimumTicks = 300;

// Called from catch blocks, where a second exception would escape in place of the handling under
// way; a value without a name therefore becomes "?".
std::string_view lf_phaseText(MovementPhase phase) {
  try {
    return gf_movementPhaseName(phase);
  } catch (const std::out_of_range&) {
    return "?";
  }
}

std::string_view lf_stateText(SimState state) {
  try {
    return gf_simStateName(state);
  } catch (const std::out_of_range&) {
    return "?";
  }
}

// Subtracts in 64 bits so that distant tick values cannot overflow. A target already due still
// yields kMinimumSegmentTicks, which keeps the divisions by this result from taking a zero or
// negative difference.
int32_t lf_ticksUntil(const PositionSample& target, int32_t now) {
  return static_cast<int32_t>(std::clamp(int64_t{target.time} - now, int64_t{kMinimumSegmentTicks},
                                         int64_t{std::numeric_limits<int32_t>::max()}));
}

// Farther from the pose than the fastest plausible speed covers by the latest time the
// windows allow (at least a few seconds). Synthetic targets are always in reach.
bool lf_outOfReach(const LiveAircraft& aircraft, const PositionSample& target, int32_t now) {
  if (aircraft.extrapolationCount >= 1) return false;
  // With a target due 100 ticks ago and a latestLead of 1000, 900 ticks count; if only 50 were
  // left, the floor of 300 would apply.
  const int64_t ticks =
      std::max(int64_t{target.time} + aircraft.latestLead - now, int64_t{kReachMinimumTicks});
  const double reachNm = kFastestPlausibleKt * static_cast<double>(ticks) / kTicksPerHour;
  // The negated comparison also reports a NaN distance as out of reach, which a plain "greater
  // than" would let through.
  return !(gf_distanceNm(gf_positionOf(aircraft.pose), gf_positionOf(target)) <= reachNm);
}

bool lf_stillActive(const LiveAircraft& aircraft, const MotionContext& context) {
  return aircraft.state == SimState::ACTIVE && !context.requests.removeAircraft;
}

// The rate is written back into the target sample as well, since that sample becomes the front of
// the next segment and its rate enters the sums and means taken there. A rate of -600 ft/min gives
// -0.1 ft per tick.
void lf_setVerticalRate(LiveAircraft* aircraft, double rate) {
  aircraft->samples[1].verticalRate = rate;
  aircraft->verticalRate = rate;
  aircraft->climbPerTick = rate / 6000;
}

void lf_descentPath(LiveAircraft* aircraft, const MotionContext& context) {
  lf_setVerticalRate(aircraft, targetDescentRate(*aircraft, context));
}

// Chooses the climb or descent by whether the front and the target are airborne: ground to air is
// a lift-off, ground to ground a touchdown or a late lift-off, air to ground a landing, air to air
// normal flight. The ticks must be those left until samples[1].
void lf_planAltitude(LiveAircraft* aircraft, MotionContext* context, int32_t ticks) {
  const PositionSample& front = aircraft->samples[0];
  const double poseAltitude = aircraft->pose.altitude;
  if (!front.airborne && aircraft->samples[1].airborne) {
    climbRateToNextSample(aircraft, ticks);  // lift-off
    return;
  }
  if (!front.airborne) {
    if (aircraft->onApproach) {
      lf_descentPath(aircraft, *context);
    } else {
      // Both samples are on the ground though the aircraft is not. The summed rates of the whole
      // queue tell the direction: up to 100 means it is coming down, more means that a climb
      // follows.
      const double verticalSum =
          std::accumulate(aircraft->samples.begin(), aircraft->samples.end(), 0.0,
                          [](double sum, const PositionSample& sample) { return sum + sample.verticalRate; });
      if (verticalSum <= 100) {
        lf_descentPath(aircraft, *context);
      } else {
        bool retimed = false;
        const int32_t last = std::min(static_cast<int32_t>(aircraft->samples.size()) - 1, 10);
        // Looks for the first airborne sample behind the target. The search starts at k = 3, which
        // tests samples[2], because samples[1] is already known to be on the ground. A hit erases
        // samples and so invalidates the reference front, which is not read after this point.
        for (int32_t k = 3; k <= last && !retimed; ++k) retimed = retimeGroundSamples(aircraft, k, *context);
        // Without a hit the aircraft still climbs, at 601 ft/min or more, about 0.1 ft per tick.
        if (!retimed) lf_setVerticalRate(aircraft, std::max(aircraft->samples[1].verticalRate, 601.0));
      }
    }
    gf_requestGear(context, true);
    return;
  }
  const PositionSample& target = aircraft->samples[1];
  if (!target.airborne) {  // landing ahead
    if (context->qnh <= 1013 && gf_parkAirportActive(*context)) {
      // Aims at the airport's elevation instead of the sample's altitude: from 800 ft down to 500
      // ft in 3000 ticks is -0.1 ft per tick.
      aircraft->climbPerTick = (context->parkAirport->elevationFeet - poseAltitude) / ticks;
    } else if (context->qnh > 1013) {
      lf_descentPath(aircraft, *context);
    } else {
      lf_setVerticalRate(aircraft, -601);
    }
    gf_requestGear(context, true);
    return;
  }
  const double rate = (target.altitude - poseAltitude) / ticks;
  // Off the approach only the climb is capped, by maxClimbPerTick. At 1000 ft above ground or
  // less, a planned -0.05 ft per tick becomes 0.2 ft, or maxClimbPerTick if that is smaller.
  if (!aircraft->onApproach) {
    // Low over the ground the aircraft never descends on its own.
    aircraft->climbPerTick = aircraft->heightAboveGround > 1000
                                 ? std::min(rate, aircraft->maxClimbPerTick)
                                 : std::min(std::max(rate, 0.2), aircraft->maxClimbPerTick);
  } else if (front.altitude == target.altitude && aircraft->heightAboveGround <= 1000 &&
             front.verticalRate + target.verticalRate <= 100) {
    // Two equal altitudes this low would level the aircraft off on its approach, so a descent rate
    // replaces the step toward the target altitude.
    lf_descentPath(aircraft, *context);
  } else {
    aircraft->climbPerTick = rate;
  }
}

// Spreads the pitch, heading and bank changes over the segment. Pitch is left alone during
// TAKE_OFF. The reported heading is used only low over the ground and when the heading flag, bank
// and true heading are all there; otherwise the aircraft turns toward the segment after the
// target.
void lf_planAttitude(LiveAircraft* aircraft, int32_t ticks) {
  const PositionSample& target = aircraft->samples[1];
  const double maxPitchRate = gf_maxPitchRate(aircraft->category);
  if (aircraft->phase != MovementPhase::TAKE_OFF) {
    const double rate = (gf_pitchForVerticalRate(target.verticalRate) - aircraft->pose.pitch) / ticks;
    aircraft->pitchRate = std::clamp(rate, -maxPitchRate, maxPitchRate);
  }
  const double headingLimitFt = aircraft->onApproach ? 2000 : 1000;
  double turn;
  if (target.adsbHeading && target.bank && target.trueHeading &&
      aircraft->heightAboveGround < headingLimitFt) {
    turn = gf_wrapAngle(*target.trueHeading - aircraft->pose.heading);
  } else {
    turn = nextSegmentTurn(*aircraft);
  }
  aircraft->headingRate = turn / ticks;
  // A reported bank is approached directly, without the limits that computeBankRate applies to a
  // bank derived from the turn.
  if (target.bank) {
    aircraft->bankRate = (*target.bank - aircraft->pose.bank) / ticks;
  } else {
    computeBankRate(aircraft, turn, ticks);
  }
}

void lf_cruiseConfiguration(LiveAircraft* aircraft, MotionContext* context) {
  // The flag keeps these requests from being repeated at each further sample reached at cruise
  // altitude.
  if (aircraft->cruiseConfigSent) return;
  aircraft->cruiseConfigSent = true;
  aircraft->lowLightsSent = false;
  gf_requestLights(context, kNavLight | kBeaconLight | kCabinLight);
  gf_requestThrottle(context, aircraft->category == AircraftCategory::Rotorcraft ? 4 : 3);
  gf_requestGear(context, false);
  gf_requestFlaps(context, 0);
}

void lf_logEmptyStream(const LiveAircraft& aircraft) {
  gf_logError("{} stream empty ? {}, hexid:{}, objectid:{}, alt:{:.0f} ft, lalo:{}, TAS:{:.0f}",
              "updateLiveAc", gf_aircraftText(aircraft), aircraft.hexid,
              gf_objectIdText(static_cast<uint32_t>(aircraft.objectId)), aircraft.pose.altitude,
              fmt::format("{:.6f},{:.6f}", aircraft.pose.latitude, aircraft.pose.longitude),
              aircraft.pose.trueAirspeed);
}

// Last check before the pose is released: sendPose is set only for an aircraft that has a
// simulator object and a finite pose; otherwise its removal is requested.
void lf_handOver(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->objectId == 0) {
    gf_logError("{} objectid=0? hexid: {},cs:{}, reg:{}, aimo:{} sz:{}", "updateLiveAc", aircraft->hexid,
                aircraft->callsign, aircraft->registration, gf_airlineTypeText(*aircraft),
                aircraft->samples.size());
    gf_requestRemoval(context);
    return;
  }
  if (!gf_poseIsFinite(aircraft->pose)) {
    // Never sent: the simulator would place the object nowhere. One line, then it leaves.
    gf_logError("{} pose not finite {}, sz:{}, fs:{}", "updateLiveAc", gf_aircraftText(*aircraft),
                aircraft->samples.size(), lf_phaseText(aircraft->phase));
    gf_requestRemoval(context);
    return;
  }
  context->requests.sendPose = true;
}

}  // namespace

// Nose up is negative. Level flight gives -3 degrees; a climb of 2400 ft/min or more gives -3 - 4
// * 2.2 = -11.8; a descent counts half, so -3000 ft/min or below gives -3 + 2.5 * 2.2 = +2.5. The
// result is in radians.
double gf_pitchForVerticalRate(double verticalRateFpm) {
  const double rate =
      verticalRateFpm > 0 ? std::min(verticalRateFpm, 2400.0) : std::max(verticalRateFpm, -3000.0) / 2;
  return (-3.0 - rate / 600 * 2.2) * kDegreesToRadians;
}

bool gf_poseIsFinite(const AiPositionData& pose) {
  return std::isfinite(pose.latitude) && std::isfinite(pose.longitude) && std::isfinite(pose.pitch) &&
         std::isfinite(pose.bank) && std::isfinite(pose.heading) && std::isfinite(pose.altitude) &&
         std::isfinite(pose.verticalSpeed) && std::isfinite(pose.trueAirspeed);
}

// Only BUFFER and ACTIVE aircraft do any work here; in the other states the call just reports
// whether the record can be erased.
bool updateLiveAc(LiveAircraft* aircraft, MotionContext* context) {
  try {
    if (aircraft->state == SimState::BUFFER) {
      if (context->birth) context->birth(aircraft, context);
    } else if (aircraft->state == SimState::ACTIVE) {
      if (aircraft->samples.empty()) {
        lf_logEmptyStream(*aircraft);
        gf_requestRemoval(context);
      } else {
        if (aircraft->samples.front().time <= context->now) {
          nextPosMain(aircraft, context);
          // Feet per minute become feet per second. This and the airspeed are set only when a
          // sample is reached and hold for the whole segment.
          aircraft->pose.verticalSpeed = aircraft->verticalRate / 60;
          // nextPosMain has popped the reached sample, so the front is now the target just planned
          // for.
          const bool standing = !aircraft->samples.empty() && aircraft->samples.front().parked;
          aircraft->pose.trueAirspeed = standing ? 0.0 : aircraft->targetAirspeed;
        }
        // Asked again because nextPosMain may have requested the removal. A parked target skips
        // followCurve, yet the unchanged pose is still handed over.
        if (lf_stillActive(*aircraft, *context)) {
          if (!aircraft->samples.empty() && !aircraft->samples.front().parked) followCurve(aircraft, context);
          lf_handOver(aircraft, context);
        }
      }
    }
  } catch (const std::exception& error) {
    gf_logError("{}: {} {}, sz:{}, fs:{}, st:{}", "updateLiveAc", error.what(), gf_aircraftText(*aircraft),
                aircraft->samples.size(), lf_phaseText(aircraft->phase), lf_stateText(aircraft->state));
    // Whatever failed would fail again on the next tick: the aircraft leaves instead.
    context->requests.sendPose = false;
    gf_requestRemoval(context);
  }
  return aircraft->dropped || aircraft->unqueued;
}

void nextPosMain(LiveAircraft* aircraft, MotionContext* context) {
  try {
    SampleDeque& samples = aircraft->samples;
    // Repeats until samples[1] is usable. Erasures count as rounds too, but the limit is tested
    // only when fewer than two samples remain. The loop ends because each pass either shortens the
    // queue or uses up an extension round.
    for (int32_t round = 0;; ++round) {
      if (samples.size() < 2) {
        if (round >= kExtensionRounds || !extendWhenFeedLags(aircraft, context)) {
          gf_requestRemoval(context);
          return;
        }
        continue;
      }
      if (!aircraft->onGround) {
        // In the air the second sample may not stand still, nor lie where no aircraft gets
        // in time (a glitch that the intake could not tell).
        const bool standing = samples[1].parked && aircraft->category != AircraftCategory::Rotorcraft;
        if (standing || lf_outOfReach(*aircraft, samples[1], context->now)) {
          // The front stays, being the place already reached; the sample behind moves up to index
          // 1 and is checked in turn.
          samples.erase(samples.begin() + 1);
          continue;
        }
      }
      break;
    }
    advanceSample(aircraft, context);
  } catch (const std::exception& error) {
    std::string label;
    gf_aircraftTextTo(*aircraft, &label);
    gf_logError("{}: {} {}, sz:{}, fs:{}, st:{}", "nextPosMain", error.what(), label,
                aircraft->samples.size(), lf_phaseText(aircraft->phase), lf_stateText(aircraft->state));
    // Passed on so that updateLiveAc withdraws the pose and requests the removal.
    throw;
  }
}

// Needs at least two samples. The order matters: the old ground path is cleared, the target's due
// time is set, and only then are steps divided by the ticks that remain.
void advanceSample(LiveAircraft* aircraft, MotionContext* context) {
  SampleDeque& samples = aircraft->samples;
  aircraft->curveStartParameter = kNoCurve;
  aircraft->curveEndParameter = kNoCurve;
  aircraft->curveControl = {kNoCurve, kNoCurve};
  aircraft->curveParameter = 0.0;
  {
    const PositionSample& front = samples[0];
    PositionSample& target = samples[1];
    // Two samples at one place have no bearing between them, so the target counts as parked and
    // groundHeading keeps its last value.
    if (!target.parked && gf_samePosition(target, front)) target.parked = true;
    if (!target.parked) aircraft->groundHeading = gf_bearingRad(gf_positionOf(front), gf_positionOf(target));
  }
  if (aircraft->onGround) {
    nextPosGround(aircraft, context);
  } else {
    nextPosAirStep(aircraft, context);
  }
  if (samples.size() >= 2) {
    const PositionSample& target = samples[1];
    if (!target.parked) {
      const int32_t ticks = lf_ticksUntil(target, context->now);
      // Measured from the pose rather than the front sample, so any drift left from the last
      // segment is made up in this one. A gap of 0.01 degrees over 500 ticks gives 0.00002 per
      // tick.
      aircraft->latStep = (target.lat - aircraft->pose.latitude) / ticks;
      // The shorter way round: a flight across the antimeridian does not circle the Earth.
      aircraft->lonStep = gf_wrapLongitudeDelta(target.lon - aircraft->pose.longitude) / ticks;
      if (aircraft->onGround) {
        nextPosGroundStep(aircraft, context);
      } else {
        nextPosAir(aircraft, context);
      }
    } else {
      aircraft->latStep = 0.0;
      aircraft->lonStep = 0.0;
      if (!aircraft->landingRoll && !aircraft->takeOffRun) gf_relaxLeads(aircraft);
    }
  }
  // Comes last because the planners above read samples[0] as the start of the segment.
  samples.pop_front();
}

// Replaces the target's reported time by one derived from distance and speed. A parked target
// keeps its time, and only rotorcraft get a turn rate for it.
void nextPosAirStep(LiveAircraft* aircraft, MotionContext* context) {
  const PositionSample& front = aircraft->samples[0];
  const PositionSample& target = aircraft->samples[1];
  if (target.parked) {
    if (aircraft->category == AircraftCategory::Rotorcraft) groundTurnRate(aircraft, context);
    return;
  }
  const double distance = gf_distanceNm(gf_positionOf(front), gf_positionOf(target));
  double speed;
  if (aircraft->onApproach && !target.airborne) {
    // The mean with the ground sample's speed would slow the final stretch, so the front's speed
    // counts alone, or 100 knots if it has none.
    speed = front.groundSpeed > 0 ? front.groundSpeed : 100.0;
  } else {
    speed = segmentSpeed(*aircraft);
  }
  scheduleNextSampleTime(aircraft, context->now,
                         std::max(gf_ticksToCover(distance, speed), kMinimumSegmentTicks));
}

// Uses the mean of the two ground speeds, for example 130 for 140 and 120. If both are zero, the
// speed follows from distance and report times: 1 nm in 3000 ticks is 120 knots. The floor of 1
// knot keeps callers from computing a travel time with speed zero.
double segmentSpeed(const LiveAircraft& aircraft) {
  const PositionSample& front = aircraft.samples[0];
  const PositionSample& target = aircraft.samples[1];
  if (front.groundSpeed == 0 && target.groundSpeed == 0) {
    const double distance = gf_distanceNm(gf_positionOf(front), gf_positionOf(target));
    const int64_t ticks = std::max(int64_t{target.time} - front.time, int64_t{kMinimumSegmentTicks});
    return std::max(distance * kTicksPerHour / static_cast<double>(ticks), 1.0);
  }
  return (front.groundSpeed + target.groundSpeed) / 2;
}

// Looks one segment ahead, so that on reaching samples[1] the aircraft already points toward
// samples[2]. From heading 350 degrees to bearing 10 the turn is +20, not -340. With no third
// sample the heading is held.
double nextSegmentTurn(const LiveAircraft& aircraft) {
  const SampleDeque& samples = aircraft.samples;
  if (samples.size() < 3) return 0.0;
  // Two samples at one place give no direction (a bearing of 0 would turn the aircraft north).
  if (gf_samePosition(samples[1], samples[2])) return 0.0;
  const double bearing = gf_bearingRad(gf_positionOf(samples[1]), gf_positionOf(samples[2]));
  return gf_wrapAngle(bearing - aircraft.pose.heading);
}

void nextPosAir(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->phase != MovementPhase::TAKE_OFF && aircraft->phase != MovementPhase::FLYING) {
    gf_changePhase(aircraft, MovementPhase::FLYING);
  }
  {
    const PositionSample& target = aircraft->samples[1];
    // Both values are set before the altitude planning, which may replace verticalRate with a rate
    // of its own.
    aircraft->targetAirspeed = target.airspeed;
    aircraft->verticalRate = target.verticalRate;
  }
  int32_t ticks = lf_ticksUntil(aircraft->samples[1], context->now);
  // In any other landing stage the altitude steps are left as they are and only the attitude is
  // planned.
  if (aircraft->landingStage == 0) {
    lf_planAltitude(aircraft, context, ticks);
    ticks = lf_ticksUntil(aircraft->samples[1], context->now);  // a lift-off search may retime the target
  }
  lf_planAttitude(aircraft, ticks);
  if (aircraft->samples[0].altitude < kCruiseAltitudeFt) {
    configByHeight(aircraft, context);
  } else {
    lf_cruiseConfiguration(aircraft, context);
  }
}

// Bank has the opposite sign to the turn: a turn of +0.2 rad within the limits, from wings level
// over 200 ticks, gives -0.001 rad per tick. Target and rate are both limited by category.
void computeBankRate(LiveAircraft* aircraft, double wantedBank, int32_t ticks) {
  const double maxBank = gf_maxBank(aircraft->category);
  const double maxBankRate = gf_maxBankRate(aircraft->category);
  const double wanted = std::clamp(wantedBank, -maxBank, maxBank);
  aircraft->bankRate =
      std::clamp((-wanted - aircraft->pose.bank) / std::max(ticks, 1), -maxBankRate, maxBankRate);
}

// Above 100 ft the mean of the two rates is steepened by 6 ft/min for each hPa over 1013.25 and
// kept at -601 or below. Rates of -700 and -800 at 1023.25 give -750 - 60 = -810; a mean of -400
// at 1013.25 gives -601.
double targetDescentRate(const LiveAircraft& aircraft, const MotionContext& context) {
  if (aircraft.heightAboveGround <= 100) return -600.0;
  const double mean = (aircraft.samples[0].verticalRate + aircraft.samples[1].verticalRate) / 2;
  return std::min(mean - (context.qnh - 1013.25) * 6, -601.0);
}

// A target at or below the pose gives 0, so a lift-off does not sink back. A rise of 50 ft over
// 500 ticks gives 0.1 ft per tick unless maxClimbPerTick is lower.
void climbRateToNextSample(LiveAircraft* aircraft, int32_t ticks) {
  const double rise = aircraft->samples[1].altitude - aircraft->pose.altitude;
  aircraft->climbPerTick = rise > 0 ? std::min(rise / std::max(ticks, 1), aircraft->maxClimbPerTick) : 0.0;
}

bool retimeGroundSamples(LiveAircraft* aircraft, int32_t k, const MotionContext& context) {
  SampleDeque& samples = aircraft->samples;
  if (k < 2 || static_cast<int64_t>(samples.size()) < k || !samples[static_cast<size_t>(k - 1)].airborne)
    return false;
  // Erases k - 2 samples behind the front so that the airborne one lands at index 1: for k = 4,
  // samples[1] and samples[2] go and samples[3] becomes the target. The checks above return false
  // with the queue untouched.
  for (int32_t erased = 0; erased < k - 2 && samples.size() > 2; ++erased) samples.erase(samples.begin() + 1);
  const double distance = gf_distanceNm(gf_positionOf(samples[0]), gf_positionOf(samples[1]));
  const int32_t ticks = gf_ticksToCover(distance, segmentSpeed(*aircraft));
  // Must precede the climb computation below, which divides by the ticks until the target's new
  // due time.
  scheduleNextSampleTime(aircraft, context.now, std::max(ticks, kMinimumSegmentTicks));
  const PositionSample& target = samples[1];
  const double rise = target.altitude - aircraft->pose.altitude;
  aircraft->climbPerTick =
      rise > 0 ? std::min(rise / lf_ticksUntil(target, context.now), aircraft->maxClimbPerTick) : 0.0;
  return true;
}

}  // namespace tlx
