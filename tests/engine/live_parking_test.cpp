// Parking of live aircraft: the stand search of a stopped or newborn aircraft, the reserved
// and the user's stand, the competition for a stand, statics making way, the drive onto the
// stand and the arrival, and the stand freed when its aircraft goes.
#include "engine/live_parking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "airports/park_visit.h"
#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "airports/stand_lookup.h"
#include "engine/air_motion.h"
#include "engine/feed_lag.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "engine/removal.h"
#include "engine/samples.h"
#include "engine/spawn_queues.h"
#include "engine/stand_competition.h"
#include "tests/airports/airports_fixture.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

using test::MotionRun;

const GeoPoint kApron{52.3, 4.76};

PositionSample lf_ground(const GeoPoint& at, double knots, int32_t time, bool parked = false) {
  PositionSample sample = test::sampleAt(at, 0, knots, time);
  sample.parked = parked;
  return sample;
}

double lf_metres(const GeoPoint& a, const GeoPoint& b) { return gf_distanceNm(a, b) * 1852.0; }

// The live and static lists, the spawn queues and the active airport are shared by the whole
// process, so the fixture resets them before and after each test. context_ carries what the
// parking code reads (time, airport, user) and collects the requests it raises.
class LiveParkingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveAircraftList.clear();
    staticAircraftList.clear();
    gf_resetSpawnQueues();
    test::readTestRegistrations(std::filesystem::current_path());  // A320: 35.8 m span
    parkAirportLoaded = true;
    ActiveParkAirport airport;
    airport.code = "EHAM";
    airport.position = kApron;
    gf_setActiveParkAirport(airport);
    context_.parkAirport = gf_activeParkAirport();
    context_.now = 1000;
  }
  void TearDown() override {
    gf_clearActiveParkAirport();
    liveAircraftList.clear();
    staticAircraftList.clear();
    gf_resetSpawnQueues();
    parkAirportLoaded = false;
  }

  // A stand of 20 m radius, numbered by its place in the list. Room is made at the first, so
  // that the references handed out stay valid.
  static Stand& addStand(const char* id, const GeoPoint& at, double headingDeg = 0) {
    if (gf_standList().empty()) gf_standList().reserve(16);
    Stand stand = makeStand(id, {}, at.latitude, at.longitude, headingDeg * kDegreesToRadians, 20.0, true, true, true);
    stand.number = static_cast<int32_t>(gf_standList().size()) + 1;
    gf_appendStand(stand);
    return gf_standList().back();
  }

  // Taxiing at `from`, stopping at `stop` (reported twice there, the second time parked).
  static LiveAircraft stoppingAt(const GeoPoint& from, const GeoPoint& stop, int32_t hexid = 0x4840d6) {
    // The harness puts the first sample in, so the stop is samples[1] at time 1500 and, parked,
    // samples[2] at 2000. Cases that need another speed at the stop change samples[1].
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(from, 5, 1000), MovementPhase::TAXI);
    aircraft.hexid = hexid;
    aircraft.type = "A320";
    aircraft.previousPhase = MovementPhase::FLYING;
    aircraft.samples.push_back(lf_ground(stop, 3, 1500));
    aircraft.samples.push_back(lf_ground(stop, 0, 2000, true));
    return aircraft;
  }

  // Parked ACTIVE on the stand, in the live list.
  static LiveAircraft& parkedOn(const Stand& stand, const char* callsign, int32_t hexid) {
    // The list gets a copy, so a test changes the occupant through the returned reference. The
    // occupied flag is set separately in the stand list, and a test that wants the stand offered
    // to a search has to clear it again.
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large,
                                                 lf_ground({stand.latitude, stand.longitude}, 0, 1000, true),
                                                 MovementPhase::PARKED);
    aircraft.callsign = callsign;
    aircraft.type = "A320";
    aircraft.hexid = hexid;
    aircraft.objectId = hexid;
    aircraft.standNumber = stand.number;
    aircraft.standPosition = {stand.latitude, stand.longitude};
    liveAircraftList.push_back(aircraft);
    gf_setStandOccupied(stand.number, true);
    return liveAircraftList.back();
  }

  // A newborn on the ground, its first report parked at the place.
  static LiveAircraft newborn(const GeoPoint& at, const char* callsign) {
    // Not entered in the live list: it is the one asking for a stand, and the occupants it
    // competes with are those in the list.
    LiveAircraft aircraft(test::motionData(AircraftCategory::Large, 0x500000), lf_ground(at, 0, 1000, true), 1.7e9);
    aircraft.callsign = callsign;
    aircraft.type = "A320";
    aircraft.onGround = true;
    return aircraft;
  }

  static SimAircraft& staticOn(const Stand& stand, const char* callsign, SimState state) {
    SimAircraft aircraft = gf_initStaticAircraft(test::motionData(AircraftCategory::Large, 17), stand.number,
                                                 {stand.latitude, stand.longitude}, stand.heading, false);
    aircraft.callsign = callsign;
    aircraft.type = "A320";
    aircraft.registration = "PH-ZZZ";
    aircraft.state = state;
    aircraft.objectId = 900 + static_cast<int32_t>(staticAircraftList.size());
    staticAircraftList.push_back(aircraft);
    return staticAircraftList.back();
  }

  test::AirportsFolder folder_;
  MotionContext context_;
};

