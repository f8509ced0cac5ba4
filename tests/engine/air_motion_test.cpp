// Motion in the air: the planning when a sample is reached, the per-tick step with take-off
// and flare, and the failures that must neither freeze an aircraft nor flood the log.
#include "engine/air_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/geodesy.h"
#include "engine/motion_rules.h"
#include "engine/motion_tables.h"
#include "tests/engine/motion_harness.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using test::MotionRun;

// Runs single aircraft through the engine's air motion and checks the plan, the poses and the
// requests that come out. Many tests build a MotionRun with lf_flying, whose first sample is due
// at the first tick, then advance it with tick or runUntil and read the aircraft or the recorded
// ticks. Others call functions such as gf_ticksToCover or followCurve directly. The tests with a
// flare set the active park airport, which outlives a run, and clear it before their checks.
constexpr double kDeg = kDegreesToRadians;

// A flying aircraft at its first sample, due now; the other samples follow it.
MotionRun lf_flying(AircraftCategory category, const std::vector<PositionSample>& samples,
                    double groundFt = 0) {
  LiveAircraft aircraft = test::activeAircraft(category, samples.front(), MovementPhase::FLYING);
  // activeAircraft has already queued the first sample, so the loop starts at the second.
  for (size_t index = 1; index < samples.size(); ++index) aircraft.samples.push_back(samples[index]);
  return MotionRun(std::move(aircraft), samples.front().time, groundFt);
}

const GeoPoint kStart{52.0, 4.0};

TEST(AirPlanning, AStepIsNeverPlannedForLessThanAQuarterSecond) {
  // A tick is a hundredth of a second. 0.01 nm at 250 kt takes about 14 ticks and the report
  // allows 10; both are below the minimum of 25, so the target becomes due at 1025.
  const PositionSample target = test::sampleAt(test::offsetNm(kStart, 0, 0.01), 5000, 250, 1010);
  MotionRun run = lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 5000, 250, 1000), target});
  run.tick();
  ASSERT_EQ(run.aircraft().samples.size(), 1u);
  EXPECT_EQ(run.aircraft().samples.front().time, 1025);
  // The step has to use the planned 25 ticks; divided by the reported 10 it would carry the
  // aircraft past the target.
  EXPECT_DOUBLE_EQ(run.aircraft().latStep, (target.lat - kStart.latitude) / 25);
}

TEST(AirPlanning, TheDueTimeFollowsDistanceAndSpeedWithinTheLeads) {
  // The flight takes 3000 ticks, but the due time moves at most 1000 ticks from the report: 2500
  // may become 3000, 1500 stops at 2500, and 4500 comes down only to 3500.
  const struct {
    int32_t reportedIn;
    int32_t expectedIn;
  } cases[] = {{2500, 3000}, {1500, 2500}, {4500, 3500}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.reportedIn);
    MotionRun run =
        lf_flying(AircraftCategory::Large,
                  {test::sampleAt(kStart, 5000, 120, 1000),
                   test::sampleAt(test::offsetNm(kStart, 0, 1.0), 5000, 120, 1000 + row.reportedIn)});
    run.tick();
    EXPECT_EQ(run.aircraft().samples.front().time, 1000 + row.expectedIn)
        << "1 nm at 120 kt takes 3000 ticks";
  }
}

TEST(AirPlanning, SegmentSpeedOfTwoStandingReportsComesFromTheirTimes) {
  LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, test::sampleAt(kStart, 5000, 0, 1000),
                                               MovementPhase::FLYING);
  // 6000 ticks are one minute, so 1 nm in that time is 60 kt.
  aircraft.samples.push_back(test::sampleAt(test::offsetNm(kStart, 0, 1.0), 5000, 0, 1000 + 6000));
  EXPECT_NEAR(segmentSpeed(aircraft), 60.0, 1e-6);
  // Once one report has a speed, the times no longer count: the mean of 0 and 100 is 50, not the
  // 60 from before.
  aircraft.samples[1].groundSpeed = 100;
  EXPECT_EQ(segmentSpeed(aircraft), 50.0);
}

