// Properties of the ground motion over generated scenarios (seeded): taxi routes with turns
// of every size ending at a stop near a stand, landing rolls and take-off runs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "airports/park_visit.h"
#include "airports/stand_list.h"
#include "engine/air_motion.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "tests/airports/airports_fixture.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::MotionRun;

const GeoPoint kStart{52.3, 4.76};
// Pose and stand headings are in radians, so the tolerance is converted once here; it bounds how
// far a finished turn or a parked aircraft may be off its aim.
constexpr double kHalfDegree = 0.5 * kDegreesToRadians;

double lf_uniform(std::mt19937* random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(*random);
}

bool lf_chance(std::mt19937* random, double p) { return lf_uniform(random, 0, 1) < p; }

// Metres become nautical miles, divided by knots they become hours, and those become ticks. At
// 360000 ticks an hour, 30 m at 3 kt gives 1944 ticks. The speed must not be zero, which is why
// the standing sample gets its time by a fixed step instead.
int32_t lf_ticks(double metres, double knots) {
  return static_cast<int32_t>(std::lround(metres / 1852.0 * kTicksPerHour / knots));
}

PositionSample lf_ground(const GeoPoint& at, double knots, int32_t time) {
  return test::sampleAt(at, 0, knots, time);
}

// One generated case: the aircraft with its route, the surroundings to set up and the expected
// outcome. The places are kept beside the aircraft because the test moves the aircraft out and
// still needs them for its checks.
struct TaxiScenario {
  LiveAircraft aircraft;
  GeoPoint stop;
  GeoPoint stand;
  // In radians, unlike the tracks the generator works with, which are in degrees.
  double standHeading = 0;
  bool reserved = false;
  bool userThere = false;
  bool parks = false;  // what the parking rules say
};

// Legs with turns of any size (some straight), then a creep of 10 to 30 m to the stop, where
// it is reported again standing; a stand lies near the stop, roughly along the approach.
TaxiScenario lf_taxiScenario(std::mt19937* random) {
  const double startHeading = lf_uniform(random, 0, 360);
  TaxiScenario scenario{test::activeAircraft(AircraftCategory::Large, lf_ground(kStart, 12, 1000),
                                             MovementPhase::TAXI),
                        {}, {}};
  LiveAircraft& aircraft = scenario.aircraft;
  // The stop test below expects no stand for an aircraft whose previous phase is PUSHED_BACK;
  // FLYING leaves the search for one open.
  aircraft.previousPhase = MovementPhase::FLYING;
  aircraft.pose.heading = startHeading * kDegreesToRadians;
  // The pose and the ground heading start equal, and the first leg runs along them, so the route
  // begins without a turn.
  aircraft.groundHeading = aircraft.pose.heading;
  GeoPoint at = kStart;
  double track = startHeading;
  int32_t time = 1000;
  const int legs = std::uniform_int_distribution<int>(2, 5)(*random);
  for (int leg = 0; leg < legs; ++leg) {
    // About a third of the legs bend by at most 3 degrees, so that straight segments occur beside
    // the big turns. A value is drawn for the first leg too, but not applied.
    const double turn = lf_chance(random, 0.3) ? lf_uniform(random, -3, 3) : lf_uniform(random, -170, 170);
    // Adding 360 keeps the argument of fmod positive: track 10 with turn -170 gives 200 rather
    // than -160.
    if (leg > 0) track = std::fmod(track + turn + 360, 360);
    const double metres = lf_uniform(random, 60, 300);
    const double knots = lf_uniform(random, 8, 25);
    at = test::offsetMetres(at, track, metres);
    // Due times add up along the route, so each sample falls due when the leg has been covered at
    // its own speed.
    time += lf_ticks(metres, knots);
    aircraft.samples.push_back(lf_ground(at, knots, time));
  }
  // With 3 kt and at most 30 m the creep stays inside the limits the stop test below uses for a
  // stand search: 5 kt at the stop and 35 m from the pose.
  const double creep = lf_uniform(random, 10, 30);
  at = test::offsetMetres(at, track, creep);
  time += lf_ticks(creep, 3);
  aircraft.samples.push_back(lf_ground(at, 3, time));
  // The same place reported 500 ticks later with no speed and the parked flag; this is what makes
  // the end of the route a stop.
  PositionSample standing = lf_ground(at, 0, time + 500);
  standing.parked = true;
  aircraft.samples.push_back(standing);
  scenario.stop = at;
  // The range reaches past the 20 m limit on purpose, so that stands out of reach are generated as
  // well.
  const double standMetres = lf_uniform(random, 0, 35);
  scenario.stand = test::offsetMetres(at, lf_uniform(random, 0, 360), standMetres);
  scenario.standHeading = std::fmod(track + lf_uniform(random, -40, 40) + 360, 360) * kDegreesToRadians;
  scenario.reserved = lf_chance(random, 0.15);
  // Reserved and occupied by the user exclude each other, so a failing round has one reason. The
  // second chance is drawn only for a stand that is not reserved, which shifts the random numbers
  // that follow.
  scenario.userThere = !scenario.reserved && lf_chance(random, 0.15);
  // The expected result is computed here without the engine. About 0.57 * 0.85 * 0.85 = 41% of the
  // scenarios should park, some 25 of 60, well above the 10 the test asks for at its end.
  scenario.parks = standMetres <= 20 && !scenario.reserved && !scenario.userThere;
  return scenario;
}