// A stand is taken up to 20 m from the stop, or up to 55 m after a landing here. So 15 m parks, 30
// m parks only with the landing, and 60 m does not park even then.
TEST_F(LiveParkingTest, AStoppedAircraftParksWithin20MetresOr55WhenItLandedHere) {
  struct Case {
    const char* name;
    double standMetres;
    bool landedHere;
    bool parks;
  };
  const Case cases[] = {
      {"15 m", 15, false, true},
      {"30 m", 30, false, false},
      {"30 m, landed here", 30, true, true},
      {"60 m, landed here", 60, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf_clearStands();
    const GeoPoint stop = test::offsetMetres(kApron, 0, 30);
    const Stand& stand = addStand("D4", test::offsetMetres(stop, 90, c.standMetres), 270);
    LiveAircraft aircraft = stoppingAt(kApron, stop);
    // These two fields are what tells the parking code that the aircraft landed here; nothing else
    // differs between the two 30 m cases.
    if (c.landedHere) {
      aircraft.extrapolationCount = 3;
      aircraft.towDecisionPending = true;
    }
    context_.now = 1000;
    gf_clearRequests(&context_);
    nextPosGround(&aircraft, &context_);
    EXPECT_EQ(aircraft.phase == MovementPhase::PARKING, c.parks);
    if (c.parks) {
      EXPECT_EQ(aircraft.standNumber, stand.number);
      EXPECT_EQ(aircraft.standHeading, stand.heading);
      ASSERT_EQ(aircraft.samples.size(), 3u);
      EXPECT_LT(lf_metres(gf_positionOf(aircraft.samples.back()), {stand.latitude, stand.longitude}), 1e-6);
    }
  }
}

// Each case changes one thing against the first, except the towed one, where the tow lifts the
// block of the pushback. No stand is added here, so the phase cannot show whether a search ran;
// the search position kept on the aircraft does, as it takes the latitude of the stop only then.
TEST_F(LiveParkingTest, OnlyATaxiingStopLooksForAStand) {
  struct Case {
    const char* name;
    MovementPhase previous;
    bool towed;
    double stopKnots;
    double poseMetres;  // pose from the stop
    bool searches;
  };
  const Case cases[] = {
      {"after landing", MovementPhase::FLYING, false, 3, 30, true},
      {"just pushed back", MovementPhase::PUSHED_BACK, false, 3, 30, false},
      {"pushed back but towed", MovementPhase::PUSHED_BACK, true, 3, 30, true},
      {"still rolling at 6 kt", MovementPhase::FLYING, false, 6, 30, false},
      {"40 m short of the stop", MovementPhase::FLYING, false, 3, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GeoPoint stop = test::offsetMetres(kApron, 0, c.poseMetres);
    LiveAircraft aircraft = stoppingAt(kApron, stop);
    aircraft.previousPhase = c.previous;
    aircraft.towed = c.towed;
    aircraft.samples[1].groundSpeed = c.stopKnots;
    nextPosGround(&aircraft, &context_);
    EXPECT_EQ(aircraft.lastStandSearchPosition.latitude == stop.latitude, c.searches);
  }
}

TEST_F(LiveParkingTest, OneSearchPerStoppedPosition) {
  const GeoPoint stop = test::offsetMetres(kApron, 0, 30);
  LiveAircraft aircraft = stoppingAt(kApron, stop);
  try2Park(&aircraft, false, &context_);  // nothing there yet
  addStand("D4", stop);
  // The stand is there by now, but the aircraft has not moved since the search that found nothing,
  // and that position is remembered.
  try2Park(&aircraft, false, &context_);
  EXPECT_EQ(aircraft.phase, MovementPhase::TAXI) << "no second search at the same place";
  // 1e-6 degrees of latitude is about 11 cm, enough to count as another position.
  aircraft.samples.back().lat += 1e-6;
  try2Park(&aircraft, false, &context_);
  EXPECT_EQ(aircraft.phase, MovementPhase::PARKING);
}

// Parking after a stop and birth on the ground have to give the same answer. try2Park is called
// directly, so the limit on the distance to the stop seen through nextPosGround plays no part,
// though the last case stops 70 m away.
TEST_F(LiveParkingTest, NeverTheReservedOrTheUsersStand) {
  struct Case {
    const char* name;
    const char* reserved;
    bool userThere;
    bool userOnGround;
    bool parks;
  };
  const Case cases[] = {
      {"free", "", false, true, true},
      {"reserved", "D4", false, true, false},
      {"another one reserved", "D5", false, true, true},
      {"the user stands there", "", true, true, false},
      {"the user flies over it", "", true, false, true},
  };
  int32_t round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gf_clearStands();
    // A fresh place each time: the stand under the user is kept per position.
    const GeoPoint stop = test::offsetMetres(kApron, 0, 30 + 10 * round++);
    addStand("D4", stop);
    // A copy with the other reservation replaces the context's airport. Every round sets
    // reservedStand anew, so none carries over.
    ActiveParkAirport airport = *context_.parkAirport;
    airport.reservedStand = c.reserved;
    context_.parkAirport = std::make_shared<ActiveParkAirport>(airport);
    context_.user.position = c.userThere ? stop : test::offsetMetres(kApron, 180, 900);
    context_.user.onGround = c.userOnGround;
    LiveAircraft aircraft = stoppingAt(kApron, stop);
    try2Park(&aircraft, false, &context_);
    EXPECT_EQ(aircraft.phase == MovementPhase::PARKING, c.parks);
    LiveAircraft born = newborn(stop, "DLH4");
    EXPECT_EQ(findStandForBirthOnGround(&born, &context_).has_value(), c.parks);
  }
}

// The stand is 0.2 m away, so the time of the drive comes from the minimum, not the distance: 1000
// + 100 gives 1100 for reaching the stand, and 50 more the sample that stands there.
TEST_F(LiveParkingTest, TheDriveOntoTheStandTakesAtLeast100TicksThenStands) {
  const GeoPoint stand = test::offsetMetres(kApron, 0, 0.2);
  LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kApron, 3, 1000), MovementPhase::PARKING);
  aircraft.extrapolationCount = 4;
  drive2Stand(&aircraft, stand, 1.0, &context_);
  ASSERT_EQ(aircraft.samples.size(), 3u);
  const PositionSample& onStand = aircraft.samples[1];
  const PositionSample& standing = aircraft.samples[2];
  EXPECT_EQ(onStand.time, 1100);
  EXPECT_EQ(standing.time, 1150);
  EXPECT_EQ(onStand.groundSpeed, aircraft.standSpeed);
  EXPECT_FALSE(onStand.parked);
  EXPECT_TRUE(standing.parked);
  EXPECT_EQ(standing.groundSpeed, 0);
  // The heading is passed in radians, the track of a sample is in degrees: 1.0 becomes about 57.3.
  EXPECT_NEAR(onStand.track, 1.0 / kDegreesToRadians, 1e-12);
  EXPECT_EQ(aircraft.groundHeading, 1.0);
  EXPECT_EQ(aircraft.extrapolationCount, 0);
  EXPECT_EQ(aircraft.latestLead, 3000);
}