TEST(AirPlanning, AStandingSampleInTheAirIsSkippedUnlessTheAircraftHovers) {
  for (const AircraftCategory category : {AircraftCategory::Large, AircraftCategory::Rotorcraft}) {
    SCOPED_TRACE(static_cast<int>(category));
    PositionSample standing = test::sampleAt(kStart, 3000, 0, 1500);
    standing.parked = true;
    MotionRun run = lf_flying(category, {test::sampleAt(kStart, 3000, 80, 1000), standing,
                                         test::sampleAt(test::offsetNm(kStart, 0, 0.5), 3000, 80, 3000)});
    run.tick();
    // The first sample is reached and dropped in both cases. The rotorcraft keeps the standing
    // sample and the last one; the Large loses the standing one as well.
    ASSERT_EQ(run.aircraft().samples.size(), category == AircraftCategory::Rotorcraft ? 2u : 1u);
    EXPECT_EQ(run.aircraft().samples.front().parked, category == AircraftCategory::Rotorcraft);
  }
}

TEST(AirPlanning, LowOverTheGroundTheAircraftClimbsInsteadOfSinking) {
  for (const bool approach : {false, true}) {
    SCOPED_TRACE(approach ? "on approach" : "not on approach");
    // 1 nm at 150 kt takes 2400 ticks, so sinking 300 ft would mean -0.125 ft per tick. Off
    // approach the plan climbs at 0.2 ft per tick instead, which is 1200 ft/min.
    MotionRun run =
        lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 600, 150, 1000),
                                            test::sampleAt(test::offsetNm(kStart, 0, 1.0), 300, 150, 3400)});
    run.aircraft().onApproach = approach;
    run.tick();
    if (approach) {
      EXPECT_LT(run.aircraft().climbPerTick, 0);
    } else {
      EXPECT_DOUBLE_EQ(run.aircraft().climbPerTick, 0.2);
    }
  }
}

TEST(AirPlanning, TheTargetPitchFollowsTheVerticalRate) {
  // Negative pitch is nose up. The pitch is held at 2.5 degrees from a rate of -3000 down and at
  // -11.8 from 2400 up. Between 0 and -3000 it changes by 5.5 degrees, so -600 gives -3.0 + 1.1 =
  // -1.9.
  const struct {
    double verticalRate;
    double pitchDeg;
  } cases[] = {{-3000, 2.5}, {-6000, 2.5}, {0, -3.0}, {2400, -11.8}, {5000, -11.8}, {-600, -1.9}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.verticalRate);
    EXPECT_NEAR(gf_pitchForVerticalRate(row.verticalRate), row.pitchDeg * kDeg, 1e-12);
  }
  EXPECT_NEAR(gf_pitchForVerticalRate(-3000), 0.0436, 1e-4);
}

TEST(AirPlanning, AHeavyTurning60DegreesBanksAtMost20Degrees) {
  // 60 degrees ahead: the wanted bank is the Heavy's largest, 20 degrees, reached at 0.015
  // degrees per tick at most (after 1333 ticks); a segment of 1200 ticks ends at 18 degrees.
  const struct {
    double nm;
    double finalBankDeg;
  } cases[] = {{2.5, 20.0}, {1.0, 18.0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.nm);
    const GeoPoint turnPoint = test::offsetNm(kStart, 0, row.nm);
    // An hour has 360000 ticks: at 300 kt, 2.5 nm take 3000 ticks, enough to reach full bank,
    // while 1 nm takes 1200, and 1200 times 0.015 is 18 degrees.
    const int32_t due = 1000 + static_cast<int32_t>(std::lround(row.nm * 360000 / 300));
    MotionRun run =
        lf_flying(AircraftCategory::Heavy,
                  {test::sampleAt(kStart, 20000, 300, 1000), test::sampleAt(turnPoint, 20000, 300, due),
                   test::sampleAt(test::offsetNm(turnPoint, 60, 8.0), 20000, 300, due + 9600)});
    run.runUntil(due);
    double largest = 0;
    for (const test::TickRecord& record : run.ticks()) {
      largest = std::max(largest, std::abs(record.after.bank));
      EXPECT_LE(std::abs(record.after.bank - record.before.bank), 0.015 * kDeg + 1e-15) << record.tick;
    }
    EXPECT_LE(largest, 20 * kDeg + 1e-12);
    EXPECT_NEAR(run.aircraft().pose.bank, -row.finalBankDeg * kDeg, 1e-9)
        << "a right turn banks right (negative)";
  }
}

