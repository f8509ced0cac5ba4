// Motion on the ground: curves through taxi turns, leaving a stand forward or by pushback,
// the turn pacing, the take-off run, the landing roll and the towing decision.
#include "engine/ground_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "core/settings_table.h"
#include "engine/air_motion.h"
#include "engine/motion_rules.h"
#include "tests/airports/airports_fixture.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::MotionRun;

// Checks how an aircraft moves on the ground from one sample to the next. The tests place an
// aircraft at kStart with a few samples ahead, then either let a MotionRun tick it along and look
// at the pose, phase and requests, or call one step function directly with a context of their own.
// A step looks at the samples ahead and decides between a curve, a sharp turn and a straight line,
// and on leaving a stand between pulling out and pushing back. Positions are given as bearing and
// metres from a known point, so that results can be compared in metres. Headings are stored in
// radians and compared in degrees.
const GeoPoint kStart{52.3, 4.76};
constexpr double kTaxiKt = 15.0;

// Converts metres to nautical miles and then to ticks: 200 m at 15 kt are 0.108 nm and about 2591
// ticks, or 26 s. The speed must not be 0.
double lf_ticksAt(double metres, double knots) { return metres / 1852.0 * kTicksPerHour / knots; }

PositionSample lf_ground(const GeoPoint& at, double knots, int32_t time) {
  return test::sampleAt(at, 0, knots, time);
}

double lf_metresBetween(const GeoPoint& a, const GeoPoint& b) { return gf_distanceNm(a, b) * 1852.0; }

// The result is not wrapped, so a heading just left of north reads near 360 and not as a small
// negative number.
double lf_headingDeg(const LiveAircraft& aircraft) { return aircraft.pose.heading / kDegreesToRadians; }

// A taxiing aircraft at kStart heading north with its first sample due at tick 1000.
LiveAircraft lf_taxiing(AircraftCategory category = AircraftCategory::Large, double knots = kTaxiKt) {
  return test::activeAircraft(category, lf_ground(kStart, knots, 1000), MovementPhase::TAXI);
}

// Two legs of 200 m meet at a corner. A bend of 30° is flown as a curve, one of 170° is too sharp
// for that, and 2.5° is too slight to need it.
TEST(GroundCurve, ATurnOf30DegreesBecomesACurveOneOf170DoesNot) {
  struct Case {
    double turnDeg;
    bool curve;
  };
  for (const Case& c : {Case{30, true}, Case{170, false}, Case{2.5, false}}) {
    SCOPED_TRACE(c.turnDeg);
    const GeoPoint corner = test::offsetMetres(kStart, 0, 200);
    const GeoPoint end = test::offsetMetres(corner, c.turnDeg, 200);
    LiveAircraft aircraft = lf_taxiing();
    // Sample times follow from distance and speed, so the aircraft has neither to hurry nor to
    // wait; otherwise the pacing would influence the result.
    const int32_t leg = static_cast<int32_t>(lf_ticksAt(200, kTaxiKt));
    aircraft.samples.push_back(lf_ground(corner, kTaxiKt, 1000 + leg));
    aircraft.samples.push_back(lf_ground(end, kTaxiKt, 1000 + 2 * leg));
    MotionRun run(std::move(aircraft), 1000);
    run.tick();
    LiveAircraft& after = run.aircraft();
    // A control point that is not a number means that no curve is active; this is the state to
    // test for, not a zero.
    EXPECT_EQ(!std::isnan(after.curveControl.east), c.curve);
    if (c.curve) {
      EXPECT_NEAR(after.curveTurnAngle, c.turnDeg, 0.01);
      // Three samples were queued. The first was reached and the corner was taken out to shape the
      // curve, which leaves the end point alone.
      ASSERT_EQ(after.samples.size(), 1u) << "the corner became the control point";
      run.runUntil(after.samples.front().time);
      EXPECT_LT(lf_metresBetween(gf_positionOf(run.aircraft().pose), end), 1.0);
      EXPECT_NEAR(lf_headingDeg(run.aircraft()), c.turnDeg, 0.6);
    } else if (c.turnDeg > 45) {
      // The first sample was reached, and a point halfway to the corner, 100 m north, was put in
      // front of the corner and the end. The shallow 2.5° row has no check beyond the absence of a
      // curve.
      ASSERT_EQ(after.samples.size(), 3u) << "a midpoint instead";
      EXPECT_LT(lf_metresBetween(gf_positionOf(after.samples.front()), test::offsetMetres(kStart, 0, 100)), 0.5);
    }
  }
}