TEST_F(LiveParkingTest, ArrivalOccupiesTheStandSoThatTheSearchSkipsIt) {
  Stand& stand = addStand("D4", kApron, 90);
  LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kApron, 0, 1000, true),
                                               MovementPhase::PARKING);
  aircraft.standNumber = stand.number;
  aircraft.standPosition = kApron;
  arrivedAtStand(&aircraft, &context_);
  EXPECT_EQ(aircraft.phase, MovementPhase::PARKED);
  EXPECT_TRUE(stand.occupied);
  EXPECT_GT(aircraft.parkedSince, 0);
  EXPECT_TRUE(context_.requests.duplicateCheck);
  EXPECT_EQ(context_.requests.controls.back(), (AircraftRequest{AircraftRequestKind::StandUse, 0, stand.number}));
  EXPECT_EQ(folder_.logLinesWith("D4      : KLM1234  arrived at stand").size(), 1u);
  EXPECT_EQ(gf_findFreeStandNear(kApron, aircraft, kStandAtPositionNm, false), gf_standList().end());
  LiveAircraft born = newborn(kApron, "DLH4");
  // An occupied stand is not offered at all, so there is no competition to lose and the newborn is
  // only left without a stand, not dropped.
  EXPECT_FALSE(findStandForBirthOnGround(&born, &context_));
  EXPECT_FALSE(born.dropped);
}

