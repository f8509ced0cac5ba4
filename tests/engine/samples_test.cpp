// Sample intake and filtering: which reports of a known aircraft join its deque, and how the
// deque is repaired.
#include "engine/samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/settings_table.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::ScopedSetting;

constexpr GeoPoint kStand{52.3086, 4.7639};

PositionSample lf_groundSample(const GeoPoint& where, double knots, int32_t time) {
  return test::airSample(where.latitude, where.longitude, 0, knots, 90, time);
}

struct Intake {
  LiveAircraft aircraft;
  MotionContext context;

  Intake(AircraftCategory category, const PositionSample& first, MovementPhase phase)
      : aircraft(test::activeAircraft(category, first, phase)) {
    // Puts now 5 s before the first sample, so that sample still lies ahead. A first sample at
    // 10000 gives 9500, the value seen later as holdingSinceTick.
    context.now = first.time - 500;
  }
  // decodeExisting with fresh requests; true when the sample (as decodeExisting left it)
  // was appended.
  bool deliver(PositionSample sample) {
    // Requests would otherwise pile up, while removalRequested and the checks on controls are
    // about the last report.
    gf_clearRequests(&context);
    decodeExisting(&aircraft, sample, &context);
    if (aircraft.samples.empty()) return false;
    const PositionSample& back = aircraft.samples.back();
    // Compares with the sample as altered: a report at 9000 behind a newest one at 10000 is moved
    // to 10001, and so is the deque's last entry, which therefore counts as appended.
    return back.time == sample.time && back.lat == sample.lat && back.lon == sample.lon;
  }
  bool removalRequested() const { return context.requests.removeAircraft; }
};

// On the ground an identical position means the aircraft has stopped, so the report is kept, with
// its 12 knots set to 0 and parked set. In the air the same position is a mere duplicate, except
// for a rotorcraft.
TEST(SamplePosition, TheSamePlaceStandsOnTheGroundAndIsDroppedInTheAir) {
  const PositionSample first = lf_groundSample(kStand, 12, 10000);
  Intake taxiing(AircraftCategory::Large, first, MovementPhase::TAXI);
  PositionSample again = first;
  again.time = 10400;
  ASSERT_TRUE(taxiing.deliver(again));
  EXPECT_TRUE(taxiing.aircraft.samples.back().parked);
  EXPECT_EQ(taxiing.aircraft.samples.back().groundSpeed, 0);

  const PositionSample high = test::airSample(52.3, 4.7, 3000, 250, 90, 10000);
  Intake flying(AircraftCategory::Large, high, MovementPhase::FLYING);
  PositionSample duplicate = high;
  duplicate.time = 10400;
  EXPECT_FALSE(flying.deliver(duplicate));

  Intake hovering(AircraftCategory::Rotorcraft, high, MovementPhase::FLYING);
  EXPECT_TRUE(hovering.deliver(duplicate)) << "a helicopter may stand still in the air";
  EXPECT_TRUE(hovering.aircraft.samples.back().parked);
}

TEST(SamplePosition, NearlyTheSamePlaceBecomesACopyOfTheNewestAfterIt) {
  PositionSample first = lf_groundSample(kStand, 8, 10000);
  first.verticalRate = 12;
  Intake taxiing(AircraftCategory::Large, first, MovementPhase::TAXI);
  // 1e-4 degree of latitude is about 11 m. The report's track of 200 differs from the newest
  // sample's 90, so the checks can tell that the values are copied from the newest sample and not
  // taken from the report.
  PositionSample near = lf_groundSample({kStand.latitude + 1e-4, kStand.longitude}, 9, 10400);
  near.track = 200;
  ASSERT_TRUE(taxiing.deliver(near));
  const PositionSample& appended = taxiing.aircraft.samples.back();
  EXPECT_EQ(appended.lat, first.lat);
  EXPECT_EQ(appended.track, first.track);
  EXPECT_EQ(appended.verticalRate, first.verticalRate);
  EXPECT_EQ(appended.groundSpeed, 0);
  EXPECT_TRUE(appended.parked);
  EXPECT_EQ(appended.time, 10001) << "the copy takes the newest's time and is then given a later one";

  const PositionSample high = test::airSample(52.3, 4.7, 3000, 250, 90, 10000);
  Intake flying(AircraftCategory::Large, high, MovementPhase::FLYING);
  EXPECT_FALSE(flying.deliver(test::airSample(52.3 + 1e-4, 4.7, 3000, 250, 90, 10400)));
}

