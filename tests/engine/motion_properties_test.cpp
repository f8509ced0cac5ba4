// Properties of the motion of live aircraft over generated and fuzzed report streams: every
// pose valid, no jumps, bank and pitch within the category's limits, no sinking low over the
// ground, and the synthetic samples of an aircraft whose reports stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "core/geodesy.h"
#include "engine/motion_tables.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::MotionRun;
using test::Report;
using test::StreamOptions;
using test::TickRecord;

constexpr double kEpsilon = 1e-12;
// A pose never moves faster than this between two ticks: the fastest plausible speed, with
// room for the straight latitude and longitude steps at high latitudes. A dash to a target
// that the windows pulled close is three times faster, a jump to a glitch hundreds of times.
constexpr double kJumpKt = 1500.0;

struct Flight {
  StreamOptions options;
  AircraftCategory category;
  bool fuzzed;
};

MotionRun lf_fly(const Flight& flight, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Report> reports = test::generateFlight(&random, flight.options, 100000);
  if (flight.fuzzed) reports = test::fuzzFlight(&random, reports);
  const PositionSample& first = reports.front().sample;
  MotionRun run(test::activeAircraft(flight.category, first, MovementPhase::FLYING), first.time - 100,
                flight.options.terrainFt);
  size_t next = 1;
  const int32_t lastTick = reports.back().deliverAt + 3000 + 8 * 800 + 2000;
  while (run.now() < lastTick && !run.removed()) {
    while (next < reports.size() && reports[next].deliverAt <= run.now()) run.deliver(reports[next++].sample);
    run.tick();
  }
  return run;
}

void lf_expectValidPoses(const MotionRun& run, const Flight& flight) {
  const AircraftCategory category = flight.category;
  const double maxBank = gf_maxBank(category);
  const double maxBankRate = gf_maxBankRate(category);
  const double maxPitchRate = gf_maxPitchRate(category);
  const double jumpNm = kJumpKt / 360000.0;
  int32_t failures = 0;
  for (const TickRecord& record : run.ticks()) {
    if (!record.sent || failures > 5) continue;
    const AiPositionData& pose = record.after;
    const std::string where = "tick " + std::to_string(record.tick);
    const bool finite = std::isfinite(pose.latitude) && std::isfinite(pose.longitude) &&
                        std::isfinite(pose.pitch) && std::isfinite(pose.bank) &&
                        std::isfinite(pose.heading) && std::isfinite(pose.altitude) &&
                        std::isfinite(pose.verticalSpeed) && std::isfinite(pose.trueAirspeed);
    EXPECT_TRUE(finite) << where;
    EXPECT_LE(std::abs(pose.latitude), 90.0) << where;
    EXPECT_GE(pose.longitude, -180.0) << where;
    EXPECT_LT(pose.longitude, 180.0) << where;
    EXPECT_GE(pose.heading, 0.0) << where;
    EXPECT_LT(pose.heading, kFullTurn) << where;
    const double moved =
        gf_distanceNm({record.before.latitude, record.before.longitude}, {pose.latitude, pose.longitude});
    EXPECT_LE(moved, jumpNm) << where << ": a jump of " << moved << " nm";
    if (!flight.options.reportBank) {
      EXPECT_LE(std::abs(pose.bank), maxBank + kEpsilon) << where;
      EXPECT_LE(std::abs(pose.bank - record.before.bank), maxBankRate + kEpsilon) << where;
    }
    const bool pitchFree =
        record.phase != MovementPhase::FLYING || record.landingStage != 0 || record.touchedDown;
    if (!pitchFree) {
      EXPECT_LE(std::abs(pose.pitch - record.before.pitch), maxPitchRate + kEpsilon) << where;
    }
    if (record.lowLevelSegment) {
      EXPECT_GE(pose.altitude, record.before.altitude) << where << ": sinks low";
    }
    if (::testing::Test::HasFailure()) ++failures;
  }
}

// Without reports an airborne aircraft goes on for 8 samples 8 s apart, each slower than the
// one before, and is removed at the next shortage.
void lf_expectEightSyntheticSamplesThenRemoval(const MotionRun& run) {
  ASSERT_TRUE(run.removed());
  std::vector<const TickRecord*> reaches;
  for (const TickRecord& record : run.ticks()) {
    if (record.reached) reaches.push_back(&record);
  }
  ASSERT_GE(reaches.size(), 10u);
  // The last reach is the shortage that removes the aircraft; the nine before it are the last
  // real sample and the eight synthetic ones.
  const size_t last = reaches.size() - 1;
  EXPECT_EQ(reaches[last]->tick, run.removedAt());
  double previousLeg = 0;
  for (size_t index = last - 8; index < last; ++index) {
    // Samples 8 s apart, each flown at the mean of its two speeds: a little sooner than 8 s.
    const int32_t spacing = reaches[index + 1]->tick - reaches[index]->tick;
    EXPECT_GE(spacing, 760) << "synthetic sample " << index;
    EXPECT_LE(spacing, 800) << "synthetic sample " << index;
    const GeoPoint from{reaches[index]->after.latitude, reaches[index]->after.longitude};
    const GeoPoint to{reaches[index + 1]->after.latitude, reaches[index + 1]->after.longitude};
    const double leg = gf_distanceNm(from, to);
    if (index > last - 8) {
      EXPECT_LT(leg, previousLeg) << "synthetic sample " << index << " is not slower";
    }
    previousLeg = leg;
  }
}

std::vector<Flight> lf_flights() {
  std::vector<Flight> flights;
  const AircraftCategory categories[] = {AircraftCategory::Light,    AircraftCategory::Buzjets,
                                         AircraftCategory::Large,    AircraftCategory::Heavy,
                                         AircraftCategory::HighPerf, AircraftCategory::Rotorcraft};
  for (const AircraftCategory category : categories) {
    for (const bool fuzzed : {false, true}) {
      Flight cruise{{}, category, fuzzed};
      flights.push_back(cruise);
      Flight low{{}, category, fuzzed};
      low.options.keepLow = true;
      low.options.altitudeFt = 700;
      low.options.terrainFt = 150;
      low.options.knots = 140;
      flights.push_back(low);
      Flight banking{{}, category, fuzzed};
      banking.options.reportBank = true;
      flights.push_back(banking);
      Flight dateline{{}, category, fuzzed};
      dateline.options.startLat = -17.0;
      dateline.options.startLon = 179.95;
      dateline.options.trackDeg = 90;
      flights.push_back(dateline);
      Flight polar{{}, category, fuzzed};
      polar.options.startLat = 88.5;
      polar.options.knots = 480;
      flights.push_back(polar);
    }
  }
  return flights;
}

TEST(MotionProperties, EveryPoseIsValidSmoothAndWithinTheCategoryLimits) {
  const std::vector<Flight> flights = lf_flights();
  for (size_t index = 0; index < flights.size(); ++index) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const Flight& flight = flights[index];
      SCOPED_TRACE("flight " + std::to_string(index) + " seed " + std::to_string(seed) + " category " +
                   std::to_string(static_cast<int>(flight.category)) + (flight.fuzzed ? " fuzzed" : ""));
      const MotionRun run = lf_fly(flight, seed * 7919 + static_cast<uint32_t>(index));
      lf_expectValidPoses(run, flight);
      if (!flight.fuzzed) {
        lf_expectEightSyntheticSamplesThenRemoval(run);
      } else {
        EXPECT_TRUE(run.removed()) << "a fuzzed flight whose reports stop is removed too";
      }
    }
  }
}

}  // namespace
}  // namespace tlx
