// The intake of traffic batches, the mailbox, the thinning of known aircraft's reports and
// the creation of new live aircraft.
#include <gtest/gtest.h>

#include <vector>

#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/buffered_dispatch_hooks.h"
#include "engine/intake.h"
#include "engine/park_airport.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "tests/engine/engine_fixture.h"

namespace tlx::test {
namespace {

using IntakeTest = EngineTickTest;

// Keeps the order of the list, which the tests below compare as well as the content.
std::vector<int32_t> lf_liveHexids() {
  std::vector<int32_t> hexids;
  for (const LiveAircraft& aircraft : liveAircraftList) hexids.push_back(aircraft.hexid);
  return hexids;
}

// Sends one record per data time through intake and mailbox and returns the due ticks in the order
// of the input. The mailbox may hand the records out in another order, so the index is recovered
// from the hexid.
std::vector<int32_t> lf_dueTicks(std::vector<double> dataTimes) {
  std::vector<LiveTrafficRecord> batch;
  for (size_t i = 0; i < dataTimes.size(); ++i) batch.push_back(makeRecord(20001 + static_cast<int32_t>(i), "", "A320", dataTimes[i]));
  gf_intakeTrafficBatch(&batch, 30);
  EXPECT_TRUE(batch.empty());
  std::vector<int32_t> due(dataTimes.size());
  for (const LiveTrafficRecord& record : gf_takeMailboxRecords(dataTimes.size())) {
    due[static_cast<size_t>(record.hexid - 20001)] = record.sample.time;
  }
  return due;
}

// The record with the median time falls due at the current tick plus the delay: 500 + 30 * 100 =
// 3500. Others are shifted by their difference in whole tenths of a second, cut toward zero: with
// 100.81 as reference, 101.0 is +0.19 s, hence +10 ticks, and 100.0 is -0.81 s, hence -80.
TEST_F(IntakeTest, SamplesFallDueAgainstTheMedianReportTime) {
  engineTick.store(500);
  struct Case {
    const char* name;
    std::vector<double> times;
    std::vector<int32_t> due;
  };
  const std::vector<Case> cases{
      {"one record", {100.0}, {3500}},
      {"even count takes the upper middle", {100.0, 101.0}, {3400, 3500}},
      {"0.05 s older rounds toward zero", {100.0, 99.95, 100.5}, {3500, 3500, 3550}},
      {"unsorted, the middle time is the reference", {101.0, 100.0, 100.81}, {3510, 3420, 3500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lf_dueTicks(c.times), c.due);
  }
}

// A batch that arrives while another is still waiting is dropped, not merged, and so is a batch
// that arrives while the engine is stopped.
TEST_F(IntakeTest, MailboxTakesOneBatchOnlyWhileTheEngineRuns) {
  std::vector<LiveTrafficRecord> first{makeRecord(20001, "A1", "A320", 100)};
  gf_intakeTrafficBatch(&first, 30);
  std::vector<LiveTrafficRecord> second{makeRecord(20002, "A2", "A320", 100)};
  gf_intakeTrafficBatch(&second, 30);
  EXPECT_TRUE(second.empty()) << "a dropped batch is emptied all the same";
  // Taking the records also empties the mailbox, so the last check sees only what the stopped
  // engine let in.
  auto taken = gf_takeMailboxRecords(10);
  ASSERT_EQ(taken.size(), 1U);
  EXPECT_EQ(taken[0].hexid, 20001);

  gf_setEngineRunning(false);
  std::vector<LiveTrafficRecord> stopped{makeRecord(20003, "A3", "A320", 100)};
  gf_intakeTrafficBatch(&stopped, 30);
  EXPECT_TRUE(gf_takeMailboxRecords(10).empty());
}

// A tick takes at most two records, from the end of the batch, so five records need three ticks.
// The data times are equal; the position in the batch alone decides the order.
TEST_F(IntakeTest, TickDrainsTwoRecordsNewestPositionFirst) {
  std::vector<LiveTrafficRecord> batch;
  for (int32_t i = 0; i < 5; ++i) batch.push_back(makeRecord(20001 + i, "", "A320", 100));
  gf_intakeTrafficBatch(&batch, 30);
  runTicks(1);
  EXPECT_EQ(lf_liveHexids(), (std::vector<int32_t>{20005, 20004}));
  runTicks(1);
  EXPECT_EQ(lf_liveHexids(), (std::vector<int32_t>{20005, 20004, 20003, 20002}));
  runTicks(1);
  EXPECT_EQ(lf_liveHexids(), (std::vector<int32_t>{20005, 20004, 20003, 20002, 20001}));
}

TEST_F(IntakeTest, BufferedSnapshotsAreDispatchedAtOnce) {
  gf_installEngineDispatch();
  // With the engine stopped the mailbox would refuse the batch; that the aircraft still appear, in
  // batch order and without a tick, shows that the dispatch goes past it.
  gf_setEngineRunning(false);
  engineTick.store(0);
  std::vector<LiveTrafficRecord> batch{makeRecord(20001, "A1", "A320", 100), makeRecord(20002, "A2", "B744", 100)};
  gf_intakeTrafficBatch(&batch, 12);
  EXPECT_TRUE(batch.empty());
  ASSERT_EQ(lf_liveHexids(), (std::vector<int32_t>{20001, 20002}));
  // Tick 0 plus the delay of 12 s at 100 ticks a second.
  EXPECT_EQ(liveAircraftList[0].samples.front().time, 1200);
  // The dispatch hook is global and would otherwise stay installed for the tests that follow.
  gf_setBufferedDispatch(nullptr);
}

// The record moved north as far as its ground speed takes it in the seconds: a plausible
// next report, which the sample filters keep.
LiveTrafficRecord lf_movedBy(LiveTrafficRecord record, double seconds) {
  // Knots times seconds over 3600 gives nautical miles, and 60 of them make a degree of latitude.
  // 400 kt for 2 s is 0.22 miles, or 0.0037 degrees. The move is north whatever the track says, so
  // track changes can be tested on their own.
  record.sample.lat += record.sample.groundSpeed * seconds / 3600 / 60;
  return record;
}

// A known aircraft whose only sample is the record's.
void lf_knownAircraft(const LiveTrafficRecord& first) { dispatchTrafficRecord(first); }

// The cases come in pairs around a limit. For the taxi pair, 10 kt is 5.14 m/s, so 3.8 s covers
// 19.5 m and is dropped, while 4.0 s covers 20.6 m and is taken. Where a big track change
// accompanies a dropped report, it shows that turning does not help against that rule.
TEST_F(IntakeTest, ReportsOfKnownAircraftAreThinned) {
  struct Case {
    const char* name;
    double firstSpeed, firstTrack, firstAltitude;
    double dt, speed, track, altitude;
    bool taken;
  };
  const std::vector<Case> cases{
      {"1.0 s after the last", 250, 90, 5000, 1.0, 250, 180, 5000, false},
      {"1.01 s after the last", 250, 90, 5000, 1.01, 250, 180, 5000, true},
      {"400 kt straight 2.0 s after", 400, 90, 5000, 2.0, 400, 90.5, 5000, false},
      {"400 kt straight 2.5 s after", 400, 90, 5000, 2.5, 400, 90.5, 5000, true},
      {"400 kt turning 2.0 s after", 400, 90, 5000, 2.0, 400, 92, 5000, true},
      {"track across north", 400, 359.5, 5000, 2.0, 400, 0.3, 5000, false},
      {"speed ten times up", 20, 90, 5000, 5, 200, 180, 5000, false},
      {"speed ten times down", 200, 90, 5000, 5, 20, 180, 5000, false},
      {"from standing to 80 kt", 3, 90, 0, 5, 80, 90, 0, false},
      {"from 80 kt to standing", 80, 90, 0, 5, 3, 90, 0, false},
      {"taxi 10 kt straight within 20 m", 10, 90, 0, 3.8, 10, 91, 0, false},
      {"taxi 10 kt straight past 20 m", 10, 90, 0, 4.0, 10, 91, 0, true},
      {"standing within 15 s", 0, 90, 0, 14.9, 0, 90, 0, false},
      {"standing after 15 s", 0, 90, 0, 15.1, 0, 90, 0, true},
      {"taxi 10 kt turning", 10, 90, 0, 2.0, 10, 93, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from an empty list gives the aircraft just the one sample, so the count afterwards
    // is 1 or 2.
    liveAircraftList.clear();
    lf_knownAircraft(makeRecord(20001, "KLM1", "A320", 100, c.firstSpeed, c.firstTrack, c.firstAltitude));
    ASSERT_EQ(liveAircraftList.size(), 1U);
    dispatchTrafficRecord(lf_movedBy(makeRecord(20001, "KLM1", "A320", 100 + c.dt, c.speed, c.track, c.altitude), c.dt));
    EXPECT_EQ(liveAircraftList[0].samples.size(), c.taken ? 2U : 1U);
    // A dropped report must leave the last data time alone as well as the samples.
    EXPECT_EQ(liveAircraftList[0].lastDataTime, c.taken ? 100 + c.dt : 100);
  }
}

TEST_F(IntakeTest, SteadyReportsPassWhileTheAircraftExtrapolates) {
  lf_knownAircraft(makeRecord(20001, "KLM1", "A320", 100, 400, 90));
  // The same steady report, 2.0 s later at 400 kt, is dropped in the thinning cases above; an
  // aircraft that is extrapolating takes it.
  liveAircraftList[0].extrapolationCount = 3;
  dispatchTrafficRecord(lf_movedBy(makeRecord(20001, "KLM1", "A320", 102, 400, 90), 2));
  EXPECT_EQ(liveAircraftList[0].samples.size(), 2U);
}

TEST_F(IntakeTest, ReportsIgnoredByState) {
  for (const SimState state : {SimState::LIVERYRESPAWN, SimState::REMOVINGFROMSIM}) {
    SCOPED_TRACE(gf_simStateName(state));
    liveAircraftList.clear();
    lf_knownAircraft(makeRecord(20001, "KLM1", "A320", 100));
    // The state is set by hand after creation, since a new aircraft starts in BUFFER.
    liveAircraftList[0].state = state;
    dispatchTrafficRecord(makeRecord(20001, "KLM1", "A320", 110, 250, 180));
    EXPECT_EQ(liveAircraftList[0].samples.size(), 1U);
  }
}

TEST_F(IntakeTest, LowReportsNearTheParkAirportAreIgnored) {
  ActiveParkAirport airport;
  airport.code = "EHAM";
  // Heights count from the airport's elevation, not from sea level: 90 ft is 101 ft above it and
  // is ignored, 120 ft is 131 ft above it and creates the aircraft.
  airport.elevationFeet = -11;
  gf_setActiveParkAirport(airport);
  dispatchTrafficRecord(makeRecord(20001, "KLM1", "A320", 100, 250, 90, 90));
  EXPECT_TRUE(liveAircraftList.empty()) << "a new aircraft 101 ft above the airport";
  dispatchTrafficRecord(makeRecord(20001, "KLM1", "A320", 100, 250, 90, 120));
  ASSERT_EQ(liveAircraftList.size(), 1U);
  dispatchTrafficRecord(makeRecord(20001, "KLM1", "A320", 110, 250, 180, 80));
  EXPECT_EQ(liveAircraftList[0].samples.size(), 1U) << "a BUFFER aircraft";
  // The low-altitude rule holds for new and BUFFER aircraft. Once ACTIVE, the aircraft takes a
  // report at the same 80 ft that was ignored just before.
  liveAircraftList[0].state = SimState::ACTIVE;
  dispatchTrafficRecord(lf_movedBy(makeRecord(20001, "KLM1", "A320", 120, 250, 270, 80), 2));
  EXPECT_EQ(liveAircraftList[0].samples.size(), 2U) << "an ACTIVE aircraft";
}

// No park airport is set here, so low and even negative altitudes do not keep an aircraft from
// being created. What decides is the type, with the registration as a second source when the type
// is unknown.
TEST_F(IntakeTest, NewAircraftByTypeCategoryAndAltitude) {
  struct Case {
    const char* name;
    std::string type;
    std::string registration;
    double altitude;
    bool created;
  };
  // The switch is off for the whole table, but only the light type is affected by it.
  LIGHT_AIRCRAFT.current.store(false);
  const std::vector<Case> cases{
      {"Light with LIGHT_AIRCRAFT off", "C172", "", 5000, false},
      {"Heavy always", "B744", "", 5000, true},
      {"unknown type", "ZZZZ", "", 5000, false},
      {"unknown type, registration knows it", "ZZZZ", "D-AIZA", 5000, true},
      {"900 ft without a park airport", "A320", "", 900, true},
      {"-950 ft is not tested", "A320", "", -950, true},
      {"-1000 ft is not tested", "A320", "", -1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    liveAircraftList.clear();
    LiveTrafficRecord record = makeRecord(20001, "KLM1", c.type, 100, 250, 90, c.altitude);
    record.registration = c.registration;
    dispatchTrafficRecord(record);
    EXPECT_EQ(liveAircraftList.size(), c.created ? 1U : 0U);
  }
}

TEST_F(IntakeTest, NewAircraftTakesTheCategoryValues) {
  struct Case {
    std::string type;
    AircraftCategory category;
    double climb, standSpeed;
  };
  const std::vector<Case> cases{{"C172", AircraftCategory::Light, 0.5, 5.0},
                                {"C56X", AircraftCategory::Buzjets, 0.75, 4.5},
                                {"A320", AircraftCategory::Large, 0.6, 4.0},
                                {"B744", AircraftCategory::Heavy, 0.5, 3.0},
                                {"F16", AircraftCategory::HighPerf, 1.0, 4.5},
                                {"EC35", AircraftCategory::Rotorcraft, 0.75, 5.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    liveAircraftList.clear();
    LiveTrafficRecord record = makeRecord(20001, "KLM1", c.type, 100);
    // Call sign 3 and the mark are set on the record so that the checks below can show that the
    // new aircraft does not take them over.
    record.callsign3 = "X";
    record.marked = true;
    dispatchTrafficRecord(record);
    ASSERT_EQ(liveAircraftList.size(), 1U);
    const LiveAircraft& aircraft = liveAircraftList[0];
    EXPECT_EQ(aircraft.category, c.category);
    EXPECT_EQ(aircraft.maxClimbPerTick, c.climb);
    EXPECT_EQ(aircraft.standSpeed, c.standSpeed);
    // A new aircraft starts with its turn rate at the maximum of its category.
    EXPECT_EQ(aircraft.turnRate, aircraft.maxTurnRate);
    EXPECT_EQ(aircraft.hexid, 20001);
    EXPECT_EQ(aircraft.callsign2, "KLM1");
    EXPECT_EQ(aircraft.callsign3, "");
    EXPECT_FALSE(aircraft.marked);
    EXPECT_EQ(aircraft.state, SimState::BUFFER);
    EXPECT_EQ(aircraft.lastDataTime, 100);
  }
}

TEST_F(IntakeTest, NewHexidOfAKnownFlightCreatesNothing) {
  dispatchTrafficRecord(makeRecord(20001, "KLM1", "A320", 100));
  dispatchTrafficRecord(makeRecord(20002, "KLM1", "A320", 100));
  dispatchTrafficRecord(makeRecord(20003, "KLM1", "B738", 100));
  dispatchTrafficRecord(makeRecord(20004, "", "A320", 100));
  dispatchTrafficRecord(makeRecord(20005, "", "A320", 100));
  // 20002 is missing because it has the call sign and the type of 20001. 20003 has the same call
  // sign but another type, which is enough to count as a different flight.
  EXPECT_EQ(lf_liveHexids(), (std::vector<int32_t>{20001, 20003, 20004, 20005}));
}

}  // namespace
}  // namespace tlx::test
