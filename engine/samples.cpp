// decodeExisting with its plausibility tests, and the midpoint samples.
#include "engine/samples.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/geodesy.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "engine/stand_learning.h"

namespace tlx {
namespace {

// In latitude 1.5e-4 degrees is about 17 m. checkSamePosition uses it for its second, looser
// comparison, after the one with the default tolerance.
constexpr double kNearlySameDeg = 1.5e-4;
constexpr int32_t kStopTrimTicks = 1500;
constexpr double kStopTrimNm = 0.011879049676025918;         // 22 m
constexpr double kStandNearNm = 0.0458963282937365;          // 85 m
constexpr double kRecedingStepNm = 0.0016198704103671706;    // 3 m
constexpr double kStandReleaseNm = 0.10799136069114472;      // 200 m
constexpr double kMidSampleMinimumNm = 0.05399568034557235;  // 100 m
constexpr double kTakeOffSpeedKt = 43.0;
// 300 ticks are 3 s. Two reports with the same or a reversed time would otherwise give a reach of
// zero or less, and even a small step would count as a glitch.
constexpr int32_t kGlitchMinimumTicks = 300;

double lf_distance(const PositionSample& a, const PositionSample& b) {
  return gf_distanceNm(gf_positionOf(a), gf_positionOf(b));
}

// The turn has no sign, so left and right count alike. It is measured against the heading the
// aircraft is drawn with now, not against the direction of its older samples.
double lf_turnFromPose(const LiveAircraft& aircraft, const PositionSample& from, const PositionSample& to) {
  return std::abs(
      gf_wrapAngle(gf_bearingRad(gf_positionOf(from), gf_positionOf(to)) - aircraft.pose.heading));
}

// A jump to an impossible place (the feed's 0°N 0°E, a report of another airframe): it would
// drag the aircraft across the map.
bool lf_isPositionGlitch(const LiveAircraft& aircraft, const PositionSample& sample) {
  switch (aircraft.phase) {
    case MovementPhase::PARKING:
    case MovementPhase::PARKED:
    case MovementPhase::PUSHING_BACK:
      return false;  // their own stand-distance rules decide
    default:
      break;
  }
  if (aircraft.samples.empty()) return false;
  const PositionSample& newest = aircraft.samples.back();
  // The highest of the three speeds counts, so a fast report widens its own limit. With 500 kt
  // reported the reach is taken at 1000 kt or more, at least 0.83 NM for the shortest time of 3 s.
  const double speedKt = std::max({kFastestPlausibleKt, 2 * newest.groundSpeed, 2 * sample.groundSpeed});
  // Widened to 64 bits before subtracting, so the difference of two 32-bit times cannot overflow.
  const int64_t ticks = std::max(int64_t{sample.time} - newest.time, int64_t{kGlitchMinimumTicks});
  const double reachNm = speedKt * static_cast<double>(ticks) / kTicksPerHour;
  // Written so that a position that is not a number counts as a glitch too.
  return !(lf_distance(newest, sample) <= reachNm);
}

// After a stop: when the aircraft moves again, the standing samples after its last moving one
// go (when that one is recent or close); when it stands on, all but the front go.
void lf_trimStop(LiveAircraft* aircraft, const PositionSample& sample) {
  // Relies on sample.parked, which the position tests have set before, and on a parked newest
  // sample, which decodeExisting checks before the call.
  SampleDeque& samples = aircraft->samples;
  if (!sample.parked) {
    if (samples.size() <= 2) return;
    // At most five samples are looked at, from the second newest backwards: with 8 samples the
    // indexes 6 to 2. Index 0 is left out, so the front stays, and a lowest index of 1 ends the
    // loop before the unsigned index could wrap.
    const size_t lowest = samples.size() >= 7 ? samples.size() - 6 : 1;
    for (size_t index = samples.size() - 2; index >= lowest; --index) {
      if (samples[index].parked) continue;
      // Example: last moving sample at tick 1000, standing ones at 1500 and 2000. 2000 - 1000 is
      // below 1500 (15 s), so both standing ones go and the motion runs straight on to the new
      // report. After a longer stop they go only when the new position is within 22 m of the last
      // moving one.
      if (int64_t{samples.back().time} - samples[index].time < kStopTrimTicks ||
          lf_distance(samples[index], sample) <= kStopTrimNm) {
        samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(index) + 1, samples.end());
      }
      return;
    }
    return;
  }
  // The front alone is kept and decodeExisting appends the new report behind it, so a long stop
  // does not let the deque grow towards kMaxSamples.
  const bool allParked =
      std::all_of(samples.begin(), samples.end(), [](const PositionSample& s) { return s.parked; });
  if (allParked && samples.size() > 1) samples.erase(samples.begin() + 1, samples.end());
}

void lf_takeOffEvents(LiveAircraft* aircraft, const PositionSample& sample, MotionContext* context) {
  // Must run before the sample is appended, because samples.back() is read as the report before
  // this one.
  if (aircraft->takeOffRun || !aircraft->onGround || aircraft->state != SimState::ACTIVE) return;
  if (aircraft->samples.empty()) return;
  const PositionSample& newest = aircraft->samples.back();
  if (aircraft->landingRoll) {
    // A single airborne report does not end the landing roll; the one before it must be airborne
    // too.
    if (!newest.airborne || !sample.airborne) return;
    // Lifting off again from the landing roll: a touch-and-go.
    aircraft->phase = MovementPhase::TAXI;
    gf_setTakeOffRun(aircraft, context, 3, true);
    return;
  }
  // Without an airborne flag two reports in a row must reach 43 kt: 45 then 50 starts the run, 50
  // then 42 does not. One airborne report is enough by itself.
  const bool fastEnough = sample.groundSpeed >= kTakeOffSpeedKt && newest.groundSpeed >= kTakeOffSpeedKt;
  if ((sample.airborne || fastEnough) && aircraft->phase == MovementPhase::TAXI)
    beginTakeOffRun(aircraft, context);
}

bool lf_checkPushedBack(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  const double distance = gf_distanceNm(gf_positionOf(aircraft->pose), gf_positionOf(sample));
  const double halfSpan = aircraft->halfSpan;
  // With a half span of 0.01 NM, beyond 0.06 NM the aircraft taxies at once. Between 0.0275 and
  // 0.06 NM it does so only when this report is farther away than the limit, which each waiting
  // report below sets to its own distance. Up to 0.0275 NM it waits.
  if ((distance > 2.75 * halfSpan && distance > aircraft->trackDeviationLimit) || distance > 6 * halfSpan) {
    sample.parked = false;
    // The aircraft was running on synthetic samples: the front is timed to the next tick, so that
    // the motion goes on from now towards the real report.
    if (aircraft->extrapolationCount > 0) {
      if (!aircraft->samples.empty()) aircraft->samples.front().time = gf_tickAfter(context->now, 1);
      aircraft->extrapolationCount = 0;
      gf_restartLeads(aircraft);
    }
    aircraft->pushbackTurnRight.reset();
    aircraft->pushbackStage = 0;
    gf_changePhase(aircraft, MovementPhase::TAXI);
    aircraft->standPosition = {};
    aircraft->standHeading = 0.0;
    aircraft->standNumber = 0;
    aircraft->standCargo = false;
    // While holding is set, decodeExisting requests removal for a report too far from the front
    // sample, so it must end together with the wait.
    aircraft->holding = false;
    aircraft->holdingSinceTick = 0;
    return true;
  }
  // Set by the first waiting report only; later ones must not restart the holding time.
  if (!aircraft->holding) {
    aircraft->holding = true;
    aircraft->holdingSinceTick = context->now;
  }
  aircraft->trackDeviationLimit = distance;
  return false;
}

bool lf_checkAtStand(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  // Reports are dropped until the aircraft is in the simulator, and leave the stand distances
  // untouched.
  if (aircraft->state == SimState::BUFFER || aircraft->state == SimState::ADDING2SIM) return false;
  aircraft->standChecked = true;
  const double distance = gf_distanceNm(aircraft->standPosition, gf_positionOf(sample));
  // 85 m, or 170 m when the previous phase was PARKING, which the abandoned arrival below records.
  const double nearLimit = kStandNearNm * (aircraft->previousPhase == MovementPhase::PARKING ? 2.0 : 1.0);
  if (distance <= nearLimit) {
    aircraft->parkedSince = gf_parkedClockNow();
    // Zero stands for no distance measured yet. The first report near the stand becomes the base
    // that later ones are compared with, so a constant offset of the reported position does not
    // look like departing.
    if (aircraft->maxStandDistance == 0.0) {
      aircraft->firstStandDistance = distance;
      aircraft->maxStandDistance = distance;
      aircraft->recedingCount = 0;
      aircraft->pullingOut = false;
      return false;
    }
    if (distance >= aircraft->maxStandDistance + kRecedingStepNm) {
      aircraft->maxStandDistance = distance;
      aircraft->recedingCount += 1;
      const double moved = distance - aircraft->firstStandDistance;
      // Example with a half span of 18 m: distances of 10, 14, 18 and 22 m give three receding
      // steps and 12 m moved, at least the 9 m needed, so the aircraft leaves the stand. A single
      // jump of more than 18 m is enough without the count.
      if ((aircraft->recedingCount >= 3 && moved >= aircraft->halfSpan / 2) || moved > aircraft->halfSpan) {
        resumeFromParked(aircraft, sample, context);
        return true;
      }
    }
    // Coming back by 3 m restarts the count, but the greatest distance stays, so only a step
    // beyond it counts again.
    if (distance <= aircraft->maxStandDistance - kRecedingStepNm) aircraft->recedingCount = 0;
    aircraft->pullingOut = false;
    return false;
  }
  if (aircraft->phase == MovementPhase::PARKING) {
    // The arrival is abandoned.
    aircraft->previousPhase = MovementPhase::PARKING;
    aircraft->phase = MovementPhase::TAXI;
    sample.parked = false;
    return true;
  }
  if (distance <= kStandReleaseNm) {
    resumeFromParked(aircraft, sample, context);
    return true;
  }
  // More than 200 m from the stand is too far to taxi out from: the stand use is reported as
  // jumped, the aircraft's removal is requested and the sample is not appended.
  gf_requestStandUse(context, aircraft->standNumber, kStandUseJumped);
  gf_requestRemoval(context);
  return false;
}

bool lf_checkMoving(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  if (aircraft->onApproach || aircraft->landingRoll)
    return checkNewPosDuringLanding(aircraft, sample, context);
  const bool appendable = checkSamePosition(aircraft, sample);
  // Without synthetic samples the position test alone decides. The rest hands over from
  // extrapolation to real reports.
  if (!appendable || aircraft->extrapolationCount <= 0) return appendable;
  // A real report while the aircraft runs on synthetic samples.
  if (aircraft->samples.empty()) {
    gf_logError("{} empty sz?", "checkExtendingSituations");
    return false;
  }
  // In the air a report behind the extrapolated position would turn the aircraft back on itself.
  // It is dropped and extrapolation goes on until one lies less than 100 degrees off the heading.
  if (!aircraft->onGround &&
      lf_turnFromPose(*aircraft, aircraft->samples.back(), sample) >= 100 * kDegreesToRadians) {
    return false;  // from behind the extrapolated position
  }
  aircraft->extrapolationCount = 0;
  gf_restartLeads(aircraft);
  aircraft->samples.front().time = gf_tickAfter(context->now, 1);
  aircraft->holding = false;
  aircraft->holdingSinceTick = 0;
  return true;
}

}  // namespace