// The curve runs from the origin to the end and is pulled toward the control point, with the
// parameter going from 0 to 1. Here it leaves northward and arrives eastward, so both end
// directions are known without calculation.
TEST(GroundCurve, PositionAndDirectionAlongTheCurve) {
  LiveAircraft aircraft = lf_taxiing();
  // A heading unlike any the curve produces, so that falling back to it can be recognised further
  // down.
  aircraft.pose.heading = 1.0;
  aircraft.curveOrigin = kStart;
  aircraft.curveStartParameter = 0;
  aircraft.curveEndParameter = 1;
  aircraft.curveControl = {0, 100};  // east, north
  aircraft.curveEnd = {100, 100};
  GeoPoint at;
  double heading = 0;
  ASSERT_TRUE(curvePositionAt(aircraft, &at, &heading, 0));
  EXPECT_NEAR(lf_metresBetween(at, kStart), 0, 1e-6);
  EXPECT_NEAR(heading, 0, 1e-12) << "toward the control point";
  ASSERT_TRUE(curvePositionAt(aircraft, &at, &heading, 1));
  // 111132.95 is the length of a degree of latitude in metres, which turns the 100 m north of the
  // end point into degrees.
  EXPECT_NEAR(at.latitude, kStart.latitude + 100 / 111132.95, 1e-12);
  EXPECT_NEAR(heading, kFullTurn / 4, 1e-12) << "from the control point to the end";
  // Past the end parameter there is no position; the caller gets false and must not use the
  // outputs.
  EXPECT_FALSE(curvePositionAt(aircraft, &at, &heading, 1.01));
  // A control point on the start gives no direction at the start: the heading stays.
  aircraft.curveControl = {0, 0};
  ASSERT_TRUE(curvePositionAt(aircraft, &at, &heading, 0));
  EXPECT_EQ(heading, 1.0);
  aircraft.curveControl = {kNoCurve, kNoCurve};
  EXPECT_FALSE(curvePositionAt(aircraft, &at, &heading, 0.5));
}

// The unit of the turn rate: radians per tick. A 90° turn without a curve runs at three
// times the category's rate (the pacing's cap for a long segment), so it takes
// ceil((90° − 0.5°) / (3 × maxTurnRate)) ticks.
TEST(GroundTurn, A90DegreeBendTakesAFixedTimePerCategory) {
  // The counts follow from the formula above: 89.5° in 427 ticks is about 0.21° a tick for Large,
  // three times a rate of 0.07°. In the same way 199 ticks give 0.45° for Light and 597 give 0.15°
  // for Heavy. Changing a category's turn rate changes these numbers.
  struct Case {
    AircraftCategory category;
    int32_t ticks;
  };
  for (const Case& c : {Case{AircraftCategory::Light, 199}, Case{AircraftCategory::Large, 427},
                        Case{AircraftCategory::Heavy, 597}}) {
    SCOPED_TRACE(static_cast<int>(c.category));
    LiveAircraft aircraft = lf_taxiing(c.category);
    // A leg of 800 m is long enough for the turn rate to reach its cap; on a short one the pacing
    // might choose differently.
    const GeoPoint east = test::offsetMetres(kStart, 90, 800);
    aircraft.samples.push_back(lf_ground(east, kTaxiKt, 1000 + static_cast<int32_t>(lf_ticksAt(800, kTaxiKt))));
    MotionRun run(std::move(aircraft), 1000);
    int32_t turning = 0;
    // The second condition ends the loop if the aircraft never comes round, and the count then
    // fails the check.
    while (std::abs(lf_headingDeg(run.aircraft()) - 90) > 0.5 && turning < 2000) {
      run.tick();
      ++turning;
    }
    EXPECT_TRUE(run.aircraft().sharpTurn);
    EXPECT_NEAR(run.aircraft().turnRate, 3 * run.aircraft().maxTurnRate, 1e-12);
    EXPECT_EQ(turning, c.ticks);
    // Runs on for 2 s, to catch a turn that overshoots or goes on after reaching its direction.
    run.runUntil(run.now() + 200);
    EXPECT_NEAR(lf_headingDeg(run.aircraft()), 90, 0.5) << "and it stays there";
  }
}

