// The checks of AI motion in the emulated simulator.
#include "tests/e2e/motion_checks.h"

#include <fmt/format.h>

#include <cmath>

#include "tools/local_service/geo.h"

namespace tlx::test {
namespace {

namespace ls = local_service;

// Derives motions from traced poses and judges them. gf_motions turns poses into height, speed and
// course over a window, and the landing and take-off checks walk that list in order;
// gf_smoothnessFaults and gf_trackLags work on the raw poses instead.
constexpr double groundFt = 60;
constexpr double airborneFt = 300;
constexpr double metresPerNm = 1852;

// Folds the difference into 0 to 180: for 350 and 10 it is 340, which becomes 360 - 340 = 20.
double lf_angleBetween(double a, double b) {
  const double difference = std::fmod(std::fabs(a - b), 360.0);
  return difference > 180 ? 360 - difference : difference;
}

ls::GeoPoint lf_at(const TracePose& pose) { return {pose.lat, pose.lon}; }

}  // namespace

std::vector<Motion> gf_motions(const std::vector<TracePose>& poses, double elevationFt, double windowS) {
  std::vector<Motion> motions;
  // With times in ascending order this index never has to move back, so one pass over the poses
  // serves all windows.
  size_t later = 0;
  for (size_t i = 0; i < poses.size(); ++i) {
    if (later <= i) later = i + 1;
    while (later < poses.size() && poses[later].timeS < poses[i].timeS + windowS) ++later;
    if (later >= poses.size()) break;
    const double hours = (poses[later].timeS - poses[i].timeS) / 3600;
    const double distance = ls::gf_distanceNm(lf_at(poses[i]), lf_at(poses[later]));
    // A positive windowS keeps hours above zero, because the later pose is at least that far
    // ahead.
    motions.push_back({poses[i].timeS, poses[i].altitudeFt - elevationFt, poses[i].headingDeg,
                       distance / hours, ls::gf_bearingDeg(lf_at(poses[i]), lf_at(poses[later]))});
  }
  return motions;
}

bool gf_landsAndTaxis(const std::vector<Motion>& motions) {
  // One motion advances the stage by one at most, and motions that fit nothing are passed over.
  // Heights from 60 to 300 ft count neither as ground nor as airborne.
  int stage = 0;
  for (const Motion& m : motions) {
    const bool onGround = m.heightFt < groundFt;
    if (stage == 0 && m.heightFt > airborneFt)
      stage = 1;
    else if (stage == 1 && onGround && m.speedKt > 60)
      stage = 2;
    else if (stage == 2 && onGround && m.speedKt >= 2 && m.speedKt <= 35)
      return true;
  }
  return false;
}

bool gf_pushesBackAndTakesOff(const std::vector<Motion>& motions) {
  int stage = 0;
  for (const Motion& m : motions) {
    const bool onGround = m.heightFt < groundFt;
    if (stage == 0 && onGround && m.speedKt >= 0.5 && m.speedKt <= 10 &&
        lf_angleBetween(m.courseDeg, m.headingDeg) > 120)
      stage = 1;
    else if (stage == 1 && onGround && m.speedKt > 80)
      stage = 2;
    else if (stage == 2 && m.heightFt > airborneFt)
      return true;
  }
  return false;
}

std::vector<std::string> gf_smoothnessFaults(const TraceObject& object) {
  std::vector<std::string> faults;
  const auto fault = [&](const TracePose& pose, const std::string& what) {
    faults.push_back(fmt::format("{} {} at {:.3f} s: {}", object.callsign, object.id, pose.timeS, what));
  };
  for (size_t i = 0; i < object.poses.size(); ++i) {
    const TracePose& pose = object.poses[i];
    // Comparisons with NaN are false, so the limits below would let one pass; it has to be caught
    // here.
    for (const double value :
         {pose.timeS, pose.lat, pose.lon, pose.altitudeFt, pose.pitchDeg, pose.bankDeg, pose.headingDeg})
      if (!std::isfinite(value)) fault(pose, "a value that is not finite");
    if (std::fabs(pose.pitchDeg) > 60 || std::fabs(pose.bankDeg) > 60)
      fault(pose, fmt::format("pitch {} bank {}", pose.pitchDeg, pose.bankDeg));
    if (i == 0) continue;
    const TracePose& before = object.poses[i - 1];
    const double seconds = pose.timeS - before.timeS;
    if (seconds < 0) fault(pose, "time runs backwards");
    const double metres = ls::gf_distanceNm(lf_at(before), lf_at(pose)) * metresPerNm;
    // 650 kt is about 334 m/s, so poses one second apart may lie about 364 m apart. A negative
    // time step counts as zero and leaves the 30 m.
    if (metres > 30 + 650 * metresPerNm / 3600 * std::max(seconds, 0.0))
      fault(pose, fmt::format("a jump of {:.0f} m in {:.3f} s", metres, seconds));
    if (std::fabs(pose.altitudeFt - before.altitudeFt) > 5 + 150 * std::max(seconds, 0.0))
      fault(pose, fmt::format("a height jump from {:.0f} to {:.0f} ft", before.altitudeFt, pose.altitudeFt));
  }
  return faults;
}

std::vector<double> gf_trackLags(const TraceObject& object, const ls::ScenarioFlight& flight,
                                 double serviceOffsetS) {
  std::vector<double> lags;
  double nextS = -1e9;
  for (const TracePose& pose : object.poses) {
    if (pose.timeS < nextS) continue;
    nextS = pose.timeS + 1;
    const double serviceS = pose.timeS + serviceOffsetS;
    std::optional<double> best;
    // Starting at the limit makes it the acceptance test too: without a closer state, best stays
    // empty. The strict comparison keeps the smallest lag on a tie.
    double bestNm = 0.1;
    for (double lag = 0; lag <= 90; lag += 0.25) {
      const std::optional<ls::FlightState> state = ls::gf_flightStateAt(flight, serviceS - lag);
      // At low speed neighbouring lags give nearly the same place, so the closest one would say
      // little about the delay.
      if (!state || state->groundSpeed < 40) continue;
      const double nm = ls::gf_distanceNm(lf_at(pose), {state->lat, state->lon});
      if (nm < bestNm) {
        bestNm = nm;
        best = lag;
      }
    }
    if (best) lags.push_back(*best);
  }
  return lags;
}

}  // namespace tlx::test