void decodeExisting(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  SampleDeque& samples = aircraft->samples;
  // The deque grows this long only when samples are not used up, so the aircraft is removed
  // instead of storing more.
  if (samples.size() > kMaxSamples) {
    gf_requestRemoval(context);
    return;
  }
  try {
    // A holding aircraft is not moved to a distant report: beyond the threshold, measured from the
    // front sample, its removal is requested.
    if (aircraft->holding && !samples.empty() &&
        lf_distance(samples.front(), sample) * kMetresPerNm > HOLDING_THRESHOLD_METERS.current) {
      aircraft->holding = false;
      aircraft->holdingSinceTick = 0;
      gf_requestRemoval(context);
      return;
    }
    if (lf_isPositionGlitch(*aircraft, sample)) return;
    // Before the birth only the position and the time order are tested, and an empty deque stays
    // empty.
    if (aircraft->phase == MovementPhase::BIRTH) {
      if (!samples.empty() && checkSamePosition(aircraft, sample)) {
        if (sample.time <= samples.back().time) sample.time = gf_tickAfter(samples.back().time, 1);
        samples.push_back(sample);
      }
      return;
    }
    if (!checkExtendingSituations(aircraft, sample, context)) return;
    // The phase test above has to come first, since it sets the parked flag read here. Trimming
    // comes before the time test below, as it can change which sample is the newest.
    if (!sample.airborne && !samples.empty() && samples.back().parked) lf_trimStop(aircraft, sample);
    if (!samples.empty() && sample.time <= samples.back().time)
      sample.time = gf_tickAfter(samples.back().time, 1);
    lf_takeOffEvents(aircraft, sample, context);
    samples.push_back(sample);
    // Both stand still, so the front is timed to the next tick and takes the newer speed, and no
    // speed from before the stop remains.
    if (samples.size() == 2 && samples[0].parked && samples[1].parked) {
      samples[0].time = gf_tickAfter(context->now, 1);
      samples[0].groundSpeed = samples[1].groundSpeed;
    }
  } catch (const std::exception& error) {
    gf_logError("{} exception {}", "decodeExisting", error.what());
    throw;
  }
}