TEST_F(LiveParkingTest, AStoppedAircraftDrivesOntoItsStandAndParks) {
  const GeoPoint stop = test::offsetMetres(kApron, 0, 30);
  Stand& stand = addStand("D4", test::offsetMetres(stop, 90, 10), 90);
  MotionRun run(stoppingAt(kApron, stop), 1000);
  run.tick();
  ASSERT_EQ(run.aircraft().phase, MovementPhase::PARKING);
  // The end time is read before the run, while the last sample is still the planned one on the
  // stand; the week-ahead sample follows only after that one is used up.
  run.runUntil(run.aircraft().samples.back().time + 200);
  const LiveAircraft& parked = run.aircraft();
  EXPECT_EQ(parked.phase, MovementPhase::PARKED);
  EXPECT_LT(lf_metres(gf_positionOf(parked.pose), {stand.latitude, stand.longitude}), 0.1);
  EXPECT_NEAR(parked.pose.heading, stand.heading, 0.5 * kDegreesToRadians);
  EXPECT_EQ(run.requestTicks(AircraftRequestKind::StandUse, 0).size(), 1u);
  // Its reports used up, it stands on its week-ahead sample, which frees the stand for the
  // competition until a report confirms it there again.
  EXPECT_EQ(parked.extrapolationCount, 1);
  EXPECT_FALSE(stand.occupied);
  EXPECT_FALSE(parked.standChecked);
}

