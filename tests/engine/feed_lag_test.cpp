// Feed-lag extrapolation and the flight configuration below 10000 ft.
#include "engine/feed_lag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "core/settings_table.h"
#include "engine/flight_config.h"
#include "tests/engine/motion_harness.h"
#include "tests/support/category_switch_off.h"

namespace tlx {
namespace {

using test::MotionRun;
using test::ScopedSetting;

// Checks what happens to an aircraft when its reports stop coming, and which configuration it is
// given low in the air. Some tests let a MotionRun tick an aircraft past its last report and
// collect the samples made up on the way; others call appendExtrapolatedSample or
// extendWhenFeedLags directly and pop the front sample by hand, as though it had been reached. The
// configuration tests pass one prepared aircraft through configByHeight and compare the requests
// it leaves in the context. Times are in ticks of 10 ms, so 100 ticks are one second. The live
// aircraft list and the stand list are global, so tests that use them clear them again.
const GeoPoint kStart{52.0, 4.0};

// The clock starts at the due time of the first sample, so that sample is reached at the start of
// the run and the later ones follow at their own times. The samples must not be empty, since the
// first one is read unconditionally.
MotionRun lf_run(AircraftCategory category, MovementPhase phase, const std::vector<PositionSample>& samples) {
  LiveAircraft aircraft = test::activeAircraft(category, samples.front(), phase);
  for (size_t index = 1; index < samples.size(); ++index) aircraft.samples.push_back(samples[index]);
  return MotionRun(std::move(aircraft), samples.front().time);
}

// Pairs a made-up sample with the tick that made it, because the sample's own time is when it
// falls due and not when it was appended.
struct Synthetic {
  int32_t madeAt;
  PositionSample sample;
};

// Runs until the aircraft is removed, collecting every sample it made up (as it stands at the
// end of the tick that made it: its due time may already be planned anew).
std::vector<Synthetic> lf_runOnSyntheticSamples(MotionRun* run, int32_t untilTick) {
  std::vector<Synthetic> made;
  // The tick limit ends the loop even if the aircraft is never removed, so a fault shows as a
  // failed check and not as a hanging test.
  while (!run->removed() && run->now() < untilTick) {
    const size_t before = run->aircraft().samples.size();
    run->tick();
    const SampleDeque& samples = run->aircraft().samples;
    // A tick that reaches a sample also takes it off the deque, which would hide one appended in
    // the same tick. Adding it back makes the growth visible: with one sample before, one consumed
    // and one made, the size is 1 and 1 + 1 > 1; with none made it is 0 + 1, which is not more
    // than 1.
    const size_t consumed = run->ticks().back().reached ? 1 : 0;
    if (!run->removed() && samples.size() + consumed > before)
      made.push_back({run->ticks().back().tick, samples.back()});
  }
  return made;
}

// The two reports are 1 nm apart at 400 kt, which takes 9 s, hence due times of 1000 and 1900.
// After the second one nothing more arrives and the aircraft lives on made-up samples alone.
TEST(FeedLag, AnAirborneAircraftFliesOnEightSamplesAtFallingSpeedThenLeaves) {
  MotionRun run = lf_run(AircraftCategory::Large, MovementPhase::FLYING,
                         {test::sampleAt(kStart, 20000, 400, 1000),
                          test::sampleAt(test::offsetNm(kStart, 0, 1.0), 20000, 400, 1900)});
  const std::vector<Synthetic> made = lf_runOnSyntheticSamples(&run, 20000);
  // Must be a fatal check, since the last element is read further down.
  ASSERT_EQ(made.size(), 8u);
  double knots = 400;
  for (size_t index = 0; index < made.size(); ++index) {
    SCOPED_TRACE(index);
    // The loss compounds from sample to sample: 400, 380, 361 and so on, down to about 265 kt at
    // the eighth.
    knots *= 0.95;
    EXPECT_NEAR(made[index].sample.groundSpeed, knots, 1e-9);
    EXPECT_EQ(made[index].sample.altitude, 20000);
    if (index > 0) {
      EXPECT_NEAR(made[index].madeAt - made[index - 1].madeAt, 780, 2) << "flown a little faster than 8 s";
    }
  }
  EXPECT_TRUE(run.removed());
  // The aircraft goes at the due time of the last made-up sample and not when that sample is made,
  // so it flies the whole of its final segment.
  EXPECT_EQ(run.removedAt(), made.back().sample.time) << "removed when the eighth is reached";
  EXPECT_EQ(run.aircraft().extrapolationCount, -1);
}

// Appends samples one at a time with a falling count of those left, and looks at the speed,
// descent and spacing of the newest against the one before.
TEST(FeedLag, OnApproachTheSyntheticSamplesDescendAndSlowDownOnlyAtFirst) {
  LiveAircraft aircraft = test::activeAircraft(
      AircraftCategory::Large, test::sampleAt(kStart, 3000, 160, 1000), MovementPhase::FLYING);
  aircraft.onApproach = true;
  // From 160 kt the factor 0.9 applies with 6, 5 and 4 left, giving 144, 129.6 and 116.64; with 3,
  // 2 and 1 left the speed is held.
  const double expected[] = {144, 129.6, 116.64, 116.64, 116.64, 116.64};
  int32_t left = 6;
  for (const double knots : expected) {
    appendExtrapolatedSample(&aircraft, left);
    ASSERT_EQ(aircraft.samples.size(), 2u);
    SCOPED_TRACE(left);
    EXPECT_NEAR(aircraft.samples.back().groundSpeed, knots, 1e-9) << "x0.9 while 4 or more are left";
    EXPECT_EQ(aircraft.samples.back().verticalRate, -667);
    // 80.04 ft is 667 × 0.12, the same drop for a sample at 144 kt as for one at 116.64 kt.
    EXPECT_NEAR(aircraft.samples.front().altitude - aircraft.samples.back().altitude, 80.04, 1e-9);
    EXPECT_EQ(aircraft.samples.back().time - aircraft.samples.front().time, 800) << "8 s apart in the air";
    // Makes the new sample the base of the next one. Without it the speeds would not compound and
    // the deque would grow past the two samples checked above.
    aircraft.samples.pop_front();
    --left;
  }
}

// On the ground the speed moves along fixed steps and not by a factor. A landing aircraft at 145
// kt drops to 100 and goes down to 20, where it stays; one taking off at 25 kt goes to 40 and
// climbs to 180.
TEST(FeedLag, TheGroundLaddersSlowALandingAndSpeedUpATakeOff) {
  const struct {
    bool landing;
    double startKnots;
    std::vector<double> knots;
    std::vector<double> verticalRates;
  } cases[] = {
      {true, 145, {100, 80, 60, 30, 20, 20}, {0, 0, 0, 0, 0, 0}},
      {false, 25, {40, 80, 110, 150, 170, 180}, {300, 300, 300, 600, 1200, 2400}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.landing ? "landing roll" : "take-off run");
    PositionSample first = test::sampleAt(kStart, 0, row.startKnots, 1000);
    // Starting both rows with 300 ft/min shows the difference: the landing roll sets the rate to
    // 0, while the take-off run keeps it for three samples and then doubles it from the 150 kt
    // sample on, to 600, 1200 and 2400.
    first.verticalRate = 300;
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, first, MovementPhase::TAXI);
    aircraft.landingRoll = row.landing;
    aircraft.takeOffRun = !row.landing;
    for (size_t index = 0; index < row.knots.size(); ++index) {
      // The count left runs 10, 9, 8 and so on, since the index counts up while the argument
      // counts what remains.
      appendExtrapolatedSample(&aircraft, 10 - static_cast<int32_t>(index));
      const PositionSample& made = aircraft.samples.back();
      EXPECT_EQ(made.groundSpeed, row.knots[index]) << index;
      EXPECT_EQ(made.verticalRate, row.verticalRates[index]) << index;
      EXPECT_EQ(made.time - aircraft.samples.front().time, 300) << "3 s apart on the ground";
      EXPECT_FALSE(made.parked);
      aircraft.samples.pop_front();
    }
  }
}

// A silent taxiing aircraft is given parked samples at speed 0 until the holding limit runs out.
// With AIRBORNE_ONLY set it does not get that patience and goes after one such sample.
TEST(FeedLag, ATaxiingAircraftWithoutReportsHoldsForAWhileThenLeaves) {
  const ScopedSetting<int32_t> minutes(MAX_HOLDING_MINUTES.current, 2);
  for (const bool airborneOnly : {false, true}) {
    SCOPED_TRACE(airborneOnly ? "AIRBORNE_ONLY" : "all traffic");
    const ScopedSetting<bool> onlyAirborne(AIRBORNE_ONLY.current, airborneOnly);
    MotionRun run = lf_run(
        AircraftCategory::Large, MovementPhase::TAXI,
        {test::sampleAt(kStart, 0, 15, 1000), test::sampleAt(test::offsetNm(kStart, 0, 0.02), 0, 15, 1500)});
    const std::vector<Synthetic> made = lf_runOnSyntheticSamples(&run, 60000);
    ASSERT_FALSE(made.empty());
    for (const Synthetic& standing : made) {
      EXPECT_TRUE(standing.sample.parked);
      EXPECT_EQ(standing.sample.groundSpeed, 0);
    }
    ASSERT_TRUE(run.removed());
    // Measured from the tick that made the first standing sample, because that is when the holding
    // began, and not from the last real report.
    const int32_t heldFor = run.removedAt() - made.front().madeAt;
    if (airborneOnly) {
      EXPECT_EQ(made.size(), 1u) << "removed at the second holding call";
    } else {
      // With a limit of 2, two whole minutes are still allowed, so removal comes when the third is
      // complete: 3 × 6000 = 18000 ticks, with 3 s of tolerance to either side.
      EXPECT_GT(heldFor, 3 * 6000 - 300) << "more than 2 whole minutes";
      EXPECT_LE(heldFor, 3 * 6000 + 300);
    }
  }
}

// A second taxiing aircraft is placed just outside and then just inside the distance at which the
// lagging one counts as being in the way. The run is never ticked here; it merely supplies the
// aircraft that is copied for both rows.
TEST(FeedLag, AHoldingAircraftInTheWayOfATaxiingOneLeavesAtOnce) {
  MotionRun run = lf_run(
      AircraftCategory::Large, MovementPhase::TAXI,
      {test::sampleAt(kStart, 0, 15, 1000), test::sampleAt(test::offsetNm(kStart, 0, 0.02), 0, 15, 1500)});
  const struct {
    double nm;
    bool removed;
  } cases[] = {{0.025, false}, {0.022, true}};  // 1.2 × (0.0097 + 0.0097) = 0.02328 nm
  for (const auto& row : cases) {
    SCOPED_TRACE(row.nm);
    // The list is global and still holds the other aircraft of the previous row, which would
    // otherwise decide this row too.
    liveAircraftList.clear();
    LiveAircraft other = test::activeAircraft(
        AircraftCategory::Large,
        test::sampleAt(test::offsetNm(test::offsetNm(kStart, 0, 0.02), 0, row.nm), 0, 10, 1),
        MovementPhase::TAXI);
    liveAircraftList.push_back(other);
    LiveAircraft lagging = run.aircraft();
    // Drops the first sample and moves the pose to the second, as if that one had just been
    // reached. The samples lie due north of each other, so the latitude is all that has to change,
    // and the other aircraft's distance is measured from the same point.
    lagging.samples.pop_front();
    lagging.pose.latitude = lagging.samples.front().lat;
    MotionContext context;
    EXPECT_EQ(extendWhenFeedLags(&lagging, &context), !row.removed);
    EXPECT_EQ(lagging.holding, !row.removed);
  }
  liveAircraftList.clear();
}

// A parked aircraft may be silent for hours, so it gets a single standing sample far ahead in
// place of a chain of short ones, and its stand is given free for others.
TEST(FeedLag, AParkedAircraftGetsOneSampleAWeekAheadAndFreesItsStand) {
  gf_clearStands();
  Stand stand;
  stand.id = "D7";
  // The aircraft is tied to its stand by this number, not by the id; it has to match the
  // standNumber set below.
  stand.number = 3;
  stand.occupied = true;
  gf_appendStand(stand);
  PositionSample first = test::sampleAt(kStart, 0, 0, 1000);
  first.parked = true;
  LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, first, MovementPhase::PARKED);
  aircraft.standNumber = 3;
  aircraft.standChecked = true;
  MotionContext context;
  ASSERT_TRUE(extendWhenFeedLags(&aircraft, &context));
  ASSERT_EQ(aircraft.samples.size(), 2u);
  // 60480000 ticks are 7 × 24 × 3600 seconds of 100 ticks.
  EXPECT_EQ(aircraft.samples.back().time, 1000 + 60480000);
  EXPECT_TRUE(aircraft.samples.back().parked);
  EXPECT_EQ(aircraft.extrapolationCount, 1);
  EXPECT_FALSE(aircraft.standChecked);
  EXPECT_FALSE(gf_standList().front().occupied);
  aircraft.samples.pop_front();
  // After the pop one sample is left again, as at the first call. What differs is the
  // extrapolation count, now 1, so the second call refuses and the aircraft is not kept for
  // another week.
  EXPECT_FALSE(extendWhenFeedLags(&aircraft, &context)) << "one sample only";
  gf_clearStands();
}