bool checkSamePosition(LiveAircraft* aircraft, PositionSample& sample) {
  if (aircraft->samples.empty()) {
    sample.parked = false;
    return true;
  }
  const PositionSample& newest = aircraft->samples.back();
  const bool same = gf_samePosition(sample, newest);
  sample.parked = same;
  // A helicopter can hover, so an unchanged position is accepted even in the air; its parked flag
  // is set all the same.
  if (aircraft->category == AircraftCategory::Rotorcraft) return true;
  const bool flying = sample.airborne || (aircraft->state == SimState::ACTIVE && !aircraft->onGround);
  const auto rollingFaster = [&](double knots) {
    return aircraft->takeOffRun && sample.groundSpeed > 0 && newest.groundSpeed >= knots;
  };
  if (same) {
    // A repeated position would stop the aircraft in the air or in the middle of its take-off run,
    // so the report is dropped. On the ground it is a stop, and a speed still reported is set to
    // zero.
    if (flying || rollingFaster(30)) return false;
    if (sample.groundSpeed > 0) sample.groundSpeed = 0;
    return true;
  }
  if (gf_samePosition(sample, newest, kNearlySameDeg)) {
    if (flying || rollingFaster(50)) return false;
    // A step this small is taken as position noise and replaced by the newest sample, so a
    // standing aircraft does not creep. The time is copied as well; decodeExisting moves it on
    // where it is not later than the newest.
    sample = newest;
    sample.groundSpeed = 0;
    sample.parked = true;
    return true;
  }
  // The position moved, but a speed of zero right after 50 kt or more cannot be true in the air or
  // on a take-off run.
  return !(sample.groundSpeed == 0 && (aircraft->takeOffRun || sample.airborne) && newest.groundSpeed >= 50);
}