// The arrival does not remove the late aircraft itself, it only raises the request; the test then
// does the removal by hand. The stand belongs to KLM1, so removing another aircraft with the same
// stand number must not free it.
TEST_F(LiveParkingTest, ASecondArrivalAtAnOccupiedStandLeavesAndKeepsItOccupied) {
  Stand& stand = addStand("D4", kApron);
  parkedOn(stand, "KLM1", 0x400001);
  LiveAircraft late = test::activeAircraft(AircraftCategory::Large, lf_ground(kApron, 0, 1000, true),
                                           MovementPhase::PARKING);
  late.hexid = 0x400002;
  late.objectId = 77;
  late.standNumber = stand.number;
  late.standPosition = kApron;
  arrivedAtStand(&late, &context_);
  EXPECT_TRUE(context_.requests.removeAircraft);
  EXPECT_EQ(late.extrapolationCount, 1);
  removeAircraftFromSim(&late);  // as the tick carries the request out
  EXPECT_TRUE(stand.occupied) << "KLM1 still stands there";
}

// 3 m off the stand is too far to count as arrived, although the stand number and position are
// set. The flag has to stay clear, or the stand would be blocked by an aircraft that taxis on.
TEST_F(LiveParkingTest, ArrivingFarFromTheStandGoesBackToTaxi) {
  Stand& stand = addStand("D4", kApron);
  LiveAircraft aircraft = test::activeAircraft(
      AircraftCategory::Large, lf_ground(test::offsetMetres(kApron, 0, 3), 0, 1000, true), MovementPhase::PARKING);
  aircraft.standNumber = stand.number;
  aircraft.standPosition = kApron;
  arrivedAtStand(&aircraft, &context_);
  EXPECT_EQ(aircraft.phase, MovementPhase::TAXI);
  EXPECT_FALSE(stand.occupied);
}

// Exactly one of the two yields: either the newborn gets the stand and the occupant is set to
// leave, or the newborn is dropped. The last two rows differ only in standChecked: confirmed, XYZ9
// keeps the stand; not confirmed, it loses it to ABC123. An equal callsign wins even against a
// confirmed occupant.
TEST_F(LiveParkingTest, NewbornAgainstTheLiveOccupant) {
  struct Case {
    const char* occupant;
    const char* newcomer;
    bool checked;
    bool newcomerWins;
    bool occupantRemoved;
  };
  const Case cases[] = {
      {"ABC123_", "ABC123", true, true, true},   // the occupant is the ghost
      {"ABC123", "ABC123_", false, false, false}, // the newcomer is the ghost
      {"ABC123", "ABC123", true, true, true},    // the same flight again
      {"XYZ9_", "ABC123", true, true, true},     // a suffixed occupant gives way
      {"XYZ9", "ABC123_", false, false, false},  // a suffixed newcomer does not win
      {"XYZ9", "ABC123", true, false, false},    // reports confirmed the occupant
      {"XYZ9", "ABC123", false, true, true},     // nothing confirmed it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.occupant << " vs " << c.newcomer << (c.checked ? " checked" : ""));
    gf_clearStands();
    liveAircraftList.clear();
    Stand& stand = addStand("D4", kApron);
    LiveAircraft& occupant = parkedOn(stand, c.occupant, 0x400001);
    occupant.standChecked = c.checked;
    stand.occupied = false;  // as after its week-ahead sample, so that the search offers the stand
    LiveAircraft born = newborn(kApron, c.newcomer);
    const std::optional<Stand> found = findStandForBirthOnGround(&born, &context_);
    EXPECT_EQ(found.has_value(), c.newcomerWins);
    EXPECT_EQ(born.dropped, !c.newcomerWins);
    EXPECT_EQ(liveAircraftList.front().state == SimState::REMOVINGFROMSIM, c.occupantRemoved);
  }
}