// The tests work on global state: the live aircraft, the stands and the active park airport. Setup
// and teardown handle the aircraft list and the airport; the stands are cleared by the tests
// themselves at the start of a round.
class GroundProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    test::readTestRegistrations(std::filesystem::current_path());
    parkAirportLoaded = true;
    liveAircraftList.clear();
  }
  void TearDown() override {
    parkAirportLoaded = false;
    gf_clearActiveParkAirport();
  }

  test::AirportsFolder folder_;
};

// Each round sets up one stand and flies one scenario tick by tick. The turn rules are checked
// during the run, the parking rules on the final state.
TEST_F(GroundProperties, TaxiRoutesTurnWithinTheirRateAndParkByTheRules) {
  // The fixed seed repeats the same scenarios on a given standard library. Adding or removing a
  // draw in the generator changes the scenarios after it, and with them the counts at the end.
  std::mt19937 random(20261221);
  int parked = 0;
  int curves = 0;
  int sharpTurns = 0;
  int turnsChecked = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    gf_clearStands();
    TaxiScenario scenario = lf_taxiScenario(&random);
    Stand stand = makeStand("F" + std::to_string(round), {}, scenario.stand.latitude, scenario.stand.longitude,
                            scenario.standHeading, 20.0, true, true, true);
    stand.number = 1;
    gf_appendStand(stand);
    ActiveParkAirport airport;
    airport.code = "EHAM";
    airport.position = kStart;
    // The reservation is made by stand id, so the airport can only be filled in after the stand
    // exists.
    airport.reservedStand = scenario.reserved ? stand.id : "";
    gf_setActiveParkAirport(airport);
    // The aircraft is moved into the run here; from now on its state is read through
    // run.aircraft(). The start tick 1000 equals the time of its first sample.
    MotionRun run(std::move(scenario.aircraft), 1000);
    run.context().parkAirport = gf_activeParkAirport();
    run.context().user.onGround = true;
    // The user is on the ground in both cases and only the place differs: on the stand itself or
    // 5000 m north of the start.
    run.context().user.position = scenario.userThere ? scenario.stand : test::offsetMetres(kStart, 0, 5000);

    // The segment planned at the last sample reached: its kind and its aim.
    bool sharp = false;
    bool curve = false;
    double aim = 0;
    int32_t segmentTicks = 0;
    MovementPhase phase = MovementPhase::TAXI;
    // The run ends when the first extrapolation begins, which is after the reported samples are
    // used up. The tick limit stops a run that never gets there.
    while (run.now() < 200000 && !run.removed() && run.aircraft().extrapolationCount < 1) {
      run.tick();
      const test::TickRecord& record = run.ticks().back();
      const LiveAircraft& aircraft = run.aircraft();
      if (record.reached) {
        // The heading reached its aim by the end of a sharp turn that had the time for it.
        if (sharp && !curve && phase == MovementPhase::TAXI && segmentTicks > 1) {
          ASSERT_LE(std::abs(gf_wrapAngle(record.before.heading - aim)), kHalfDegree + 1e-9);
          ++turnsChecked;
        }
        sharp = aircraft.sharpTurn;
        // A curve is recognised by its control point: NaN in the east part means the segment has
        // none.
        curve = !std::isnan(aircraft.curveControl.east);
        aim = aircraft.groundHeading;
        phase = aircraft.phase;
        segmentTicks = 0;
        if (curve) ++curves;
        if (sharp) ++sharpTurns;
      }
      ++segmentTicks;
      // Wrapping the difference measures the short way round, so a step from 359 to 1 degree
      // counts as 2 and not 358.
      const double turned = std::abs(gf_wrapAngle(record.after.heading - record.before.heading));
      ASSERT_LE(turned, aircraft.turnRate + 1e-12) << "at most the segment's turn rate per tick";
      // The tick that reaches a sample is left out because it belongs to two segments. On the
      // other ticks the comparison is exact, since a straight segment should leave the heading
      // untouched.
      if (!curve && !sharp && aircraft.phase == MovementPhase::TAXI && !record.reached) {
        ASSERT_EQ(record.after.heading, record.before.heading) << "a straight segment does not rotate";
      }
    }
    const LiveAircraft& aircraft = run.aircraft();
    // Comparing the two truth values also catches an aircraft that parks where it should not.
    EXPECT_EQ(aircraft.phase == MovementPhase::PARKED, scenario.parks);
    if (scenario.parks) {
      ++parked;
      EXPECT_LT(gf_distanceNm(gf_positionOf(aircraft.pose), scenario.stand) * 1852, 0.1);
      EXPECT_LE(std::abs(gf_wrapAngle(aircraft.pose.heading - scenario.standHeading)), kHalfDegree + 1e-9)
          << "parked on the stand's heading";
    } else {
      EXPECT_LT(gf_distanceNm(gf_positionOf(aircraft.pose), scenario.stop) * 1852, 0.1) << "stays at the stop";
    }
  }
  // The generator reaches every kind of segment.
  EXPECT_GT(parked, 10);
  EXPECT_GT(curves, 10);
  EXPECT_GT(sharpTurns, 10);
  EXPECT_GT(turnsChecked, 10);
}