TEST(AirPlanning, TheCruiseConfigurationIsSentOnceAbove10000Feet) {
  MotionRun run =
      lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 12000, 300, 1000),
                                          test::sampleAt(test::offsetNm(kStart, 0, 0.5), 12000, 300, 1600),
                                          test::sampleAt(test::offsetNm(kStart, 0, 1.0), 12000, 300, 2200)});
  // Stops between the second sample, due at 1600, and the third at 2200, so the configuration is
  // considered again without the stream running out.
  run.runUntil(2000);
  const std::vector<AircraftRequest> expected = {
      {AircraftRequestKind::Lights, kNavLight | kBeaconLight | kCabinLight, 0},
      {AircraftRequestKind::Throttle, 3, 0},
      {AircraftRequestKind::Gear, 0, 0},
      {AircraftRequestKind::Flaps, 0, 0},
  };
  ASSERT_EQ(run.requests().size(), expected.size()) << "the second sample sends nothing again";
  // Compared index by index, so the order of the requests counts too.
  for (size_t index = 0; index < expected.size(); ++index)
    EXPECT_EQ(run.requests()[index].request, expected[index]);
}

TEST(AirPlanning, AFlightAcrossTheAntimeridianTakesTheShortWay) {
  const GeoPoint west{-17.0, 179.99};
  const GeoPoint east = test::offsetNm(west, 90, 1.0);
  // Makes sure that the target really lies beyond the meridian; otherwise the test would pass
  // without a crossing.
  ASSERT_LT(east.longitude, -179.9);
  MotionRun run = lf_flying(AircraftCategory::Large,
                            {test::sampleAt(west, 30000, 450, 1000), test::sampleAt(east, 30000, 450, 1800)});
  run.runUntil(1800);
  // The target's longitude is nearly 360 degrees lower as a number, yet the short way is east, so
  // the step must be positive.
  EXPECT_GT(run.aircraft().lonStep, 0);
  EXPECT_LT(gf_distanceNm(gf_positionOf(run.aircraft().pose), east), 0.01);
}

TEST(FollowCurve, APositionSteppedPastThePoleComesBackReflected) {
  LiveAircraft aircraft = test::activeAircraft(
      AircraftCategory::Large, test::sampleAt({89.999, 10.0}, 30000, 450, 1000), MovementPhase::FLYING);
  aircraft.latStep = 0.002;
  MotionContext context;
  followCurve(&aircraft, &context);
  // The step leads to latitude 90.001, which is 89.999 on the far side of the pole. The longitude
  // turns by half a circle: 10 + 180 = 190, written as -170.
  EXPECT_NEAR(aircraft.pose.latitude, 89.999, 1e-9);
  EXPECT_NEAR(aircraft.pose.longitude, -170.0, 1e-9);
}