// The aircraft arrives with the flying phase and a turn rate from the air. If that rate survived
// the change to taxiing, 0.01 radians a tick would swing it by more than half a turn in 4 s,
// though the segment is straight.
TEST(GroundTurn, TheAirTurnRateEndsWhenTheGroundStepTakesOver) {
  LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kStart, kTaxiKt, 1000),
                                               MovementPhase::FLYING);
  aircraft.headingRate = 0.01;  // left over from the last air segment
  aircraft.pose.heading = 2 * kDegreesToRadians;  // within 3°: a straight segment
  const GeoPoint ahead = test::offsetMetres(kStart, 0, 300);
  aircraft.samples.push_back(lf_ground(ahead, kTaxiKt, 1000 + static_cast<int32_t>(lf_ticksAt(300, kTaxiKt))));
  MotionRun run(std::move(aircraft), 1000);
  run.runUntil(run.aircraft().samples.back().time);
  EXPECT_EQ(run.aircraft().phase, MovementPhase::TAXI);
  // Compared exactly and not within a tolerance: on a straight segment the heading must not be
  // written at all, so even the smallest drift is a failure.
  for (const test::TickRecord& record : run.ticks()) ASSERT_EQ(record.after.heading, 2 * kDegreesToRadians);
}

// Offers one stand heading north and an aircraft about to leave it. The direction of the next
// report relative to the nose decides how it leaves, so tests vary just that bearing. The
// aircraft's stand number must equal the number given to the stand here, as that is how the two
// find each other.
class StandExit : public ::testing::Test {
 protected:
  void SetUp() override {
    Stand stand = makeStand("B12", {}, kStart.latitude, kStart.longitude, 0.0, 20.0, true, true, true);
    stand.number = 5;
    gf_appendStand(stand);
  }

  // Parked at the stand, heading north, released toward a report 40 m off at the bearing.
  static LiveAircraft parkedReleasedToward(double bearingDeg) {
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kStart, 0, 1000),
                                                 MovementPhase::PARKED);
    aircraft.samples.front().parked = true;
    aircraft.standNumber = 5;
    aircraft.standPosition = kStart;
    // Marks the aircraft as released. The tests set it directly, without going through
    // resumeFromParked, which sets it when a report arrives for a parked aircraft.
    aircraft.pullingOut = true;
    aircraft.samples.push_back(lf_ground(test::offsetMetres(kStart, bearingDeg, 40), 3, 4000));
    return aircraft;
  }

  test::AirportsFolder folder_;
};