// At 250 knots a sudden 0 at a new position is not believed. The dropped report leaves the deque
// as it was, so the same position and time can be tried again with 240 knots.
TEST(SamplePosition, AStandstillReportOfAFastAircraftIsDropped) {
  const PositionSample high = test::airSample(52.3, 4.7, 3000, 250, 90, 10000);
  Intake flying(AircraftCategory::Large, high, MovementPhase::FLYING);
  EXPECT_FALSE(flying.deliver(test::airSample(52.31, 4.7, 3000, 0, 90, 10400)));
  EXPECT_TRUE(flying.deliver(test::airSample(52.31, 4.7, 3000, 240, 90, 10400)));
}

TEST(SampleIntake, ADequeOfMoreThan200SamplesRemovesTheAircraft) {
  PositionSample sample = test::airSample(50.0, 4.0, 30000, 450, 0, 10000);
  Intake flying(AircraftCategory::Large, sample, MovementPhase::FLYING);
  // Fills the deque to 200 without decodeExisting. Steps of 0.01 degree in 5 s are about 430
  // knots, close to the stated 450, so the reports that follow don't look like glitches.
  while (flying.aircraft.samples.size() < 200) {
    sample.lat += 0.01;
    sample.time += 500;
    flying.aircraft.samples.push_back(sample);
  }
  sample.lat += 0.01;
  sample.time += 500;
  EXPECT_TRUE(flying.deliver(sample));
  EXPECT_EQ(flying.aircraft.samples.size(), 201u);
  EXPECT_FALSE(flying.removalRequested());
  // The limit is tested before appending: with 200 in the deque the 201st still got in, with 201
  // the next is refused and the removal requested.
  sample.lat += 0.01;
  sample.time += 500;
  EXPECT_FALSE(flying.deliver(sample));
  EXPECT_TRUE(flying.removalRequested());
}

TEST(SampleIntake, ReportsComeAfterTheNewestInTime) {
  const PositionSample first = test::airSample(50.0, 4.0, 30000, 450, 0, 10000);
  Intake flying(AircraftCategory::Large, first, MovementPhase::FLYING);
  ASSERT_TRUE(flying.deliver(test::airSample(50.005, 4.0, 30000, 450, 0, 9000)));
  EXPECT_EQ(flying.aircraft.samples.back().time, 10001);
}

TEST(SampleIntake, APositionGlitchIsDropped) {
  const PositionSample first = test::airSample(50.0, 4.0, 30000, 450, 0, 10000);
  Intake flying(AircraftCategory::Large, first, MovementPhase::FLYING);
  EXPECT_FALSE(flying.deliver(test::airSample(0.0, 0.0, 30000, 450, 0, 10500)));
  EXPECT_FALSE(flying.deliver(test::airSample(50.5, 4.0, 30000, 450, 0, 10500))) << "30 nm in 5 s";
  EXPECT_TRUE(flying.deliver(test::airSample(50.01, 4.0, 30000, 450, 0, 10500)));
  // After a gap in the feed a report far along the track is no glitch.
  EXPECT_TRUE(flying.deliver(test::airSample(50.5, 4.0, 30000, 450, 0, 10500 + 400 * 100)));
}

TEST(SampleIntake, AHoldingAircraftThatJumpsBeyondTheThresholdIsRemoved) {
  const ScopedSetting<int32_t> threshold(HOLDING_THRESHOLD_METERS.current, 250);
  const struct {
    double metres;
    bool removed;
  } cases[] = {{240, false}, {260, true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.metres);
    Intake pushedBack(AircraftCategory::Large, lf_groundSample(kStand, 0, 10000), MovementPhase::PUSHED_BACK);
    // 0.0097 nm is about 18 m, so 2.75 half spans are 49 m and 6 are 108 m. The reports at 5, 10
    // and 15 m stay inside the first limit; the jump of 240 m passes the second but not the 250 m
    // threshold.
    pushedBack.aircraft.halfSpan = 0.0097;
    // Reports within 2.75 half spans of the pose: the aircraft stays and holds.
    for (int32_t index = 1; index <= 3; ++index) {
      EXPECT_FALSE(pushedBack.deliver(
          lf_groundSample(test::offsetMetres(kStand, 0, 5.0 * index), 2, 10000 + 300 * index)));
    }
    EXPECT_EQ(pushedBack.aircraft.phase, MovementPhase::PUSHED_BACK);
    EXPECT_TRUE(pushedBack.aircraft.holding);
    EXPECT_EQ(pushedBack.aircraft.holdingSinceTick, 9500);
    pushedBack.deliver(lf_groundSample(test::offsetMetres(kStand, 90, row.metres), 10, 12000));
    EXPECT_EQ(pushedBack.removalRequested(), row.removed);
    if (!row.removed) {
      EXPECT_EQ(pushedBack.aircraft.phase, MovementPhase::TAXI) << "beyond 6 half spans it taxies";
    }
  }
}