TEST(TakeOff, TheGearGoesUpExactly300TicksAfterRotation) {
  PositionSample runway = test::sampleAt(kStart, 0, 150, 1000);
  LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, runway, MovementPhase::TAKE_OFF);
  aircraft.samples.front().time = 100000;  // climbing out toward it, not reached in this test
  aircraft.samples.front().airborne = true;
  aircraft.pose.pitch = aircraft.staticPitch;
  // Places the aircraft at the start of its rotation: the full count is still to run, and
  // pitchRate spreads the way from static to take-off pitch over the same number of ticks.
  aircraft.groundContactCount = aircraft.rotationTicks;
  aircraft.pitchRate = (aircraft.takeOffPitch - aircraft.pose.pitch) / aircraft.rotationTicks;
  aircraft.climbPerTick = aircraft.maxClimbPerTick;
  aircraft.takeOffRun = true;
  MotionRun run(std::move(aircraft), 1000);
  int32_t rotationEnd = -1;
  // The tick limit ends the loop even if the phase never changes; the phase check below then
  // fails.
  while (run.now() < 3000 && run.aircraft().phase == MovementPhase::TAKE_OFF) {
    run.tick();
    // Keeps only the first tick at which the count has run out; the gear and climb checks below
    // measure from it.
    if (rotationEnd < 0 && run.aircraft().groundContactCount <= 0) rotationEnd = run.ticks().back().tick;
  }
  EXPECT_FALSE(run.aircraft().onGround);
  // Nose up is negative, so a pitch at or below climbPitch means that the nose is at least that
  // high.
  EXPECT_LE(run.aircraft().pose.pitch, run.aircraft().climbPitch);
  const std::vector<int32_t> gearUp = run.requestTicks(AircraftRequestKind::Gear, 0);
  ASSERT_EQ(gearUp.size(), 1u);
  EXPECT_EQ(gearUp.front() - rotationEnd, 300);
  EXPECT_EQ(run.aircraft().phase, MovementPhase::FLYING) << "climbing out above 800 ft";
  EXPECT_EQ(run.requestTicks(AircraftRequestKind::Throttle, 3).size(), 1u);
  // The climb builds up: nothing in the first tick after rotation, a tenth, a fifth, half, all.
  const auto climbAt = [&](int32_t tick) {
    // The run starts at tick 1000 and records every tick, so the tick less 1000 is the index.
    const test::TickRecord& record = run.ticks()[static_cast<size_t>(tick - 1000)];
    return record.after.altitude - record.before.altitude;
  };
  const double full = run.aircraft().maxClimbPerTick;
  EXPECT_EQ(climbAt(rotationEnd), 0);
  EXPECT_NEAR(climbAt(rotationEnd + 50), full / 10, 1e-9);
  EXPECT_NEAR(climbAt(rotationEnd + 150), full / 5, 1e-9);
  EXPECT_NEAR(climbAt(rotationEnd + 250), full / 2, 1e-9);
  EXPECT_NEAR(climbAt(rotationEnd + 350), full, 1e-9);
}

TEST(Landing, TheFlareStagesComeInOrderWithAShrinkingSinkRate) {
  const GeoPoint runway = test::offsetNm(kStart, 0, 2.0);
  gf_setActiveParkAirport({.code = "EHAM", .position = runway, .elevationFeet = 0});
  MotionRun run = lf_flying(AircraftCategory::Large,
                            {test::sampleAt(kStart, 120, 140, 1000), test::sampleAt(runway, 0, 140, 6000)});
  run.context().parkAirport = gf_activeParkAirport();
  run.aircraft().onApproach = true;
  // 2 nm at 140 kt take about 5143 ticks, so a run from 1000 to 5500 ends before the runway sample
  // is reached.
  run.runUntil(5500);
  // Cleared before the first ASSERT, which returns from the test on failure and would leave the
  // airport set for later tests.
  gf_clearActiveParkAirport();

  std::vector<int32_t> stageStarts(5, -1);
  int32_t previous = 0;
  for (const test::TickRecord& record : run.ticks()) {
    EXPECT_GE(record.landingStage, previous) << "stages never go back before touchdown";
    EXPECT_LE(record.landingStage, previous + 1) << "stages come one at a time";
    if (record.landingStage != previous) stageStarts[static_cast<size_t>(record.landingStage)] = record.tick;
    previous = record.landingStage;
    EXPECT_GE(record.after.pitch, -4 * kDeg - 1e-12) << "the nose never rises above 4 degrees";
  }
  ASSERT_EQ(previous, 4);
  // Larger than any real sink rate here, so the first stage passes and only sets the value to
  // compare with.
  double sink = 1e9;
  for (size_t stage = 1; stage <= 4; ++stage) {
    // Takes the tick after the one that changed the stage, so that the whole tick was flown in the
    // new stage.
    const test::TickRecord& record = run.ticks()[static_cast<size_t>(stageStarts[stage] + 1 - 1000)];
    const double stageSink = record.before.altitude - record.after.altitude;
    EXPECT_LT(stageSink, sink) << "stage " << stage;
    sink = stageSink;
  }
  // 0.025 ft per tick is 150 ft/min.
  EXPECT_NEAR(sink, 0.025, 1e-12);
  // Comparing the whole list also proves that the throttle is closed only once, as stage 3 begins.
  EXPECT_EQ(run.requestTicks(AircraftRequestKind::Throttle, 0), std::vector<int32_t>{stageStarts[3]});
}