// A report ahead of the wing line lets the aircraft roll out forward; one behind it needs a
// pushback. Both are decided in the single tick that reaches the parked sample.
TEST_F(StandExit, PullOutAt30DegreesPushbackAt120) {
  {
    SCOPED_TRACE("30°: forward");
    MotionRun run(parkedReleasedToward(30), 1000);
    run.tick();
    const LiveAircraft& aircraft = run.aircraft();
    EXPECT_EQ(aircraft.phase, MovementPhase::TAXI);
    EXPECT_FALSE(aircraft.pullingOut);
    // The parked sample was reached and the report 40 m off was replaced by a point straight
    // ahead, so that the aircraft first clears the stand before it turns.
    ASSERT_EQ(aircraft.samples.size(), 1u);
    // Twice the half span is one full wingspan ahead along the stand's heading.
    const GeoPoint spanAhead = test::offsetNm(kStart, 0, 2 * aircraft.halfSpan);
    EXPECT_LT(lf_metresBetween(gf_positionOf(aircraft.samples.back()), spanAhead), 0.01);
    EXPECT_EQ(aircraft.samples.back().groundSpeed, aircraft.standSpeed);
    EXPECT_TRUE(run.context().requests.engineStart);
    EXPECT_EQ(folder_.logLinesWith("B12     : KLM1234  pulling out").size(), 1u);
  }
  {
    SCOPED_TRACE("120°: pushback");
    MotionRun run(parkedReleasedToward(120), 1000);
    run.tick();
    const LiveAircraft& aircraft = run.aircraft();
    EXPECT_EQ(aircraft.phase, MovementPhase::PUSHING_BACK);
    EXPECT_EQ(aircraft.pushbackStage, 2);
    ASSERT_EQ(aircraft.samples.size(), 3u) << "midpoint, end of the straight part, one side";
    // The straight part is 2.5 times the stand's 20 m, so it ends 50 m behind the stand; the
    // midpoint checked next lies at 25 m.
    const GeoPoint back = test::offsetMetres(kStart, 180, 2.5 * 20);
    EXPECT_LT(lf_metresBetween(gf_positionOf(aircraft.samples[1]), back), 0.01);
    EXPECT_LT(lf_metresBetween(gf_positionOf(aircraft.samples[0]), test::offsetMetres(kStart, 180, 25)), 0.01);
    // The sign carries the direction of movement: the nose keeps pointing at the stand while the
    // position runs backwards.
    EXPECT_LT(aircraft.targetAirspeed, 0) << "backwards";
  }
}

// With the setting on, the pushback goes back 50 m and stops there, without the bend to the side.
// The setting is read when the midpoint is reached, as the first tick still queues the side point.
TEST_F(StandExit, WithStraightPushbacksOnlyThePushbackEndsAtItsStraightEnd) {
  test::ScopedSetting<bool> straight(STRAIGHT_PBS_ONLY.current, true);
  MotionRun run(parkedReleasedToward(170), 1000);
  run.tick();
  ASSERT_EQ(run.aircraft().phase, MovementPhase::PUSHING_BACK);
  const GeoPoint back = test::offsetMetres(kStart, 180, 50);
  // One tick past the due time of the midpoint, so that the step which decides about the side
  // sample has certainly run.
  run.runUntil(run.aircraft().samples.front().time + 1);
  EXPECT_EQ(run.aircraft().samples.size(), 1u) << "the side sample is dropped";
  run.runUntil(run.aircraft().samples.front().time + 1);
  EXPECT_EQ(run.aircraft().phase, MovementPhase::PUSHED_BACK);
  EXPECT_LT(lf_metresBetween(gf_positionOf(run.aircraft().pose), back), 0.05);
  for (const test::TickRecord& record : run.ticks()) ASSERT_EQ(record.after.heading, 0.0) << "never bends";
}

// Once the side is known, the second half of the pushback becomes a curve with a fixed angle of
// 90°, ending at the point kept in pushbackEndSample.
TEST_F(StandExit, APushbackToldItsSideBendsNinetyDegrees) {
  MotionRun run(parkedReleasedToward(170), 1000);
  run.tick();
  run.aircraft().pushbackTurnRight = true;  // as a report would tell it
  // Taken as a copy before running on, because the aircraft's state changes during the pushback.
  const GeoPoint end = gf_positionOf(run.aircraft().pushbackEndSample);
  run.runUntil(run.aircraft().samples.front().time + 1);
  ASSERT_FALSE(std::isnan(run.aircraft().curveControl.east));
  EXPECT_EQ(run.aircraft().curveTurnAngle, 90);
  run.runUntil(run.aircraft().samples.front().time + 1);
  EXPECT_EQ(run.aircraft().phase, MovementPhase::PUSHED_BACK);
  EXPECT_LT(lf_metresBetween(gf_positionOf(run.aircraft().pose), end), 0.5);
  // Pushed back toward the west, the nose points east.
  EXPECT_NEAR(lf_headingDeg(run.aircraft()), 90, 3);
}