TEST(SampleIntake, AParkedAircraftIsReleasedOnlyWhenItReallyMoves) {
  const auto parked = [] {
    Intake intake(AircraftCategory::Large, lf_groundSample(kStand, 0, 10000), MovementPhase::PARKED);
    intake.aircraft.samples.front().parked = true;
    intake.aircraft.standPosition = kStand;
    intake.aircraft.standNumber = 12;
    intake.aircraft.halfSpan = 0.0097;  // 18 m: released after creeping 9 m in three steps
    return intake;
  };
  {
    SCOPED_TRACE("creeping away");
    Intake intake = parked();
    // Counted from the first report at 5.0 m, the later ones have crept 3.1, 6.2 and 9.3 m. The
    // last of these, at 14.3 m, is past the 9 m and releases the aircraft.
    const double metres[] = {5.0, 8.1, 11.2};
    for (const double distance : metres) {
      EXPECT_FALSE(intake.deliver(lf_groundSample(test::offsetMetres(kStand, 45, distance), 0, 11000)));
      EXPECT_EQ(intake.aircraft.phase, MovementPhase::PARKED);
    }
    EXPECT_TRUE(intake.deliver(lf_groundSample(test::offsetMetres(kStand, 45, 14.3), 0, 11000)));
    // Released: the ground motion pulls it out (or pushes it back) at its next sample.
    EXPECT_EQ(intake.aircraft.phase, MovementPhase::PARKED);
    EXPECT_TRUE(intake.aircraft.pullingOut);
    EXPECT_FALSE(intake.aircraft.samples.back().parked);
  }
  {
    SCOPED_TRACE("150 m away");
    Intake intake = parked();
    EXPECT_TRUE(intake.deliver(lf_groundSample(test::offsetMetres(kStand, 45, 150), 3, 11000)));
    EXPECT_TRUE(intake.aircraft.pullingOut);
    EXPECT_FALSE(intake.removalRequested());
  }
  {
    SCOPED_TRACE("250 m away");
    Intake intake = parked();
    EXPECT_FALSE(intake.deliver(lf_groundSample(test::offsetMetres(kStand, 45, 250), 3, 11000)));
    EXPECT_TRUE(intake.removalRequested());
    ASSERT_EQ(intake.context.requests.controls.size(), 1u);
    // The removal comes with a StandUse request whose last value is the aircraft's stand number,
    // 12.
    EXPECT_EQ(intake.context.requests.controls[0], (AircraftRequest{AircraftRequestKind::StandUse, 3, 12}));
  }
  {
    SCOPED_TRACE("not yet created");
    Intake intake = parked();
    intake.aircraft.state = SimState::ADDING2SIM;
    // The same 150 m that released an ACTIVE aircraft has no effect before its object exists, and
    // standChecked stays false as well.
    EXPECT_FALSE(intake.deliver(lf_groundSample(test::offsetMetres(kStand, 45, 150), 3, 11000)));
    EXPECT_FALSE(intake.aircraft.standChecked);
  }
}

// Track 0 is north, so 49.99 lies behind the sample at 50.0. An extrapolated aircraft has already
// flown past such a place, and taking the report would pull it back; the count of 5 stays until a
// report ahead arrives.
TEST(SampleIntake, AReportFromBehindTheExtrapolatedPositionIsIgnored) {
  const PositionSample first = test::airSample(50.0, 4.0, 30000, 450, 0, 10000);
  const struct {
    double lat;
    bool taken;
  } cases[] = {{49.99, false}, {50.02, true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.lat);
    Intake flying(AircraftCategory::Large, first, MovementPhase::FLYING);
    flying.aircraft.extrapolationCount = 5;
    EXPECT_EQ(flying.deliver(test::airSample(row.lat, 4.0, 30000, 450, 0, 13000)), row.taken);
    EXPECT_EQ(flying.aircraft.extrapolationCount, row.taken ? 0 : 5);
    if (row.taken) {
      EXPECT_EQ(flying.aircraft.samples.front().time, flying.context.now + 1)
          << "the synthetic target is given up";
      EXPECT_EQ(flying.aircraft.earliestLead, 3000);
    }
  }
}