// The arrival marks the stand occupied; a newcomer meets the parked occupant once that one
// runs on its week-ahead sample, which clears the flag and the occupant's confirmation until
// a report confirms it again.
TEST_F(LiveParkingTest, CompetitionThroughTheWeekAheadSample) {
  // The unconfirmed round comes first. In the second the delivered report sets standChecked again,
  // and with that flag the same occupant keeps its stand and the newborn is dropped.
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "a report confirmed it" : "no report since");
    gf_clearStands();
    liveAircraftList.clear();
    const GeoPoint stop = test::offsetMetres(kApron, 0, 30);
    Stand& stand = addStand("D4", stop);
    MotionRun run(stoppingAt(kApron, stop, 0x400001), 1000);
    run.aircraft().callsign = "XYZ9";
    run.tick();  // the stand is found: the drive is planned
    run.runUntil(run.aircraft().samples.back().time + 200);
    ASSERT_EQ(run.aircraft().phase, MovementPhase::PARKED);
    ASSERT_EQ(run.aircraft().extrapolationCount, 1) << "on its week-ahead sample";
    ASSERT_FALSE(stand.occupied);
    if (confirmed) run.deliver(lf_ground(stop, 0, run.now() + 3000));
    EXPECT_EQ(run.aircraft().standChecked, confirmed);
    // Copied into the list only now, because the run flies its own aircraft while the birth looks
    // for occupants in the live list; the copy has to carry the phase and the confirmation reached
    // so far.
    liveAircraftList.push_back(run.aircraft());
    LiveAircraft born = newborn(stop, "ABC123");
    EXPECT_EQ(findStandForBirthOnGround(&born, &context_).has_value(), !confirmed);
    EXPECT_EQ(born.dropped, confirmed);
    EXPECT_EQ(liveAircraftList.back().state == SimState::REMOVINGFROMSIM, !confirmed);
    // The log is kept over both rounds: the first writes the line, the second must not write
    // another.
    EXPECT_EQ(folder_.logLinesWith("XYZ9     removed because another live ABC123 wants the stand").size(), 1u);
  }
}

TEST_F(LiveParkingTest, ALiveAircraftAtAnAdjacentStandStopsTheBirth) {
  // D5 lies 30 m away, less than 1.1 spans of the A320 (1.1 x 35.8 = 39.4 m), so the aircraft
  // there stands in the way though D4 itself is free.
  Stand& here = addStand("D4", kApron);
  Stand& next = addStand("D5", test::offsetMetres(kApron, 90, 30));
  here.conflicts = {next.number};
  parkedOn(next, "XYZ9", 0x400001);
  LiveAircraft born = newborn(kApron, "ABC123");
  EXPECT_FALSE(findStandForBirthOnGround(&born, &context_));
  EXPECT_TRUE(born.dropped);
  // Farther apart than 1.1 spans the neighbour does not matter.
  gf_standList()[1].latitude = test::offsetMetres(kApron, 0, 200).latitude;
  // Only the stand record was moved, not the aircraft parked on it, so the distance that counts is
  // the one between the stands. Another newborn is needed because the first is already dropped.
  LiveAircraft again = newborn(kApron, "ABC123");
  EXPECT_TRUE(findStandForBirthOnGround(&again, &context_));
}

// Unlike a newborn, an aircraft that parks does not yield to the neighbour: the occupant of D4 and
// the one of D5, 30 m off and listed as a conflict, are both set to leave.
TEST_F(LiveParkingTest, AParkingArrivalRemovesOccupantsAtTheStandAndAtCollidingStands) {
  const GeoPoint stop = test::offsetMetres(kApron, 0, 30);
  Stand& target = addStand("D4", stop);
  Stand& near = addStand("D5", test::offsetMetres(stop, 90, 30));
  target.conflicts = {near.number};
  parkedOn(target, "XYZ9", 0x400001).phase = MovementPhase::PARKED;
  target.occupied = false;  // week-ahead
  parkedOn(near, "XYZ8", 0x400002);
  LiveAircraft aircraft = stoppingAt(kApron, stop);
  try2Park(&aircraft, false, &context_);
  EXPECT_EQ(aircraft.phase, MovementPhase::PARKING);
  EXPECT_EQ(liveAircraftList[0].state, SimState::REMOVINGFROMSIM);
  EXPECT_EQ(liveAircraftList[1].state, SimState::REMOVINGFROMSIM);
  // The two log lines keep the reasons apart. The second names D4, the stand being taken, not D5
  // where XYZ8 stood.
  EXPECT_EQ(folder_.logLinesWith("XYZ9     removed, KLM1234 wants to park there").size(), 1u);
  EXPECT_EQ(folder_.logLinesWith("XYZ8     removed by parking KLM1234 at adjacent and possibly colliding stand D4")
                .size(),
            1u);
}