// Calls the planner once per round instead of running ticks, so the decision is taken with the
// pose still at the start point. The ranges drawn lie on both sides of the limits: 35 m to the
// stop, 5 kt, and a stand reach of 20 or 55 m.
TEST_F(GroundProperties, AStopLooksForAStandWithinTheReachOfItsKind) {
  std::mt19937 random(4711);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    gf_clearStands();
    const GeoPoint stop = test::offsetMetres(kStart, lf_uniform(&random, 0, 360), lf_uniform(&random, 0, 40));
    const double standMetres = lf_uniform(&random, 0, 70);
    const GeoPoint standAt = test::offsetMetres(stop, lf_uniform(&random, 0, 360), standMetres);
    Stand stand = makeStand("G1", {}, standAt.latitude, standAt.longitude, 0.0, 20.0, true, true, true);
    stand.number = 1;
    stand.occupied = lf_chance(&random, 0.1);
    gf_appendStand(stand);
    const bool landedHere = lf_chance(&random, 0.4);
    const bool pushedBack = lf_chance(&random, 0.15);
    const double stopKnots = lf_uniform(&random, 0, 8);
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kStart, 5, 1000),
                                                 MovementPhase::TAXI);
    aircraft.previousPhase = pushedBack ? MovementPhase::PUSHED_BACK : MovementPhase::FLYING;
    aircraft.samples.push_back(lf_ground(stop, stopKnots, 1500));
    PositionSample standing = lf_ground(stop, 0, 2000);
    standing.parked = true;
    aircraft.samples.push_back(standing);
    // These two fields put the aircraft into the landed case, for which the test expects the
    // longer reach and no limit on speed or distance to the stop.
    if (landedHere) {
      aircraft.extrapolationCount = 2;
      aircraft.towDecisionPending = true;
    }
    MotionContext context;
    context.now = 1000;
    nextPosGround(&aircraft, &context);
    const double poseMetres = gf_distanceNm(kStart, stop) * 1852;
    // A push-back rules the search out whatever else holds. Stopping at 4 kt, 30 m from the pose,
    // with a free stand at 18 m parks; with the stand at 25 m only an aircraft that landed here
    // does.
    const bool asks = !pushedBack && (landedHere || (stopKnots <= 5 && poseMetres <= 35));
    const bool parks = asks && !stand.occupied && standMetres <= (landedHere ? 55 : 20);
    // One planning step leads to PARKING; PARKED is what the full runs above end in.
    EXPECT_EQ(aircraft.phase == MovementPhase::PARKING, parks)
        << standMetres << " m, landed here " << landedHere << ", pose " << poseMetres << " m";
  }
}

