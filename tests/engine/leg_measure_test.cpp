// The kept distances and bearings of a live aircraft against fresh computation: the same
// generated flights flown once with the measures kept and once with them forgotten before
// every report and tick give the same poses, bit for bit, and the same requests.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/motion_rules.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::MotionRun;
using test::Report;
using test::StreamOptions;
using test::TickRecord;

// Resets the three kept measures to their empty value and leaves the rest of the aircraft alone,
// so that the kept and the fresh run can differ only in whether an earlier measure is still there
// to be used.
void lf_forget(LiveAircraft* aircraft) {
  aircraft->poseToTargetNm = {};
  aircraft->legNm = {};
  aircraft->legBearing = {};
}

// The first report only creates the aircraft, so delivery begins with the second; the list must
// not be empty. Before each tick the reports that have fallen due are delivered in list order, and
// with `fresh` the measures are emptied ahead of every delivery as well as ahead of the tick.
MotionRun lf_fly(const std::vector<Report>& reports, AircraftCategory category, double terrainFt,
                 bool fresh) {
  const PositionSample& first = reports.front().sample;
  MotionRun run(test::activeAircraft(category, first, MovementPhase::FLYING), first.time - 100, terrainFt);
  size_t next = 1;
  // 11400 ticks past the last delivery (3000 + 6400 + 2000), so that the flight is also compared
  // long after its last report. A removal ends the run earlier.
  const int32_t lastTick = reports.back().deliverAt + 3000 + 8 * 800 + 2000;
  while (run.now() < lastTick && !run.removed()) {
    while (next < reports.size() && reports[next].deliverAt <= run.now()) {
      if (fresh) lf_forget(&run.aircraft());
      run.deliver(reports[next++].sample);
    }
    if (fresh) lf_forget(&run.aircraft());
    run.tick();
  }
  return run;
}

// Compared as integers because == on doubles would take 0.0 and -0.0 for equal and a NaN for
// different from itself.
std::vector<uint64_t> lf_bits(const AiPositionData& pose) {
  return {std::bit_cast<uint64_t>(pose.latitude),      std::bit_cast<uint64_t>(pose.longitude),
          std::bit_cast<uint64_t>(pose.altitude),      std::bit_cast<uint64_t>(pose.pitch),
          std::bit_cast<uint64_t>(pose.bank),          std::bit_cast<uint64_t>(pose.heading),
          std::bit_cast<uint64_t>(pose.verticalSpeed), std::bit_cast<uint64_t>(pose.trueAirspeed)};
}

TEST(LegMeasures, KeptMeasuresFlyTheSameFlightsAsFreshOnes) {
  const AircraftCategory categories[] = {AircraftCategory::Light,    AircraftCategory::Buzjets,
                                         AircraftCategory::Large,    AircraftCategory::Heavy,
                                         AircraftCategory::HighPerf, AircraftCategory::Rotorcraft};
  StreamOptions low;
  low.keepLow = true;
  low.altitudeFt = 700;
  low.terrainFt = 150;
  low.knots = 140;
  StreamOptions banking;
  banking.reportBank = true;
  StreamOptions dateline;
  dateline.startLat = -17.0;
  dateline.startLon = 179.95;
  dateline.trackDeg = 90;
  const StreamOptions streams[] = {StreamOptions{}, low, banking, dateline};
  uint32_t seed = 17;
  for (const AircraftCategory category : categories) {
    for (const StreamOptions& options : streams) {
      for (const bool fuzzed : {false, true}) {
        // One new seed per flight, from 18 up to 65 over 6 categories, 4 streams and 2 fuzz
        // settings. The fuzzing goes on drawing from the same generator, and both runs then fly
        // the one finished list.
        std::mt19937 random(++seed);
        std::vector<Report> reports = test::generateFlight(&random, options, 100000);
        if (fuzzed) reports = test::fuzzFlight(&random, reports);
        SCOPED_TRACE("seed " + std::to_string(seed) + " category " +
                     std::to_string(static_cast<int>(category)));
        const MotionRun kept = lf_fly(reports, category, options.terrainFt, false);
        const MotionRun fresh = lf_fly(reports, category, options.terrainFt, true);
        // Must hold before the loop, which indexes both runs by the same number.
        ASSERT_EQ(kept.ticks().size(), fresh.ticks().size());
        EXPECT_EQ(kept.removedAt(), fresh.removedAt());
        for (size_t index = 0; index < kept.ticks().size(); ++index) {
          const TickRecord& a = kept.ticks()[index];
          const TickRecord& b = fresh.ticks()[index];
          ASSERT_EQ(lf_bits(a.after), lf_bits(b.after)) << "tick " << a.tick;
          ASSERT_EQ(a.sent, b.sent) << "tick " << a.tick;
          ASSERT_EQ(a.reached, b.reached) << "tick " << a.tick;
        }
        ASSERT_EQ(kept.requests().size(), fresh.requests().size());
        for (size_t index = 0; index < kept.requests().size(); ++index) {
          EXPECT_EQ(kept.requests()[index].tick, fresh.requests()[index].tick);
          EXPECT_EQ(kept.requests()[index].request, fresh.requests()[index].request);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tlx