// Goes through the conditions under which a silent airborne aircraft is let go at once: near the
// edge of the range, category disabled by its setting, category switched off, or low while only
// airborne traffic is wanted.
TEST(FeedLag, SomeAirborneAircraftAreNotExtendedAtAll) {
  // Builds a fresh aircraft for each check, since a successful call appends a sample and would
  // change the next result.
  const auto lagging = [](AircraftCategory category) {
    return test::activeAircraft(category, test::sampleAt(kStart, 1500, 200, 1000), MovementPhase::FLYING);
  };
  MotionContext context;
  context.user.position = test::offsetNm(kStart, 0, 39.6);  // RANGE 40: 0.5 nm short of the edge
  {
    const ScopedSetting<int32_t> range(RANGE.current, 40);
    LiveAircraft edge = lagging(AircraftCategory::Large);
    EXPECT_FALSE(extendWhenFeedLags(&edge, &context)) << "at the edge of the range";
    // The limit is 40 − 0.5 = 39.5 nm, so 39.6 is refused and 39.4 is extended.
    context.user.position = test::offsetNm(kStart, 0, 39.4);
    LiveAircraft inside = lagging(AircraftCategory::Large);
    EXPECT_TRUE(extendWhenFeedLags(&inside, &context));
  }
  {
    const ScopedSetting<bool> light(LIGHT_AIRCRAFT.current, false);
    LiveAircraft disabled = lagging(AircraftCategory::Light);
    EXPECT_FALSE(extendWhenFeedLags(&disabled, &context));
  }
  {
    // Separate from the setting above: here the setting stays as it is and the category itself is
    // unavailable, which must be enough to refuse.
    const test::ScopedCategorySwitchOff lightOff(AircraftCategory::Light);
    LiveAircraft switchedOff = lagging(AircraftCategory::Light);
    EXPECT_FALSE(extendWhenFeedLags(&switchedOff, &context))
        << "no light aircraft installed, LIGHT_AIRCRAFT on";
  }
  {
    const ScopedSetting<bool> onlyAirborne(AIRBORNE_ONLY.current, true);
    LiveAircraft low = lagging(AircraftCategory::Large);
    // The sample still says 1500 ft; it is the pose, where the aircraft is now, that is put below
    // the 1000 ft limit.
    low.pose.altitude = 900;
    EXPECT_FALSE(extendWhenFeedLags(&low, &context)) << "within 1000 ft of the ground";
  }
}