TEST_F(GroundProperties, TheLandingRollNeverSpeedsUpAbove40Knots) {
  std::mt19937 random(99);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kStart, 130, 1000),
                                                 MovementPhase::TAXI);
    aircraft.landingRoll = true;
    aircraft.touchdownHeading = 0;
    MotionRun run(std::move(aircraft), 1000);
    double knots = 130;
    GeoPoint at = kStart;
    for (int report = 1; report < 25; ++report) {
      // The change per report averages -5 kt but can be as much as +15, so the reports contain the
      // speed-ups this test is about. The floor of 5 kt keeps the aircraft moving.
      knots = std::max(knots + lf_uniform(&random, -25, 15), 5.0);
      // The distance covered in the 3 s between reports: 120 kt gives 0.1 nautical miles, or 185.2
      // m. It matches the 300 ticks between their times.
      at = test::offsetMetres(at, 0, knots * 3 / 3600 * 1852);
      // Speed and count must be read before the delivery, which may append a sample.
      const double before = run.aircraft().samples.back().groundSpeed;
      const size_t count = run.aircraft().samples.size();
      run.deliver(lf_ground(at, knots, 1000 + 300 * report + 3000));
      // A report may be dropped, and then there is nothing to check. If one is taken after 60 kt,
      // its speed may be at most 60; after 30 kt it may rise to 40.
      if (run.aircraft().samples.size() > count) {
        const double taken = run.aircraft().samples.back().groundSpeed;
        EXPECT_LE(taken, std::max(40.0, before)) << "from " << before << " reported " << knots;
      }
    }
  }
}

TEST_F(GroundProperties, TheTakeOffThrottleOnlyClimbsTheLadder) {
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kStart, 0, 1000),
                                                 MovementPhase::TAXI);
    aircraft.takeOffRun = true;
    double knots = 0;
    GeoPoint at = kStart;
    int32_t time = 1000;
    // Speeds rise with each sample and the last one lies between 45 and 51 kt, so the run passes
    // through the whole range below.
    while (knots < 45) {
      knots += lf_uniform(&random, 0.5, 6);
      const double metres = lf_uniform(&random, 20, 80);
      at = test::offsetMetres(at, 0, metres);
      time += lf_ticks(metres, knots);
      aircraft.samples.push_back(lf_ground(at, knots, time));
    }
    MotionRun run(std::move(aircraft), 1000);
    run.runUntil(time + 3000);
    const std::vector<int32_t> steps = run.requestValues(AircraftRequestKind::Throttle);
    // An assertion that ends the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 4);
    // Strictly greater, so a repeated request for the same step fails as well as a step down.
    // Steps may be skipped: 0, 2, 4 passes.
    for (size_t index = 1; index < steps.size(); ++index) EXPECT_GT(steps[index], steps[index - 1]);
    for (const int32_t step : steps) EXPECT_TRUE(step == 0 || step == 1 || step == 2 || step == 4);
  }
}

}  // namespace
}  // namespace tlx