TEST(SampleIntake, ATaxiingAircraftStartsItsTakeOffRunWhenItsReportsLiftOffOrRunFast) {
  // The second row raises just the speed of the first, the third just its altitude, so either is
  // enough by itself. The sample already in the deque runs at 45 knots in every row, so it is the
  // new report that decides.
  const struct {
    double altitude;
    double knots;
    bool run;
  } cases[] = {{0, 30, false}, {0, 45, true}, {200, 30, true}};
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.altitude) + " ft " + std::to_string(row.knots) + " kt");
    Intake taxiing(AircraftCategory::Large, lf_groundSample(kStand, 45, 10000), MovementPhase::TAXI);
    ASSERT_TRUE(taxiing.deliver(test::airSample(52.31, 4.7639, row.altitude, row.knots, 0, 10400)));
    EXPECT_EQ(taxiing.aircraft.takeOffRun, row.run);
    if (row.run) {
      EXPECT_EQ(taxiing.aircraft.latestLead, 5000);
      EXPECT_EQ(taxiing.context.requests.controls.back(),
                (AircraftRequest{AircraftRequestKind::Lights, kAllLights & ~kCabinLight, 0}));
    }
  }
}

// The phase becomes TAXI although the report is at 150 ft, because the take-off run goes with that
// phase, as in the test before. The order of the four requests is checked along with their
// content.
TEST(SampleIntake, LiftingOffFromTheLandingRollIsATouchAndGo) {
  PositionSample first = test::airSample(52.3, 4.76, 30, 130, 0, 10000);
  Intake rolling(AircraftCategory::Large, first, MovementPhase::FLYING);
  rolling.aircraft.onGround = true;
  rolling.aircraft.landingRoll = true;
  rolling.aircraft.onApproach = true;
  rolling.aircraft.configured = true;
  ASSERT_TRUE(rolling.deliver(test::airSample(52.31, 4.76, 150, 135, 0, 10400)));
  EXPECT_EQ(rolling.aircraft.phase, MovementPhase::TAXI);
  EXPECT_EQ(rolling.aircraft.previousPhase, MovementPhase::BIRTH) << "the previous phase is not recorded";
  EXPECT_TRUE(rolling.aircraft.takeOffRun);
  EXPECT_FALSE(rolling.aircraft.onApproach);
  EXPECT_FALSE(rolling.aircraft.configured);
  const std::vector<AircraftRequest> expected = {
      {AircraftRequestKind::Throttle, 3, 0},
      {AircraftRequestKind::Spoilers, 1, 0},
      {AircraftRequestKind::Flaps, 1, 0},
      {AircraftRequestKind::Lights, kAllLights & ~kCabinLight, 0},
  };
  EXPECT_EQ(rolling.context.requests.controls, expected);
}

TEST(SampleIntake, StandingSamplesBeforeAMoveAreTrimmed) {
  Intake taxiing(AircraftCategory::Large, lf_groundSample(kStand, 10, 10000), MovementPhase::TAXI);
  // Before the report the deque holds times 10000 and 10500 and three standing samples at 10800,
  // 11100 and 11400. Those three go once the aircraft moves on; kept, they would hold it at the
  // same place first.
  SampleDeque& samples = taxiing.aircraft.samples;
  PositionSample moving = lf_groundSample(test::offsetMetres(kStand, 90, 50), 10, 10500);
  samples.push_back(moving);
  PositionSample standing = moving;
  standing.parked = true;
  standing.groundSpeed = 0;
  for (int32_t index = 1; index <= 3; ++index) {
    standing.time = 10500 + 300 * index;
    samples.push_back(standing);
  }
  ASSERT_TRUE(taxiing.deliver(lf_groundSample(test::offsetMetres(kStand, 90, 80), 10, 11700)));
  ASSERT_EQ(samples.size(), 3u) << "the standing samples after the last moving one are dropped";
  EXPECT_EQ(samples[1].time, 10500);
  EXPECT_EQ(samples[2].time, 11700);
}