// Sets the pushback stage by hand and calls the ground step directly, which reaches the bend
// without a run. The curve step is worked out from the duration of the turn, so a duration that
// rounds to 0 must not lead to a division by zero.
TEST_F(StandExit, APushbackBendOfAFastTurningTypeHasAFiniteStep) {
  LiveAircraft aircraft = parkedReleasedToward(170);
  MotionContext context;
  context.now = 1000;
  aircraft.phase = MovementPhase::PUSHING_BACK;
  aircraft.pushbackStage = 2;
  aircraft.pushbackTurnRight = false;
  aircraft.samples.push_back(lf_ground(test::offsetMetres(kStart, 270, 30), 3, 5000));
  aircraft.turnRate = 1.0;  // 90° in under a second: the count of seconds rounds to 0
  aircraft.maxTurnRate = 1.0;
  nextPosGround(&aircraft, &context);
  ASSERT_FALSE(std::isnan(aircraft.curveControl.east));
  EXPECT_TRUE(std::isfinite(aircraft.curveStep));
  // A step of 0 would be finite too, but the aircraft would never move along the curve.
  EXPECT_GT(aircraft.curveStep, 0);
}

// The step depends on the speed now and on the speed of the next sample, and reaching one of the
// two limits is enough: 15 or 20 kt for step 1, 20 or 25 for step 2, 25 or 30 for step 4. So 14 to
// 20 gives 1 because of the second speed, and 15 to 19 gives 1 because of the first. A helicopter
// gets step 4 even at 5 kt.
TEST(TakeOffRun, TheThrottleStepFollowsTheSpeeds) {
  struct Case {
    AircraftCategory category;
    double from, to;
    int32_t step;
  };
  const Case cases[] = {
      {AircraftCategory::Large, 10, 19, 0}, {AircraftCategory::Large, 15, 19, 1},
      {AircraftCategory::Large, 14, 20, 1}, {AircraftCategory::Large, 20, 24, 2},
      {AircraftCategory::Large, 19, 25, 2}, {AircraftCategory::Large, 25, 29, 4},
      {AircraftCategory::Large, 24, 30, 4}, {AircraftCategory::Rotorcraft, 5, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    LiveAircraft aircraft = lf_taxiing(c.category, c.from);
    aircraft.takeOffRun = true;
    aircraft.samples.push_back(lf_ground(test::offsetMetres(kStart, 0, 100), c.to, 3000));
    MotionContext context;
    context.now = 1000;
    nextPosGroundStep(&aircraft, &context);
    ASSERT_EQ(context.requests.controls.size(), 1u);
    EXPECT_EQ(context.requests.controls[0], (AircraftRequest{AircraftRequestKind::Throttle, c.step, 0}));
  }
}

// The same limits over a whole run. The segments 20 to 23 and 23 to 28 both call for step 2, yet
// it appears once in the result, so a step already set is not requested again.
TEST(TakeOffRun, TheThrottleClimbsZeroOneTwoFourAlongTheRun) {
  LiveAircraft aircraft = lf_taxiing(AircraftCategory::Large, 5);
  aircraft.takeOffRun = true;
  GeoPoint at = kStart;
  int32_t time = 1000;
  for (const double knots : {10.0, 20.0, 23.0, 28.0, 40.0}) {
    at = test::offsetMetres(at, 0, 60);
    time += static_cast<int32_t>(lf_ticksAt(60, knots));
    aircraft.samples.push_back(lf_ground(at, knots, time));
  }
  MotionRun run(std::move(aircraft), 1000);
  run.runUntil(time + 3000);
  const std::vector<int32_t> steps = run.requestValues(AircraftRequestKind::Throttle);
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 4}));
}