TEST(AirFailures, AGlitchThatNoAircraftReachesIsSkippedWithoutAnError) {
  test::LogCapture log;
  // The middle sample lies about 9200 nm away. At 0.4 kt that is some 8.3 billion ticks, more than
  // an int32_t can hold.
  MotionRun run =
      lf_flying(AircraftCategory::Large,
                {test::sampleAt(kStart, 5000, 0.4, 1000), test::sampleAt({-40.0, 150.0}, 5000, 0.4, 1500),
                 test::sampleAt(test::offsetNm(kStart, 0, 0.5), 5000, 200, 2000)});
  run.runUntil(1100);
  EXPECT_FALSE(run.removed());
  // Only the third sample is left: the first was reached and the glitch was skipped in the same
  // planning.
  ASSERT_EQ(run.aircraft().samples.size(), 1u);
  EXPECT_NEAR(run.aircraft().samples.front().lat, test::offsetNm(kStart, 0, 0.5).latitude, 1e-12);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(run.ticks().back().sent);
}

TEST(AirFailures, TickCountsAreClampedNotThrown) {
  EXPECT_EQ(gf_ticksToCover(1.0, 120.0), 3000);
  // 8000 nm at 0.4 kt are 20000 hours, or 7.2 billion ticks, far beyond int32_t, so the count is
  // clamped.
  EXPECT_EQ(gf_ticksToCover(8000.0, 0.4), kLongestPlannedTicks);
  EXPECT_EQ(gf_ticksToCover(1.0, 0.0), kLongestPlannedTicks);
  EXPECT_EQ(gf_ticksToCover(1.0, std::numeric_limits<double>::quiet_NaN()), kLongestPlannedTicks);
  // With no distance to cover the answer is 0 even at zero speed; the clamp for a standing
  // aircraft must not win here.
  EXPECT_EQ(gf_ticksToCover(0.0, 0.0), 0);
  // The sum would overflow a signed integer, which is undefined, so it stops at the largest tick.
  EXPECT_EQ(gf_tickAfter(std::numeric_limits<int32_t>::max() - 5, 100), std::numeric_limits<int32_t>::max());
}

TEST(AirFailures, AFailingAircraftIsLoggedOnceAndRemoved) {
  test::LogCapture log;
  MotionRun run =
      lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 5000, 200, 1000),
                                          test::sampleAt(test::offsetNm(kStart, 0, 0.5), 5000, 200, 2000)});
  run.aircraft().category = static_cast<AircraftCategory>(9);  // no row in the motion tables
  run.runUntil(1200);
  EXPECT_TRUE(run.removed());
  // One failure gives two lines, one from each function it passes through. More lines would mean
  // that later ticks ran into it again.
  ASSERT_EQ(log.lines().size(), 2u) << "nextPosMain and updateLiveAc, once";
  EXPECT_NE(log.lines()[0].find("==> nextPosMain: "), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[1].find("==> updateLiveAc: "), std::string::npos) << log.lines()[1];
  EXPECT_FALSE(run.ticks().front().sent);
}

