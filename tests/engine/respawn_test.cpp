// The identity checks of known aircraft and the respawn: which reports respawn an aircraft,
// what they take over, and the way back to BUFFER with the samples kept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings_table.h"
#include "engine/births.h"
#include "engine/park_airport.h"
#include "engine/respawn.h"
#include "engine/sim_events.h"
#include "engine/spawn_queues.h"
#include "engine/traffic_mailbox.h"
#include "liveries/livery_indexes.h"
#include "tests/engine/birth_fixture.h"

namespace tlx::test {
namespace {

using RespawnTest = BirthTest;

// Checks when a changed report makes a known aircraft respawn, and how the aircraft returns.
// respawnIfChanged compares the report with the aircraft and ignores the change, merges it, or
// respawns, which queues the object id in removalQueue and sets LIVERYRESPAWN. The OBJECT_REMOVED
// message, passed to gf_handleSimMessage, then puts the aircraft back to BUFFER, and
// processNewSamples takes it on to ADDING2SIM. The tests send that message by hand, and their
// reports start as a copy of the aircraft's own identity and newest sample, so what a test alters
// decides the outcome.
LiveTrafficRecord lf_reportOf(const LiveAircraft& aircraft) {
  LiveTrafficRecord record;
  static_cast<FlightIdentity&>(record) = aircraft;
  record.hexid = aircraft.hexid;
  record.sample = aircraft.samples.back();
  return record;
}

TEST_F(RespawnTest, TheRespawnMatrix) {
  struct Case {
    const char* name;
    std::function<void(LiveAircraft*, LiveTrafficRecord*)> prepare;
    bool guidChanges;
    // The return value expected of respawnIfChanged. It isn't the opposite of respawned: the
    // suffixed callsign gives false for both, a report turned away without a respawn.
    bool used;
    bool respawned;
    std::string origin, destination, callsign;
  };
  const auto newRoute = [](LiveTrafficRecord* r) {
    r->origin = "FRA";
    r->destination = "MUC";
  };
  const std::vector<Case> cases = {
      {"nothing new", nullptr, true, true, false, "AMS", "LHR", "DLH4"},
      {"on the take-off run",
       [&](LiveAircraft* a, LiveTrafficRecord* r) {
         // The report still counts as used, but its route is ignored: the aircraft keeps AMS and
         // LHR.
         a->takeOffRun = true;
         newRoute(r);
       },
       true, true, false, "AMS", "LHR", "DLH4"},
      {"in BUFFER the identity merges",
       [&](LiveAircraft* a, LiveTrafficRecord* r) {
         // In BUFFER there is no object to replace, so route and callsign are taken over at once
         // and nothing is queued for removal.
         a->state = SimState::BUFFER;
         newRoute(r);
         r->callsign = "DLH9";
       },
       true, true, false, "FRA", "MUC", "DLH9"},
      {"in ADDING2SIM",
       [&](LiveAircraft* a, LiveTrafficRecord* r) {
         a->state = SimState::ADDING2SIM;
         newRoute(r);
       },
       true, true, false, "AMS", "LHR", "DLH4"},
      {"pushing back",
       [&](LiveAircraft* a, LiveTrafficRecord* r) {
         a->phase = MovementPhase::PUSHING_BACK;
         newRoute(r);
       },
       true, true, false, "AMS", "LHR", "DLH4"},
      {"both route ends changed", [&](LiveAircraft*, LiveTrafficRecord* r) { newRoute(r); }, true, false, true, "FRA",
       "MUC", "DLH4"},
      {"both route ends changed, GUID_CHANGES off", [&](LiveAircraft*, LiveTrafficRecord* r) { newRoute(r); }, false,
       true, false, "FRA", "MUC", "DLH4"},
      {"only the destination changed", [](LiveAircraft*, LiveTrafficRecord* r) { r->destination = "MUC"; }, true,
       true, false, "AMS", "LHR", "DLH4"},
      {"a missing destination is filled", [](LiveAircraft* a, LiveTrafficRecord*) { a->destination.clear(); }, true,
       false, true, "AMS", "LHR", "DLH4"},
      {"back to the park airport it left",
       [](LiveAircraft* a, LiveTrafficRecord* r) {
         // The aircraft flies AMS to FRA and the report says LHR to AMS. Both ends differ, which
         // in other rows means a respawn, but the new destination is the park airport the aircraft
         // started from, so it keeps its route.
         ActiveParkAirport airport;
         airport.code = "EHAM";
         airport.iataCode = "AMS";
         gf_setActiveParkAirport(airport);
         a->destination = "FRA";
         r->origin = "LHR";
         r->destination = "AMS";
       },
       true, true, false, "AMS", "FRA", "DLH4"},
      {"a new callsign", [](LiveAircraft*, LiveTrafficRecord* r) { r->callsign = "DLH8"; }, true, false, true, "AMS",
       "LHR", "DLH8"},
      {"a suffixed callsign whose base flies",
       [this](LiveAircraft*, LiveTrafficRecord* r) {
         // Adds the aircraft that bears the base callsign. The aircraft under test is still used
         // after this append, so the list must not move its elements when it grows.
         addActive(20009, "DLH8", 509);
         r->callsign = "DLH8_";
       },
       true, false, false, "AMS", "LHR", "DLH4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already called SetUp once and calls TearDown once more at the end, so both must
    // bear being repeated. The fresh start keeps the aircraft of one row out of the next.
    SetUp();
    GUID_CHANGES.current.store(c.guidChanges);
    LiveAircraft& aircraft = addActive(20001, "DLH4", 501);
    LiveTrafficRecord record = lf_reportOf(aircraft);
    // Runs after the report was copied, so changes to the aircraft don't reach the report: with
    // the aircraft's destination cleared, the report still says LHR and fills the gap.
    if (c.prepare) c.prepare(&aircraft, &record);
    // Taken after prepare, which itself changes the state in the BUFFER and ADDING2SIM rows.
    const SimState before = aircraft.state;
    EXPECT_EQ(respawnIfChanged(&aircraft, record), c.used);
    EXPECT_EQ(aircraft.state == SimState::LIVERYRESPAWN, c.respawned);
    if (!c.respawned) {
      EXPECT_EQ(aircraft.state, before);
    }
    EXPECT_EQ(aircraft.origin, c.origin);
    EXPECT_EQ(aircraft.destination, c.destination);
    EXPECT_EQ(aircraft.callsign, c.callsign);
    EXPECT_EQ(aircraft.liveryTitle, kLufthansaA320) << "a route or callsign change keeps the livery";
    EXPECT_EQ(removalQueue.size(), c.respawned ? 1U : 0U);
    gf_clearActiveParkAirport();
    TearDown();
  }
}

TEST_F(RespawnTest, ARegistrationBoundToAnotherLiveryStartsTheBirthAnew) {
  liveryIndexes.regcodeTitles["D-AINA"] = kLufthansaA320New;
  LiveAircraft& aircraft = addActive(20001, "DLH4", 501);
  // Without this entry the check below that the memory was erased would prove nothing.
  liveryMemory[20001] = kLufthansaA320;
  LiveTrafficRecord record = lf_reportOf(aircraft);
  record.registration = "D-AINA";
  EXPECT_FALSE(respawnIfChanged(&aircraft, record));
  EXPECT_EQ(aircraft.state, SimState::LIVERYRESPAWN);
  EXPECT_EQ(aircraft.phase, MovementPhase::BIRTH);
  EXPECT_EQ(aircraft.previousPhase, MovementPhase::FLYING);
  EXPECT_TRUE(aircraft.liveryTitle.empty());
  EXPECT_FALSE(liveryMemory.contains(20001));
  EXPECT_EQ(aircraft.registration, "D-AINA");

  // The second half starts from a fresh fixture; the reference from the first half must not be
  // used past this point.
  SetUp();
  liveryIndexes.regcodeTitles["D-AINA"] = kLufthansaA320;
  LiveAircraft& same = addActive(20002, "DLH5", 502);
  record = lf_reportOf(same);
  record.registration = "D-AINA";
  EXPECT_TRUE(respawnIfChanged(&same, record)) << "bound to the livery it has";
  EXPECT_EQ(same.registration, "D-AINA");
}

TEST_F(RespawnTest, AFlyingRespawnComesBackToBufferWhereItWas) {
  LiveAircraft& aircraft = addActive(20001, "DLH4", 501);
  // The pose gets values of its own, so that the copied front sample shows it was made from the
  // pose and not from an older sample.
  aircraft.pose.latitude = 52.31;
  aircraft.pose.heading = 1.5;
  aircraft.pose.bank = 0.1;
  engineTick.store(5000);
  const size_t before = aircraft.samples.size();
  liveryRespawn(&aircraft);
  ASSERT_EQ(aircraft.state, SimState::LIVERYRESPAWN);
  ASSERT_EQ(aircraft.samples.size(), before + 1);
  EXPECT_DOUBLE_EQ(aircraft.samples.front().lat, 52.31) << "the copy starts at the pose";
  EXPECT_EQ(aircraft.samples.front().time, 5001);
  EXPECT_DOUBLE_EQ(aircraft.samples.front().bank.value(), 0.1);
  EXPECT_EQ(aircraft.respawnHeading, 1.5);
  EXPECT_EQ(removalQueue, (std::deque<int32_t>{501}));

  gf_handleSimMessage({501, 0, 0, SimMessageKind::OBJECT_REMOVED, 0, 0});
  ASSERT_EQ(liveAircraftList.size(), 1U);
  EXPECT_EQ(aircraft.state, SimState::BUFFER);
  EXPECT_EQ(aircraft.objectId, 0);
  // gf_setThrottle and gf_setFlaps skip a step equal to the stored index, so stale indexes could
  // leave the new object without its settings.
  EXPECT_EQ(aircraft.throttleIndex, 5);
  EXPECT_EQ(aircraft.flapsIndex, 4);
  EXPECT_EQ(aircraft.samples.size(), before + 1) << "its samples are kept";

  MotionContext context = contextAt(5001);
  processNewSamples(&aircraft, &context);
  EXPECT_EQ(aircraft.state, SimState::ADDING2SIM);
  EXPECT_EQ(aircraft.liveryTitle, kLufthansaA320) << "no new match: the phase was not BIRTH";
  EXPECT_DOUBLE_EQ(aircraft.pose.latitude, 52.31);
  EXPECT_DOUBLE_EQ(aircraft.pose.heading, 1.5);
}

TEST_F(RespawnTest, AParkedRespawnComesBackAtItsStand) {
  LiveAircraft& aircraft = addActive(20001, "DLH4", 501, 0);
  aircraft.phase = MovementPhase::PARKED;
  aircraft.standNumber = 3;
  aircraft.standHeading = 2.0;
  aircraft.pose.heading = 2.0;
  aircraft.samples.push_back(aircraft.samples.back());
  liveryRespawn(&aircraft);
  ASSERT_EQ(aircraft.samples.size(), 2U) << "cut to the front one, then the copy in front";
  EXPECT_TRUE(aircraft.samples[0].parked);
  EXPECT_TRUE(aircraft.samples[1].parked);
  // The heading is in radians and the track in degrees: 2.0 rad is about 114.59.
  EXPECT_NEAR(aircraft.samples[1].track, 2.0 * 57.29577951308232, 1e-9);

  gf_handleSimMessage({501, 0, 0, SimMessageKind::OBJECT_REMOVED, 0, 0});
  MotionContext context = contextAt(engineTick.load() + 1);
  processNewSamples(&aircraft, &context);
  EXPECT_EQ(aircraft.state, SimState::ADDING2SIM);
  EXPECT_EQ(aircraft.phase, MovementPhase::PARKED);
  EXPECT_DOUBLE_EQ(aircraft.pose.latitude, 52.3);
  EXPECT_DOUBLE_EQ(aircraft.pose.longitude, 4.76);
  EXPECT_DOUBLE_EQ(aircraft.pose.heading, 2.0);
}

// The way out of LIVERYRESPAWN is the OBJECT_REMOVED message. With object id 0 no removal is
// queued and no such message would follow, so the aircraft must stay as it was.
TEST_F(RespawnTest, WithoutAnObjectNothingIsLeftHalfDone) {
  LiveAircraft& aircraft = addActive(20001, "DLH4", 0);
  liveryRespawn(&aircraft);
  EXPECT_EQ(aircraft.state, SimState::ACTIVE) << "no removal queued, so no respawn state";
  EXPECT_TRUE(removalQueue.empty());
  EXPECT_FALSE(aircraft.respawnHeading.has_value());
}

}  // namespace
}  // namespace tlx::test