// Two ways lead to rotation: the samples ahead are airborne at the category's speed, 140 kt for
// Large, or they climb fast even if one still counts as on the ground. The first sample ahead fits
// both ways in all rows, so the second one decides.
TEST(TakeOffRun, RotationWaitsForAirborneSamplesAtTheCategorySpeed) {
  struct Case {
    const char* name;
    double secondKt;
    bool secondAirborne;
    double secondClimb;
    bool rotates;
  };
  const Case cases[] = {
      {"airborne at 150 kt", 150, true, 0, true},
      {"one still rolling at 120 kt", 120, false, 0, false},
      {"below the Large's 140 kt", 130, true, 0, false},
      {"all climbing fast, one on the ground", 120, false, 900, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveAircraft aircraft = lf_taxiing(AircraftCategory::Large, 120);
    aircraft.takeOffRun = true;
    PositionSample first = lf_ground(test::offsetMetres(kStart, 0, 300), 150, 1500);
    first.airborne = true;
    first.altitude = 50;
    first.verticalRate = 900;
    PositionSample second = lf_ground(test::offsetMetres(kStart, 0, 800), c.secondKt, 2200);
    second.airborne = c.secondAirborne;
    second.altitude = c.secondAirborne ? 150 : 0;
    second.verticalRate = c.secondClimb;
    aircraft.samples.push_back(first);
    aircraft.samples.push_back(second);
    MotionContext context;
    context.now = 1000;
    nextPosGroundStep(&aircraft, &context);
    EXPECT_EQ(aircraft.phase == MovementPhase::TAKE_OFF, c.rotates);
    if (c.rotates) {
      // Rotation starts with the counter at its full number of ticks and the climb at the
      // category's maximum.
      EXPECT_EQ(aircraft.groundContactCount, aircraft.rotationTicks);
      EXPECT_EQ(aircraft.climbPerTick, aircraft.maxClimbPerTick);
    }
  }
}

// Both the landing roll and the take-off run are set, as when an aircraft touches down and speeds
// up again. Rotation has to clear the landing flags, or the climbing aircraft would go on being
// handled as one that has just landed.
TEST(TakeOffRun, ATouchAndGoLeavesTheLandingRollWithFullThrottle) {
  LiveAircraft aircraft = lf_taxiing(AircraftCategory::Large, 120);
  aircraft.landingRoll = true;
  aircraft.takeOffRun = true;
  aircraft.onApproach = true;
  PositionSample up = lf_ground(test::offsetMetres(kStart, 0, 500), 150, 1600);
  up.airborne = true;
  up.altitude = 80;
  aircraft.samples.push_back(up);
  MotionContext context;
  context.now = 1000;
  nextPosGroundStep(&aircraft, &context);
  EXPECT_EQ(aircraft.phase, MovementPhase::TAKE_OFF);
  EXPECT_FALSE(aircraft.landingRoll);
  EXPECT_FALSE(aircraft.onApproach);
  // Looks at the last three requests, since the step may have issued others before them; fewer
  // than three would make this range invalid.
  const std::vector<AircraftRequest> tail(context.requests.controls.end() - 3, context.requests.controls.end());
  EXPECT_EQ(tail, (std::vector<AircraftRequest>{{AircraftRequestKind::Throttle, 4, 0},
                                                {AircraftRequestKind::Spoilers, 1, 0},
                                                {AircraftRequestKind::Flaps, 1, 0}}));
}

// The roll is over when the nose has turned 15° away from the touchdown heading, to either side.
// At 14° it goes on.
TEST(LandingRoll, TurningOff15DegreesEndsTheRoll) {
  struct Case {
    double headingDeg;
    double knots;
    bool ends;
  };
  for (const Case& c : {Case{15, 30, true}, Case{-15, 30, true}, Case{14, 80, false}}) {
    SCOPED_TRACE(c.headingDeg);
    LiveAircraft aircraft = lf_taxiing(AircraftCategory::Large, c.knots);
    aircraft.landingRoll = true;
    aircraft.touchdownHeading = 0;
    // Wrapping turns −15° into 345°, so the row passes only if the difference is taken across
    // north and not by plain subtraction, which would give 345.
    aircraft.pose.heading = gf_wrapHeading(c.headingDeg * kDegreesToRadians);
    aircraft.samples.push_back(lf_ground(test::offsetMetres(kStart, 0, 100), c.knots, 2000));
    MotionContext context;
    context.now = 1000;
    nextPosGroundStep(&aircraft, &context);
    EXPECT_EQ(aircraft.landingRoll, !c.ends);
    // Expected in both outcomes: the request belongs to the step on the landing roll and does not
    // depend on whether the roll ends.
    EXPECT_TRUE(context.requests.zeroAiControls);
    const auto& controls = context.requests.controls;
    if (c.ends) {
      EXPECT_EQ(controls.front(), (AircraftRequest{AircraftRequestKind::Flaps, 0, 0}));
      EXPECT_EQ(controls.back(), (AircraftRequest{AircraftRequestKind::Lights,
                                                  kNavLight | kBeaconLight | kTaxiLight | kLogoLight | kCabinLight,
                                                  0}))
          << "taxi light on, landing light off";
      // Retracting the flaps after landing must not bring a gear request with it, as the aircraft
      // is standing on its wheels.
      for (const AircraftRequest& request : controls) EXPECT_NE(request.kind, AircraftRequestKind::Gear);
    } else {
      EXPECT_EQ(controls.back(), (AircraftRequest{AircraftRequestKind::Flaps, 1, 0}));
    }
  }
}

// A short stay means that the aircraft is towed away and does not leave under its own power. The
// limit depends on the category: for Heavy it lies between 50 and 70 minutes, for Large between 24
// and 26, while a Light is not towed even after one minute.
TEST(LeavingAStand, TowingDependsOnTheTimeParked) {
  struct Case {
    AircraftCategory category;
    int32_t minutesParked;
    bool towed;
  };
  const Case cases[] = {
      {AircraftCategory::Heavy, 50, true},  {AircraftCategory::Heavy, 70, false},
      {AircraftCategory::Large, 24, true},  {AircraftCategory::Large, 26, false},
      {AircraftCategory::Buzjets, 14, true}, {AircraftCategory::Light, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.category) << " " << c.minutesParked);
    const int32_t madeAt = 100000;
    // The time of parking is not stored separately; it is recovered from the week-ahead sample by
    // taking the week off its due time. With madeAt 100000 and 24 minutes, now is 244000 and the
    // difference is 144000 ticks.
    PositionSample weekAhead = lf_ground(kStart, 0, madeAt + 60480000);
    weekAhead.parked = true;
    LiveAircraft aircraft = test::activeAircraft(c.category, weekAhead, MovementPhase::PARKED);
    aircraft.previousPhase = MovementPhase::PARKING;
    aircraft.towDecisionPending = true;
    // Says that the sample ahead is a made-up one; a real parked report has no week in its due
    // time.
    aircraft.extrapolationCount = 1;
    aircraft.standNumber = 7;
    MotionContext context;
    context.now = madeAt + c.minutesParked * 6000;
    PositionSample report = lf_ground(test::offsetMetres(kStart, 0, 20), 3, context.now + 3000);
    report.parked = true;
    resumeFromParked(&aircraft, report, &context);
    EXPECT_EQ(aircraft.towed, c.towed);
    EXPECT_FALSE(aircraft.towDecisionPending);
    // The report is passed by reference and loses its parked mark, since the aircraft is now on
    // its way.
    EXPECT_FALSE(report.parked);
    EXPECT_TRUE(aircraft.pullingOut);
    // The week-ahead sample is brought forward to the next tick. Left as it was, the aircraft
    // would stand there until that week had passed.
    EXPECT_EQ(aircraft.samples.front().time, context.now + 1);
    EXPECT_EQ(aircraft.extrapolationCount, 0);
    // Resuming merely prepares the departure; the phase changes when the ground step reaches the
    // front sample.
    EXPECT_EQ(aircraft.phase, MovementPhase::PARKED);
    EXPECT_EQ(context.requests.controls.back(), (AircraftRequest{AircraftRequestKind::StandUse, 2, 7}));
  }
}

}  // namespace
}  // namespace tlx