bool checkExtendingSituations(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  switch (aircraft->phase) {
    case MovementPhase::PUSHING_BACK:
      if (!STRAIGHT_PBS_ONLY.current && aircraft->pushbackStage == 2) {
        // A track of exactly 0.0 counts as not reported. The true heading goes first and is
        // already in radians, the track is in degrees.
        const bool hasTrack = sample.trueHeading.has_value() || sample.track != 0.0;
        if (hasTrack) {
          const double heading = sample.trueHeading ? *sample.trueHeading : sample.track * kDegreesToRadians;
          // With a pose heading of 90 degrees, a report of 120 gives +30, a right turn, and one of
          // 60 gives -30, a left turn. The report serves for nothing else, as no sample is
          // appended during the push.
          aircraft->pushbackTurnRight = gf_wrapAngle(heading - aircraft->pose.heading) > 0;
        }
      }
      return false;
    case MovementPhase::PUSHED_BACK:
      return lf_checkPushedBack(aircraft, sample, context);
    case MovementPhase::PARKING:
    case MovementPhase::PARKED:
      return lf_checkAtStand(aircraft, sample, context);
    case MovementPhase::TAXI:
    case MovementPhase::TAKE_OFF:
    case MovementPhase::FLYING:
      return lf_checkMoving(aircraft, sample, context);
    case MovementPhase::BIRTH:
      break;
  }
  return checkSamePosition(aircraft, sample);
}