// The report at the same place becomes a standing sample too. The front one's time is then pulled
// back from 20000 to now + 1, which is 19501.
TEST(SampleIntake, TwoStandingSamplesStartFromNow) {
  PositionSample first = lf_groundSample(kStand, 0, 20000);
  first.parked = true;
  Intake standing(AircraftCategory::Large, first, MovementPhase::TAXI);
  PositionSample again = lf_groundSample(kStand, 0, 20300);
  ASSERT_TRUE(standing.deliver(again));
  EXPECT_EQ(standing.aircraft.samples.front().time, standing.context.now + 1);
}

TEST(LandingSamples, ReportsBehindALandingAircraftAreDropped) {
  const PositionSample first = test::airSample(52.3, 4.76, 1500, 140, 0, 10000);
  {
    SCOPED_TRACE("on approach, one sample");
    Intake landing(AircraftCategory::Large, first, MovementPhase::FLYING);
    landing.aircraft.onApproach = true;
    EXPECT_FALSE(landing.deliver(test::airSample(52.29, 4.76, 1400, 140, 0, 10500)));
    EXPECT_TRUE(landing.deliver(test::airSample(52.31, 4.76, 1400, 140, 0, 10500)));
  }
  {
    SCOPED_TRACE("two samples: the newest lies behind the new report");
    Intake landing(AircraftCategory::Large, first, MovementPhase::FLYING);
    landing.aircraft.onApproach = true;
    landing.aircraft.samples.push_back(test::airSample(52.33, 4.76, 1300, 140, 0, 10500));
    // 52.32 lies ahead of the front sample at 52.30 but behind the newest at 52.33. The new report
    // wins: 52.33 is removed and the size stays 2.
    EXPECT_TRUE(landing.deliver(test::airSample(52.32, 4.76, 1300, 140, 0, 11000)));
    ASSERT_EQ(landing.aircraft.samples.size(), 2u);
    EXPECT_EQ(landing.aircraft.samples.back().lat, 52.32);
  }
  {
    SCOPED_TRACE("landing roll: never faster again above 40 knots");
    Intake rolling(AircraftCategory::Large, test::airSample(52.3, 4.76, 0, 60, 0, 10000),
                   MovementPhase::TAXI);
    rolling.aircraft.onGround = true;
    rolling.aircraft.landingRoll = true;
    // The reported 90 knots is cut to the 60 of the sample before, while the position is still
    // taken.
    ASSERT_TRUE(rolling.deliver(test::airSample(52.305, 4.76, 0, 90, 0, 10500)));
    EXPECT_EQ(rolling.aircraft.samples.back().groundSpeed, 60);
  }
}

TEST(NearUser, ANewAircraftNextToTheUserOnTheGroundWaits) {
  MotionContext context;
  context.user.onGround = true;
  context.user.position = kStand;
  LiveAircraft aircraft(test::motionData(AircraftCategory::Large),
                        lf_groundSample(test::offsetMetres(kStand, 0, 100), 0, 5000), 1.7e9);
  aircraft.samples.push_back(lf_groundSample(test::offsetMetres(kStand, 0, 140), 5, 5300));
  aircraft.samples.push_back(lf_groundSample(test::offsetMetres(kStand, 0, 200), 5, 5600));
  {
    const ScopedSetting<bool> off(COLLISION_USER_GND.current, false);
    // This call must leave the deque alone: had it dropped the sample at 100 m, the 140 m one
    // would give the first true below and the 200 m one would fail the second.
    EXPECT_FALSE(dropSamplesNearUser(&aircraft, context));
  }
  EXPECT_TRUE(dropSamplesNearUser(&aircraft, context));
  EXPECT_TRUE(dropSamplesNearUser(&aircraft, context));
  EXPECT_FALSE(dropSamplesNearUser(&aircraft, context)) << "200 m away";
  EXPECT_EQ(aircraft.samples.size(), 1u);
  EXPECT_FALSE(aircraft.nearUser);
}