// One row of the configuration table. The request list is compared as a whole, so a missing,
// additional or reordered request fails the row.
struct ConfigCase {
  std::string name;
  AircraftCategory category;
  double heightFt;
  double verticalRate;
  double airportNm;  // below 0: no park airport
  int32_t throttleIndex;
  int32_t flapsIndex;
  bool onApproach;
  std::vector<AircraftRequest> requests;
};

// Rows come in pairs that differ in one input, so that a limit lies between them: 8 nm is an
// approach and 11 nm is not, throttle 3 is taken down to 2 while 2 gives no request, and flaps 0
// go to 1 at 2300 ft while 1 stays. Cabin lights are requested with 0 in the rows that have a park
// airport and with 1 in those without.
TEST(FlightConfig, HeightVerticalRateAndTheParkAirportSetTheConfiguration) {
  using K = AircraftRequestKind;
  const AircraftRequest allLights{K::Lights, kAllLights, 0};
  const ConfigCase cases[] = {
      {"approach at 8 nm",
       AircraftCategory::Large,
       2000,
       -300,
       8,
       3,
       1,
       true,
       {allLights, {K::CabinLights, 0, 0}, {K::Throttle, 1, 0}, {K::Flaps, 3, 0}, {K::Gear, 1, 0}}},
      {"no approach at 11 nm",
       AircraftCategory::Large,
       2000,
       -300,
       11,
       3,
       1,
       false,
       {allLights, {K::CabinLights, 0, 0}}},
      {"climbing away clean",
       AircraftCategory::Large,
       1500,
       900,
       8,
       3,
       1,
       false,
       {allLights, {K::CabinLights, 0, 0}, {K::Throttle, 4, 0}, {K::Gear, 0, 0}, {K::Flaps, 0, 0}}},
      {"descending high: throttle 3 steps down",
       AircraftCategory::Large,
       5000,
       -500,
       -1,
       3,
       0,
       false,
       {allLights, {K::CabinLights, 1, 0}, {K::Throttle, 2, 0}, {K::Gear, 0, 0}, {K::Flaps, 0, 0}}},
      {"descending high: throttle 2 stays",
       AircraftCategory::Large,
       5000,
       -500,
       -1,
       2,
       0,
       false,
       {allLights, {K::CabinLights, 1, 0}, {K::Gear, 0, 0}, {K::Flaps, 0, 0}}},
      {"at 2000 ft or more the flaps go to the first step",
       AircraftCategory::Large,
       2300,
       -100,
       -1,
       3,
       0,
       false,
       {allLights, {K::CabinLights, 1, 0}, {K::Flaps, 1, 0}}},
      {"at 2000 ft or more no further",
       AircraftCategory::Large,
       2300,
       -100,
       -1,
       3,
       1,
       false,
       {allLights, {K::CabinLights, 1, 0}}},
      {"below 2000 ft one step further",
       AircraftCategory::Light,
       1500,
       -100,
       -1,
       3,
       1,
       false,
       {allLights, {K::CabinLights, 1, 0}, {K::Flaps, 2, 0}}},
  };
  for (const ConfigCase& row : cases) {
    SCOPED_TRACE(row.name);
    PositionSample reached = test::sampleAt(kStart, row.heightFt, 180, 1000);
    reached.verticalRate = row.verticalRate;
    LiveAircraft aircraft = test::activeAircraft(row.category, reached, MovementPhase::FLYING);
    aircraft.heightAboveGround = row.heightFt;
    aircraft.throttleIndex = row.throttleIndex;
    aircraft.flapsIndex = row.flapsIndex;
    // Any stand other than 0 will do; it lets the check below see that starting an approach gives
    // the stand up.
    aircraft.standNumber = 4;
    MotionContext context;
    // A negative distance leaves the context's airport pointer empty, which is how the code under
    // test sees that there is no park airport.
    if (row.airportNm >= 0) {
      context.parkAirport = std::make_shared<ActiveParkAirport>(ActiveParkAirport{
          .code = "EHAM", .position = gf_destinationPoint(kStart, 1.0, row.airportNm * kFeetPerNm)});
    }
    configByHeight(&aircraft, &context);
    EXPECT_EQ(aircraft.onApproach, row.onApproach);
    EXPECT_EQ(context.requests.controls, row.requests);
    // The check for duplicates is requested exactly when the approach begins, so the flag follows
    // the expected approach state.
    EXPECT_EQ(context.requests.duplicateCheck, row.onApproach);
    if (row.onApproach) {
      EXPECT_EQ(aircraft.standNumber, 0);
      EXPECT_EQ(aircraft.earliestLead, 3000);
    }
    EXPECT_TRUE(aircraft.lowLightsSent);
  }
}

// Airliners and business jets start the approach configuration at 2050 ft, light aircraft and
// helicopters at 625 ft. That is why the Light row at 1500 ft in the table above is still in the
// ordinary flaps steps.
TEST(FlightConfig, TheApproachHeightDependsOnTheCategory) {
  EXPECT_EQ(gf_approachHeightFt(AircraftCategory::Heavy), 2050);
  EXPECT_EQ(gf_approachHeightFt(AircraftCategory::Buzjets), 2050);
  EXPECT_EQ(gf_approachHeightFt(AircraftCategory::Light), 625);
  EXPECT_EQ(gf_approachHeightFt(AircraftCategory::Rotorcraft), 625);
}

}  // namespace
}  // namespace tlx