bool checkNewPosDuringLanding(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context) {
  SampleDeque& samples = aircraft->samples;
  if (samples.empty()) {
    gf_logError("{} empty sz?", "checkNewPosDuringLanding");
    return false;
  }
  if (gf_samePosition(sample, samples.back())) return false;
  const double rightAngle = 90 * kDegreesToRadians;
  if (samples.size() == 1) {
    const double turn = lf_turnFromPose(*aircraft, samples.front(), sample);
    if (aircraft->onApproach) {
      if (turn >= rightAngle) return false;
    } else if (turn >= 150 * kDegreesToRadians) {
      if (aircraft->extrapolationCount > 0) return false;
      // The only sample lies behind the aircraft: go on from where it is.
      PositionSample here = samples.front();
      here.lat = aircraft->pose.latitude;
      here.lon = aircraft->pose.longitude;
      here.time = gf_tickAfter(context->now, 1);
      samples.assign(1, here);
    }
  } else if (lf_turnFromPose(*aircraft, samples.back(), sample) >= rightAngle) {
    // At most two samples that the new report would force a turn back from are taken off, and one
    // is left in any case, because samples.back() is read below.
    samples.pop_back();
    if (samples.size() > 1 && lf_turnFromPose(*aircraft, samples.back(), sample) >= rightAngle)
      samples.pop_back();
  }
  if (aircraft->extrapolationCount > 0) {
    aircraft->extrapolationCount = 0;
    gf_restartLeads(aircraft);
  }
  const PositionSample& newest = samples.back();
  sample.parked = gf_samePosition(sample, newest);
  // A landing aircraft never speeds up above 40 knots.
  if (!sample.parked && sample.groundSpeed > 40 && sample.groundSpeed > newest.groundSpeed) {
    sample.groundSpeed = newest.groundSpeed;
  }
  return true;
}

void insertMidSample(LiveAircraft* aircraft) {
  SampleDeque& samples = aircraft->samples;
  if (samples.size() < 2) return;
  const PositionSample& front = samples[0];
  const PositionSample& target = samples[1];
  // The copy keeps the front's remaining values, and everything is computed before the insertion,
  // which invalidates the references to front and target.
  PositionSample middle = front;
  middle.lat = (front.lat + target.lat) / 2;
  // Halving the wrapped difference keeps the point right across the date line: from 179.8 to
  // -179.6 the difference is 0.6, half of it gives 180.1, normalized to -179.9.
  middle.lon = gf_normalizeLongitude(front.lon + gf_wrapLongitudeDelta(target.lon - front.lon) / 2);
  middle.groundSpeed = (front.groundSpeed + target.groundSpeed) / 2;
  // Added as doubles, since the sum of two 32-bit times could overflow.
  middle.time = gf_tickAfter(std::llround((static_cast<double>(front.time) + target.time) / 2), 0);
  const double altitude = (front.altitude + target.altitude) / 2;
  middle.altitude = std::max(altitude, 0.0);
  // Taken from the mean before it is raised to zero: -20 and 10 give -5, so altitude 0 and not
  // airborne.
  middle.airborne = altitude > 0;
  middle.parked = false;
  samples.insert(samples.begin() + 1, middle);
}

void maybeInsertMidSample(LiveAircraft* aircraft) {
  const SampleDeque& samples = aircraft->samples;
  if (samples.size() < 2) return;
  const PositionSample& front = samples[0];
  const PositionSample& target = samples[1];
  const bool moves = front.groundSpeed > 0 || target.groundSpeed > 0;
  if (moves && std::abs(front.groundSpeed - target.groundSpeed) > 5 &&
      lf_distance(front, target) >= kMidSampleMinimumNm) {
    insertMidSample(aircraft);
  }
}

}  // namespace tlx