// What happens to a static depends on how far its creation has got: one that exists is removed,
// one still queued vanishes from queue and list, and one whose creation has gone out is only
// marked. A listed conflict alone clears nothing: D5 at 30 m is emptied, D6 at 300 m is not.
TEST_F(LiveParkingTest, StaticsMakeWay) {
  Stand& stand = addStand("D4", kApron);
  Stand& excluded = addStand("D5", test::offsetMetres(kApron, 90, 30));
  Stand& distant = addStand("D6", test::offsetMetres(kApron, 90, 300));
  stand.conflicts = {excluded.number, distant.number};
  LiveAircraft arriving = test::activeAircraft(AircraftCategory::Large, lf_ground(kApron, 0, 1000), MovementPhase::TAXI);
  arriving.callsign = "KLM1234";
  arriving.type = "A320";
  arriving.registration = "PH-BXA";
  {
    SCOPED_TRACE("created: removed, the same live version");
    // callsign2 carries the callsign of the arriving flight while the registrations differ (PH-ZZZ
    // and PH-BXA); the log still calls it the same live version.
    staticOn(stand, "KLM1234*", SimState::ACTIVE).callsign2 = "KLM1234";
    staticOn(excluded, "DLH7*", SimState::ACTIVE);
    staticOn(distant, "DLH8*", SimState::ACTIVE);
    makeWayForArrival(arriving, stand);
    EXPECT_EQ(staticAircraftList[0].state, SimState::REMOVINGFROMSIM);
    EXPECT_EQ(staticAircraftList[1].state, SimState::REMOVINGFROMSIM) << "colliding neighbour";
    EXPECT_EQ(staticAircraftList[2].state, SimState::ACTIVE) << "too far to collide";
    EXPECT_EQ(folder_.logLinesWith("KLM1234* PH-ZZZ makes way for the same live version KLM1234 PH-BXA").size(), 1u);
    EXPECT_EQ(folder_.logLinesWith("DLH7*    makes way for KLM1234 parking at excluded stand D4").size(), 1u);
  }
  {
    SCOPED_TRACE("still queued: taken out and erased");
    staticAircraftList.clear();
    // Placed first, so that the erase has to pick the right entry and not just empty the list.
    staticOn(distant, "DLH8*", SimState::ACTIVE);
    staticOn(stand, "DLH9*", SimState::ADDING2SIM);
    // The request and the static belong together by callsign. While the request still waits no
    // object exists, so both can simply go.
    SpawnRequest request;
    request.callsign = "DLH9*";
    staticSpawnQueue.push_back(request);
    makeWayForArrival(arriving, stand);
    ASSERT_EQ(staticAircraftList.size(), 1u);
    EXPECT_EQ(staticAircraftList[0].callsign, "DLH8*");
    EXPECT_TRUE(staticSpawnQueue.empty());
    EXPECT_EQ(folder_.logLinesWith("queued D4      : DLH9*    PH-ZZZ makes way for KLM1234 PH-BXA").size(), 1u);
  }
  {
    SCOPED_TRACE("creation already sent: removed once created");
    staticAircraftList.clear();
    // The same state as before but no entry in the queue, which is how a creation already sent is
    // told from a waiting one. The record has to stay, or nothing would be left to remove the
    // object once it appears.
    staticOn(stand, "DLH9*", SimState::ADDING2SIM);
    makeWayForArrival(arriving, stand);
    ASSERT_EQ(staticAircraftList.size(), 1u);
    EXPECT_TRUE(staticAircraftList[0].removeWhenCreated);
  }
}

