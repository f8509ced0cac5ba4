// The shared rules of the motion code.
#include "engine/motion_rules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "airports/stand_list.h"
#include "platform/system/clock.h"

namespace tlx {

// Holds the arithmetic and small state changes that the motion code shares: travel times in ticks,
// sample times, angle wrapping, phases and stand flags. Times are computed in 64 bits and clamped
// to the 32-bit tick range, so extreme input saturates instead of overflowing.
// scheduleNextSampleTime brings most of this together: it places the next target within the lead
// windows that gf_restartLeads opens and gf_relaxLeads narrows, then limits the speed needed to
// get there.
int32_t gf_ticksToCover(double distanceNm, double speedKt) {
  // Written as a negation so that NaN is caught as well. Tested before the speed, so no distance
  // takes 0 ticks even at speed 0.
  if (!(distanceNm > 0.0)) return 0;
  if (!(speedKt > 0.0)) return kLongestPlannedTicks;
  const double ticks = std::round(distanceNm * kTicksPerHour / speedKt);
  // Checked before the cast, since converting a double outside the int32_t range is undefined; NaN
  // and infinity end here too.
  if (!(ticks < kLongestPlannedTicks)) return kLongestPlannedTicks;
  return static_cast<int32_t>(ticks);
}

int32_t gf_tickAfter(int64_t now, int64_t ticks) {
  constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t highest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(now + ticks, lowest, highest));
}

void scheduleNextSampleTime(LiveAircraft* aircraft, int32_t now, int32_t ticks) {
  // samples[1] is the target being flown to; with fewer than two samples there is none to time.
  if (aircraft->samples.size() < 2) return;
  PositionSample& target = aircraft->samples[1];
  int64_t due = int64_t{now} + ticks;
  if (aircraft->extrapolationCount < 1) {
    // The wanted time may differ from the reported one only within the windows. With now 10000,
    // ticks 200, target.time 15000 and earliestLead 3000, due 10200 is raised to 12000.
    due = std::clamp(due, int64_t{target.time} - aircraft->earliestLead,
                     int64_t{target.time} + aircraft->latestLead);
  }
  // Catching up with the reports' schedule never takes more than the fastest plausible speed:
  // a late target that the windows pull close (or two reports with no speed, seconds apart)
  // would otherwise be reached in a dash.
  const double distance = gf_distanceNm(gf_positionOf(aircraft->pose), gf_positionOf(target));
  const int64_t soonest = int64_t{now} + gf_ticksToCover(distance, kFastestPlausibleKt);
  // The speed limit is applied last and may push the time beyond the latest lead: due 12000 with
  // soonest 12500 gives 12500.
  target.time = gf_tickAfter(std::max(due, soonest), 0);
}

// Narrows the windows by 100 per call down to 1000, so 3000 takes 20 calls and 1050 goes straight
// to 1000. Values already at or below 1000 stay as they are.
void gf_relaxLeads(LiveAircraft* aircraft) {
  if (aircraft->earliestLead > 1000) aircraft->earliestLead = std::max(aircraft->earliestLead - 100, 1000);
  if (aircraft->latestLead > 1000) aircraft->latestLead = std::max(aircraft->latestLead - 100, 1000);
}

void gf_restartLeads(LiveAircraft* aircraft) {
  aircraft->earliestLead = 3000;
  // A take-off run gets the wider late window, so takeOffRun must be set before this call.
  aircraft->latestLead = aircraft->takeOffRun ? 5000 : 3000;
}

double gf_wrapHeading(double radians) {
  if (radians >= 0.0 && radians < kFullTurn) return radians;
  double wrapped = std::fmod(radians, kFullTurn);
  // fmod keeps the sign of its argument, so a negative angle needs a full turn added to land in
  // the range from 0 up to 2π.
  if (wrapped < 0.0) wrapped += kFullTurn;
  // fmod of a tiny negative angle plus a full turn can round up to exactly 2π.
  return wrapped >= kFullTurn ? 0.0 : wrapped;
}

double gf_wrapAngle(double radians) {
  constexpr double halfTurn = kFullTurn / 2;
  if (radians >= -halfTurn && radians <= halfTurn) return radians;
  // remainder rounds to the nearest whole turn, which gives the short way round: three quarters of
  // a turn right becomes a quarter turn left.
  return std::remainder(radians, kFullTurn);
}

double gf_wrapLongitudeDelta(double degrees) {
  if (degrees >= -180.0 && degrees <= 180.0) return degrees;
  // A difference across the date line turns into the short one: from -179 to 179 is 358 degrees,
  // which becomes -2.
  return std::remainder(degrees, 360.0);
}

double gf_normalizeLongitude(double degrees) {
  if (degrees >= -180.0 && degrees < 180.0) return degrees;
  // Shifted by 180 so that fmod works on a range starting at 0: 190 becomes 370, then 10, then
  // -170. Exactly 180 becomes -180.
  double wrapped = std::fmod(degrees + 180.0, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  const double longitude = wrapped - 180.0;
  // Adding 360 to a tiny negative remainder can round up to 360, which would give the excluded
  // value 180.
  return longitude >= 180.0 ? -180.0 : longitude;
}

bool gf_samePosition(const PositionSample& a, const PositionSample& b, double toleranceDeg) {
  return std::abs(a.lat - b.lat) < toleranceDeg && std::abs(a.lon - b.lon) < toleranceDeg;
}

void gf_changePhase(LiveAircraft* aircraft, MovementPhase next) {
  // Without this test, setting the same phase twice would overwrite previousPhase with the current
  // phase and lose the real one.
  if (aircraft->phase == next) return;
  aircraft->previousPhase = aircraft->phase;
  aircraft->phase = next;
}

void gf_setTakeOffRun(LiveAircraft* aircraft, MotionContext* context, int32_t throttleStep,
                      bool spoilersOut) {
  aircraft->takeOffRun = true;
  gf_requestThrottle(context, throttleStep);
  gf_requestSpoilers(context, spoilersOut);
  gf_requestFlaps(context, 1);
  aircraft->onApproach = false;
  aircraft->towDecisionPending = false;
  aircraft->configured = false;
  // The bits are 127 without 64, which is 63: all lights but the cabin's.
  gf_requestLights(context, kAllLights & ~kCabinLight);
  aircraft->earliestLead = 3000;
  aircraft->latestLead = 5000;
}

void gf_setStandOccupied(int32_t standNumber, bool occupied) {
  // Number 0 means no stand, so callers need not test for it. A number missing from the list
  // changes nothing either.
  if (standNumber == 0) return;
  for (Stand& stand : gf_standList()) {
    if (stand.number == standNumber) {
      stand.occupied = occupied;
      return;
    }
  }
}

int64_t gf_parkedClockNow() {
  using HundredNanoseconds = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
  // Counts units of 100 nanoseconds since the clock's epoch, so one second is 10000000.
  return std::chrono::duration_cast<HundredNanoseconds>(gf_systemNow().time_since_epoch()).count();
}

}  // namespace tlx