TEST(NearUser, AnAirborneNewcomerOnACollisionCourseKeepsLosingSamplesUntilItsBirth) {
  MotionContext context;
  context.user.position = {52.0, 4.5};
  context.user.headingRad = 0;
  context.user.altitudeFt = 10000;
  context.user.heightAboveGroundFt = 10000;
  const GeoPoint ahead = gf_destinationPoint(context.user.position, 0, 5 * kFeetPerNm);
  // A course that passes 3000 ft beside the user: sin(offset) × 5 nm = 3000 ft.
  const double course = 180 + std::asin(3000 / (5 * kFeetPerNm)) / kDegreesToRadians;
  // The front sample is 5 nm north of the user and 2000 ft higher. The others lie at longitude
  // 8.0, over 100 nm off, so later drops must come from the nearUser mark and not from distance.
  const auto newcomer = [&](double trackDeg) {
    LiveAircraft aircraft(test::motionData(AircraftCategory::Large),
                          test::airSample(ahead.latitude, ahead.longitude, 12000, 300, trackDeg, 5000),
                          1.7e9);
    for (int32_t index = 1; index <= 4; ++index) {
      aircraft.samples.push_back(
          test::airSample(ahead.latitude - 0.5 * index, 8.0, 12000, 300, trackDeg, 5000 + index * 500));
    }
    return aircraft;
  };
  // 3000 ft over 5 nm is an angle of about 5.7 degrees, so this one flies on track 185.7, nearly
  // straight at the user.
  LiveAircraft colliding = newcomer(course);
  EXPECT_TRUE(dropSamplesNearUser(&colliding, context));
  EXPECT_TRUE(colliding.nearUser);
  EXPECT_TRUE(dropSamplesNearUser(&colliding, context)) << "far away now, but still marked";
  EXPECT_TRUE(dropSamplesNearUser(&colliding, context));

  // Crossing traffic 5 nm ahead flying east passes 5 nm from the user: its track, not the
  // ground heading (still 0 before the birth), gives its line of flight.
  LiveAircraft crossing = newcomer(90);
  EXPECT_FALSE(dropSamplesNearUser(&crossing, context));
  {
    const ScopedSetting<bool> off(COLLISION_USER_AIR.current, false);
    // Switching the setting off overrides the mark left by the earlier calls.
    EXPECT_FALSE(dropSamplesNearUser(&colliding, context));
  }
}

// Speeds of 140 and 120 give 130, times 1000 and 1501 give 1250.5, rounded up to 1251, and
// altitudes 100 and -300 give -100, clamped to 0. Track, vertical rate and parked come from the
// front, so a parked target doesn't make the midpoint a standing one.
TEST(MidSample, TheMidpointHasTheMeansAndTheFrontsOtherValues) {
  LiveAircraft aircraft(test::motionData(AircraftCategory::Large),
                        test::airSample(52.0, 4.0, 100, 140, 10, 1000), 1.7e9);
  aircraft.samples.front().verticalRate = -700;
  PositionSample target = test::airSample(52.01, 4.02, -300, 120, 30, 1501);
  target.parked = true;
  aircraft.samples.push_back(target);
  insertMidSample(&aircraft);
  ASSERT_EQ(aircraft.samples.size(), 3u);
  const PositionSample& middle = aircraft.samples[1];
  EXPECT_DOUBLE_EQ(middle.lat, 52.005);
  EXPECT_DOUBLE_EQ(middle.lon, 4.01);
  EXPECT_EQ(middle.groundSpeed, 130);
  EXPECT_EQ(middle.time, 1251);
  EXPECT_EQ(middle.altitude, 0) << "the mean altitude is clamped at 0";
  EXPECT_FALSE(middle.airborne);
  EXPECT_FALSE(middle.parked);
  EXPECT_EQ(middle.track, 10);
  EXPECT_EQ(middle.verticalRate, -700);

  // Rows two and three each change one value of the first: a speed difference of 4 instead of 10
  // knots, or 90 instead of 150 m. Either is enough to leave the deque at two samples.
  const struct {
    double frontKnots;
    double targetKnots;
    double metres;
    bool inserted;
  } cases[] = {{10, 20, 150, true}, {10, 14, 150, false}, {10, 20, 90, false}, {0, 0, 150, false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.frontKnots) + " " + std::to_string(row.targetKnots) + " " +
                 std::to_string(row.metres));
    LiveAircraft rolling(test::motionData(AircraftCategory::Large),
                         lf_groundSample(kStand, row.frontKnots, 1000), 1.7e9);
    rolling.samples.push_back(
        lf_groundSample(test::offsetMetres(kStand, 90, row.metres), row.targetKnots, 2000));
    maybeInsertMidSample(&rolling);
    EXPECT_EQ(rolling.samples.size(), row.inserted ? 3u : 2u);
  }
}

}  // namespace
}  // namespace tlx