// The record passed in is itself the list entry parked on the stand, and the stand is still marked
// as occupied. The search must not take it for a rival, or the aircraft would lose its place to
// itself.
TEST_F(LiveParkingTest, ARespawnedAircraftFindsItsOwnStandAgain) {
  Stand& stand = addStand("D4", kApron);
  LiveAircraft& parked = parkedOn(stand, "KLM1234", 0x400001);
  // The livery respawn: the object went, the record is back in BUFFER, still on its stand.
  parked.state = SimState::BUFFER;
  parked.objectId = 0;
  const std::optional<Stand> found = findStandForBirthOnGround(&parked, &context_);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->number, stand.number);
  EXPECT_FALSE(parked.dropped);
}

// Freeing goes by who is parked, not by the stand number alone: the driving aircraft carries the
// same number, yet its removal leaves the flag set. The parked one clears it in each of the three
// states.
TEST_F(LiveParkingTest, TheStandIsFreedWhenItsAircraftGoesButNotForAnother) {
  struct Case {
    const char* name;
    SimState state;
  };
  for (const Case& c : {Case{"created", SimState::ACTIVE}, Case{"respawning in BUFFER", SimState::BUFFER},
                        Case{"queued", SimState::ADDING2SIM}}) {
    SCOPED_TRACE(c.name);
    gf_clearStands();
    liveAircraftList.clear();
    Stand& stand = addStand("D4", kApron);
    LiveAircraft& parked = parkedOn(stand, "KLM1", 0x400001);
    // Another aircraft was on its way to the same stand and leaves first.
    LiveAircraft driving = test::activeAircraft(AircraftCategory::Large, lf_ground(kApron, 3, 1000),
                                                MovementPhase::PARKING);
    driving.hexid = 0x400002;
    driving.standNumber = stand.number;
    removeAircraftFromSim(&driving);
    EXPECT_TRUE(stand.occupied);
    parked.state = c.state;
    removeAircraftFromSim(&parked);
    EXPECT_FALSE(stand.occupied);
  }
}

// The flag is cleared only when the stand has it, the aircraft is cargo and the aircraft's own
// copy is false. The first row meets all three; each other row changes exactly one of them.
TEST_F(LiveParkingTest, TheCargoFlagOfTheStand) {
  struct Case {
    bool standCargoCopy;
    bool aircraftCargo;
    bool standCargo;
    bool cleared;
  };
  size_t lines = 0;
  for (const Case& c : {Case{false, true, true, true}, Case{true, true, true, false}, Case{false, false, true, false},
                        Case{false, true, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.standCargoCopy << c.aircraftCargo << c.standCargo);
    gf_clearStands();
    Stand& stand = addStand("C1", kApron);
    stand.cargo = c.standCargo;
    LiveAircraft aircraft = test::activeAircraft(AircraftCategory::Large, lf_ground(kApron, 0, 1000), MovementPhase::PARKED);
    aircraft.standNumber = stand.number;
    aircraft.standCargo = c.standCargoCopy;
    aircraft.cargo = c.aircraftCargo;
    // The counter outlives a round, so it starts from zero each time; a clearing then shows as
    // exactly one update.
    gf_setStandHistoryUpdates(0);
    clearStandCargoAttribute(&aircraft);
    EXPECT_EQ(stand.cargo, c.standCargo && !c.cleared);
    EXPECT_EQ(stand.cargoChanged, c.cleared);
    EXPECT_EQ(standHistoryUpdates.load(), c.cleared ? 1 : 0);
    if (c.cleared) ++lines;
    EXPECT_EQ(folder_.logLinesWith("EHAM stand: C1, cargo attribute set to false").size(), lines);
  }
}

}  // namespace
}  // namespace tlx