TEST(AirFailures, ZeroTickCountsOfTheCategoryGiveFinitePoses) {
  gf_setActiveParkAirport({.code = "EHAM", .position = kStart, .elevationFeet = 0});
  // Starting at 45 ft brings the aircraft into the flare within the 600 ticks of the run.
  MotionRun landing = lf_flying(
      AircraftCategory::Large,
      {test::sampleAt(kStart, 45, 140, 1000), test::sampleAt(test::offsetNm(kStart, 0, 0.5), 0, 140, 2300)});
  landing.context().parkAirport = gf_activeParkAirport();
  landing.aircraft().flareTicks = 0;
  landing.aircraft().onApproach = true;
  landing.runUntil(1600);
  gf_clearActiveParkAirport();
  // Shows that the flare was entered; without it the zero flareTicks would not have been put to
  // use.
  EXPECT_GE(landing.aircraft().landingStage, 1);

  // The sample is due at 100000, far beyond the 400 ticks of this run, so the climb is never cut
  // short by reaching it.
  LiveAircraft climbing = test::activeAircraft(
      AircraftCategory::Large, test::sampleAt(kStart, 0, 150, 100000), MovementPhase::TAKE_OFF);
  climbing.climbTransitionTicks = 0;
  climbing.rotationTicks = 0;
  climbing.groundContactCount = 1;
  MotionRun takeOff(std::move(climbing), 1000);
  takeOff.runUntil(1400);
  for (const MotionRun* run : {&landing, &takeOff}) {
    EXPECT_FALSE(run->removed());
    for (const test::TickRecord& record : run->ticks())
      ASSERT_TRUE(gf_poseIsFinite(record.after)) << record.tick;
  }
}

TEST(AirFailures, APoseThatIsNotFiniteIsNeverSent) {
  test::LogCapture log;
  PositionSample broken = test::sampleAt(test::offsetNm(kStart, 0, 0.5), 5000, 200, 2000);
  // The NaN sits in the sample ahead, not in the current pose, so it reaches the pose only through
  // the planning of the first tick.
  broken.verticalRate = std::numeric_limits<double>::quiet_NaN();
  MotionRun run = lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 5000, 200, 1000), broken});
  run.runUntil(1100);
  EXPECT_FALSE(run.ticks().front().sent);
  EXPECT_TRUE(run.removed());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(AirFailures, AnEmptyStreamOrAMissingObjectRemovesTheAircraft) {
  test::LogCapture log;
  MotionRun empty = lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 5000, 200, 1000)});
  // The run needs a first sample to be built, so the stream is emptied afterwards.
  empty.aircraft().samples.clear();
  empty.tick();
  EXPECT_TRUE(empty.removed());
  MotionRun noObject =
      lf_flying(AircraftCategory::Large, {test::sampleAt(kStart, 5000, 200, 1000),
                                          test::sampleAt(test::offsetNm(kStart, 0, 0.5), 5000, 200, 2000)});
  noObject.aircraft().objectId = 0;
  noObject.tick();
  EXPECT_TRUE(noObject.removed());
  EXPECT_FALSE(noObject.ticks().front().sent);
  // Both runs write to the same capture, one line each, so the order of the lines is the order of
  // the runs.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("updateLiveAc stream empty ? "), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[1].find("updateLiveAc objectid=0? hexid: 4735190,cs:KLM1234"), std::string::npos)
      << log.lines()[1];
}

TEST(BirthHook, ABufferAircraftIsLeftToTheBirthLogic) {
  // Built directly, not through activeAircraft, so it has not been activated and still waits for
  // its birth.
  LiveAircraft aircraft(test::motionData(AircraftCategory::Large), test::airSample(52, 4, 3000, 200, 0, 100),
                        1.7e9);
  MotionContext context;
  EXPECT_FALSE(updateLiveAc(&aircraft, &context)) << "no birth logic: it waits";
  // The hook marks the aircraft as dropped, and the same call then returns true, the answer that
  // tells the caller to remove it.
  context.birth = [](LiveAircraft* waiting, MotionContext*) { waiting->dropped = true; };
  EXPECT_TRUE(updateLiveAc(&aircraft, &context));
  EXPECT_FALSE(context.requests.sendPose);
}

}  // namespace
}  // namespace tlx
