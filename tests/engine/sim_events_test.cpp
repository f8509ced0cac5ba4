// The simulator's messages as the engine handles them: created objects and their
// configuration over 200 passes, removals, ground contact, static data, blocked callsigns,
// refused creations and creations that never come.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/births.h"
#include "engine/created_config.h"
#include "engine/initial_attitude.h"
#include "engine/sim_events.h"
#include "engine/spawn_queues.h"
#include "engine/static_planner.h"
#include "engine/traffic_mailbox.h"
#include "liveries/livery_indexes.h"
#include "platform/simconnect/emulator.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_messages.h"
#include "simlink/sim_queues.h"
#include "tests/engine/birth_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx::test {
namespace {

using SimEventsTest = BirthTest;

// The second number has two roles: creation, blocking and refusal messages carry the aircraft's
// hexid in it, ground data carries 1 for on the ground. The values depend on the kind as well. A
// live creation has its height above ground in value2, ground data has the ground altitude in
// value1 and the height in value2, and static data has the resting height in value1 and the pitch
// in radians in value2.
SimMessage lf_message(SimMessageKind kind, int32_t objectId, int32_t hexidOrOnGround, double value1 = 0,
                      double value2 = 0) {
  return {objectId, hexidOrOnGround, 0, kind, value1, value2};
}

// A posted message is picked up by the next pass, and that pass already counts towards the 200 of
// a configuration. This is why the tests below check after 199 passes and again after one more.
void lf_passes(int n) {
  for (int i = 0; i < n; ++i) gf_processSimMessages();
}

// A static aircraft "KLM1*" with hexid 5 at the stand, in the state.
SimAircraft& lf_addStatic(int32_t standNumber, SimState state, int32_t objectId = 0) {
  // The state and object id are written after the insertion because gf_initStaticAircraft takes
  // neither. An object id of 0 stands for an object that is not known yet.
  AircraftData data;
  data.callsign = "KLM1*";
  data.hexid = 5;
  SimAircraft& parked = staticAircraftList.emplace_back(gf_initStaticAircraft(data, standNumber, {52.3, 4.76}, 0, false));
  parked.state = state;
  parked.objectId = objectId;
  return parked;
}

// The order of the events is kept, so index i here is event i of the list and a test can cut out
// the lights by position.
std::vector<int32_t> lf_values(const std::vector<ClientEvent>& events) {
  std::vector<int32_t> values;
  for (const ClientEvent& event : events) values.push_back(event.value);
  return values;
}

// The aircraft handed to the link, its object not known yet.
LiveAircraft& lf_adding(LiveAircraft& aircraft) {
  // Both fields are set whatever the fixture put there. A later check that the object id is still
  // 0 therefore proves that a message was ignored.
  aircraft.state = SimState::ADDING2SIM;
  aircraft.objectId = 0;
  return aircraft;
}

TEST_F(SimEventsTest, LiveCreatedTakesTheObjectExceptTheUsersIds) {
  LiveAircraft& aircraft = lf_adding(addBuffer(20001, "DLH4"));
  // Ids 1 and 2 belong to the user. Taking one of them would make the engine steer or remove the
  // user's own object, so neither the object id nor a pending configuration may result.
  for (const int32_t id : {1, 2}) {
    gf_handleSimMessage(lf_message(SimMessageKind::LIVE_CREATED, id, 20001, 0, 1200));
    EXPECT_EQ(aircraft.objectId, 0) << id;
  }
  EXPECT_TRUE(pendingStaticConfigurations.empty());
  // The same message with another id is accepted at once: the id and height are stored while it is
  // handled, and one entry is queued for the later configuration.
  gf_handleSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 77, 20001, 0, 1200));
  EXPECT_EQ(aircraft.objectId, 77);
  EXPECT_EQ(aircraft.heightAboveGround, 1200);
  ASSERT_EQ(pendingStaticConfigurations.size(), 1U);
  gf_handleSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 78, 30000, 0, 1200));
  EXPECT_EQ(pendingStaticConfigurations.size(), 1U) << "an unknown hexid is ignored";
}

TEST_F(SimEventsTest, AnAirborneCreationIsConfiguredAfter200Passes) {
  LiveAircraft& aircraft = lf_adding(addBuffer(20001, "DLH4"));
  // With a height of 2500 in the message the aircraft is created in the air. That gives the
  // airborne light pattern, and no gear event comes ahead of the configuration, as it does for a
  // creation on the ground.
  aircraft.pose.altitude = 5000;
  gf_postSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 77, 20001, 0, 2500));
  lf_passes(199);
  EXPECT_EQ(aircraft.state, SimState::ADDING2SIM);
  // Nothing may be sent early. The drained list is empty after 199 passes, so the nine events
  // counted below all come from pass 200.
  EXPECT_TRUE(takeClientEvents().empty());
  lf_passes(1);
  EXPECT_EQ(aircraft.state, SimState::ACTIVE);
  EXPECT_TRUE(pendingStaticConfigurations.empty());
  const std::vector<ClientEvent> events = takeClientEvents();
  ASSERT_EQ(events.size(), 9U) << "engine start, spoilers, seven lights";
  EXPECT_EQ(events[0].eventId, ENGINE_AUTO_START);
  EXPECT_EQ(events[1].eventId, SPOILERS_SET);
  EXPECT_EQ(events[2].eventId, NAV_LIGHTS_SET);
  EXPECT_EQ(events[8].eventId, CABIN_LIGHTS_SET);
  const std::vector<int32_t> values = lf_values(events);
  // The first two values belong to the engine start and the spoilers. The remaining seven are the
  // lights, events 2 to 8, so the single 0 is event 5, the taxi light.
  const std::vector<int32_t> lights(values.begin() + 2, values.end());
  EXPECT_EQ(lights, (std::vector<int32_t>{1, 1, 1, 0, 1, 1, 1})) << "nav beacon landing taxi strobes logo cabin";
}

TEST_F(SimEventsTest, GroundCreationsByPhase) {
  struct Case {
    MovementPhase phase;
    AircraftCategory category;
    bool navWhileParked;
    ClientEventId engines;
    std::vector<int32_t> lights;
    int32_t throttle, flaps;
  };
  // The lights are in the order nav, beacon, landing, taxi, strobes, logo, cabin. The two parked
  // cases differ only in the setting, which turns the first value from 0 to 1. Taxiing adds the
  // taxi light, while pushing back leaves it off.
  const std::vector<Case> cases = {
      {MovementPhase::PARKED, AircraftCategory::Large, false, ENGINE_AUTO_SHUTDOWN, {0, 0, 0, 0, 0, 1, 1}, 0, 0},
      {MovementPhase::PARKED, AircraftCategory::Large, true, ENGINE_AUTO_SHUTDOWN, {1, 0, 0, 0, 0, 1, 1}, 0, 0},
      {MovementPhase::TAXI, AircraftCategory::Large, false, ENGINE_AUTO_START, {1, 1, 0, 1, 0, 1, 1}, 0, 1},
      {MovementPhase::PUSHING_BACK, AircraftCategory::Rotorcraft, false, ENGINE_AUTO_START, {1, 1, 0, 0, 0, 1, 1}, 4,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gf_movementPhaseName(c.phase));
    // The fixture is set up again for each case on top of the framework's own call, because the
    // cases share hexid 20001 and object id 77 and must not see each other's aircraft or queues.
    SetUp();
    NAV_LIGHTS_WHILE_PARKED.current.store(c.navWhileParked);
    LiveAircraft& aircraft = lf_adding(addBuffer(20001, "DLH4", "A320", 1000, 0, 0));
    aircraft.phase = c.phase;
    aircraft.category = c.category;
    gf_postSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 77, 20001, 0, 0));
    // The first pass only takes in the creation, and height 0 makes it a ground creation. Its
    // events are drained here so that the list read after the other 199 passes starts with the
    // configuration.
    lf_passes(1);
    EXPECT_TRUE(aircraft.onGround);
    (void)takeClientEvents();  // the gear of the creation on the ground
    lf_passes(199);
    EXPECT_EQ(aircraft.state, SimState::ACTIVE);
    const std::vector<ClientEvent> events = takeClientEvents();
    std::vector<ClientEventId> ids;
    for (const ClientEvent& e : events) ids.push_back(e.eventId);
    const bool rotorcraft = c.category == AircraftCategory::Rotorcraft;
    // Spoilers are skipped for rotorcraft, flaps too; a step already sent is not sent again.
    size_t at = rotorcraft ? 0 : 1;
    // For an aeroplane one event precedes the engine event, which makes the engines index 1 and
    // the lights 2 to 8, nine events at least. For a rotorcraft the engines are index 0 and the
    // lights 1 to 7, eight at least. The size is asserted first because the loop below indexes
    // without a check.
    ASSERT_GE(events.size(), at + 8);
    EXPECT_EQ(ids[at], c.engines);
    std::vector<int32_t> lights;
    for (size_t i = at + 1; i < at + 8; ++i) lights.push_back(events[i].value);
    EXPECT_EQ(lights, c.lights);
    EXPECT_EQ(aircraft.throttleIndex, c.throttle);
    if (!rotorcraft) {
      EXPECT_EQ(aircraft.flapsIndex, c.flaps);
    }
    TearDown();
  }
}

TEST_F(SimEventsTest, AStaticIsParkedAfter200PassesAndARemovalWaitsForTheConfiguration) {
  // The capture has to exist before the passes run, since the line it looks for is written while
  // the static is configured.
  const LogCapture log;
  SimAircraft& parked = lf_addStatic(0, SimState::ADDING2SIM);
  LiveAircraft& live = lf_adding(addBuffer(20001, "DLH4"));
  // The removal is requested before the object exists. It can only be carried out once there is an
  // object id, and it also waits until the configuration is done.
  live.removeWhenCreated = true;
  gf_postSimMessage(lf_message(SimMessageKind::STATIC_CREATED, 90, 5));
  gf_postSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 91, 20001, 0, 3000));
  lf_passes(199);
  EXPECT_EQ(parked.state, SimState::ADDING2SIM);
  // A static gets its object id only with the configuration in pass 200. A live aircraft differs:
  // it takes the id as soon as its creation message is handled.
  EXPECT_EQ(parked.objectId, 0);
  lf_passes(1);
  EXPECT_EQ(parked.state, SimState::ACTIVE);
  EXPECT_EQ(parked.objectId, 90);
  EXPECT_EQ(live.state, SimState::REMOVINGFROMSIM) << "removed right after its configuration";
  // The queue holds object ids, so the entry is 91 from the creation message and not the hexid
  // 20001.
  EXPECT_EQ(removalQueue, (std::deque<int32_t>{91}));
  const auto lines = log.lines();
  // The line is searched for a fragment, so whatever the log puts before or after it does not
  // matter, but the spaces inside the fragment must match exactly.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("sid==0? : KLM1*    parked") != std::string::npos;
  }));
}

TEST_F(SimEventsTest, TheEntryOfAGoneAircraftConfiguresNoLaterOne) {
  lf_adding(addBuffer(20001, "DLH4"));
  gf_postSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 77, 20001, 0, 3000));
  // Ten passes leave the entry in the middle of its countdown, so the removal meets a
  // configuration that is still pending.
  lf_passes(10);
  gf_postSimMessage(lf_message(SimMessageKind::OBJECT_REMOVED, 77, 0));
  lf_passes(1);
  EXPECT_TRUE(liveAircraftList.empty());
  EXPECT_TRUE(pendingStaticConfigurations.empty());
  LiveAircraft& again = lf_adding(addBuffer(20001, "DLH4"));
  // The sent tick is set to now because a creation without an object is given up a fixed time
  // after it was sent. An old tick could get this aircraft dropped for that reason and hide what
  // is tested.
  again.creationSentTick = engineTick.load();
  // 300 passes are more than the 200 of a configuration. An entry left over from the first
  // aircraft would have come due by now and made this one ACTIVE through the shared hexid.
  lf_passes(300);
  EXPECT_EQ(again.state, SimState::ADDING2SIM) << "the same hexid waits for its own object";
  EXPECT_EQ(again.objectId, 0);
}

TEST_F(SimEventsTest, LightsAreToggledAt50And100Passes) {
  EmuScenario scenario;
  scenario.userTrack = {EmuTrackPoint{0, 52.30, 4.76, 20, 90, 0, true, 0.0, 0.0}};
  gf_emuStart(scenario);
  {
    // The handle is shared and guarded by simConnectLock, so it is opened and given its
    // definitions under one lock. The error flag is cleared only after that and raised again
    // before the handle is closed, so it never reports a usable link while there is none.
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(gf_simOpen("ORVA", &simConnectHandle));
    setupSimConnectDefinitions(simConnectHandle);
  }
  runState.simConnectError.store(false);
  // The toggles go straight to the simulator and not through the client event queue, so they are
  // counted in the emulator's call log. The log is not emptied between calls, which makes the
  // count cumulative: 0, then 1, then 2.
  const auto toggles = [] {
    const auto calls = gf_emuCallLog();
    return std::count_if(calls.begin(), calls.end(),
                         [](const EmuCallRecord& call) { return call.call == "transmitClientEvent"; });
  };
  lf_adding(addBuffer(20001, "DLH4"));
  gf_postSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 77, 20001, 0, 3000));
  lf_passes(49);
  EXPECT_EQ(toggles(), 0);
  lf_passes(1);
  EXPECT_EQ(toggles(), 1);
  lf_passes(49);
  EXPECT_EQ(toggles(), 1);
  lf_passes(1);
  EXPECT_EQ(toggles(), 2);
  // 49 + 1 + 49 + 1 + 100 is 200 passes, so this stretch includes the configuration itself.
  lf_passes(100);
  EXPECT_EQ(toggles(), 2) << "the configuration goes through the queues";
  runState.simConnectError.store(true);
  {
    std::lock_guard lock(simConnectLock);
    gf_simClose(&simConnectHandle);
  }
  gf_emuStop();
}

TEST_F(SimEventsTest, ACreationOnTheGroundAtAStandTakesItOverFromAStatic) {
  const LogCapture log;
  SimAircraft& parked = lf_addStatic(4, SimState::ACTIVE, 90);
  // Planned positions 0 and 2 are for stand 4 and position 1 is for stand 5. The takeover must
  // delete both entries for stand 4, although they are not neighbours, and keep the one between
  // them.
  plannedPositions.resize(3);
  for (const auto& [index, stand] : {std::pair{0, 4}, std::pair{1, 5}, std::pair{2, 4}})
    plannedPositions[static_cast<size_t>(index)].stand = stand;
  LiveAircraft& live = lf_adding(addBuffer(20001, "DLH4", "A320", 1000, 0, 0));
  live.phase = MovementPhase::PARKED;
  live.standNumber = 4;
  // The week time has to be set before the message is handled, because the aircraft copies it as
  // the moment it parked.
  runState.timeOfWeekWord.store(12345);
  gf_handleSimMessage(lf_message(SimMessageKind::LIVE_CREATED, 77, 20001, 0, 0));
  EXPECT_TRUE(live.onGround);
  EXPECT_EQ(live.parkedWeekTime, 12345);
  EXPECT_EQ(parked.state, SimState::REMOVINGFROMSIM);
  ASSERT_EQ(plannedPositions.size(), 1U);
  EXPECT_EQ(plannedPositions[0].stand, 5);
  const auto lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    // The space after \x97 ends the escape. A hexadecimal digit in its place would be read as part
    // of the number.
    return line.find("parks over static KLM1* \x97 static will be removed") != std::string::npos;
  }));
}

TEST_F(SimEventsTest, ObjectRemoved) {
  LiveAircraft& respawning = addActive(20001, "DLH4", 77);
  respawning.state = SimState::LIVERYRESPAWN;
  addActive(20002, "DLH5", 78).state = SimState::REMOVINGFROMSIM;
  AircraftData data;
  data.hexid = 5;
  staticAircraftList.emplace_back(gf_initStaticAircraft(data, 0, {}, 0, false)).objectId = 90;
  // Aircraft whose object is not known yet carry object id 0, so a removal of object 0 must not be
  // matched to one.
  gf_handleSimMessage(lf_message(SimMessageKind::OBJECT_REMOVED, 0, 0));
  EXPECT_EQ(liveAircraftList.size(), 2U) << "object id 0 names nobody";
  gf_handleSimMessage(lf_message(SimMessageKind::OBJECT_REMOVED, 77, 0));
  // A removal during a livery respawn is expected: the aircraft goes back to BUFFER and keeps its
  // samples, so it can be created again. In REMOVINGFROMSIM, as with object 78 below, the same
  // message deletes the entry.
  EXPECT_EQ(liveAircraftList[0].state, SimState::BUFFER);
  EXPECT_EQ(liveAircraftList[0].samples.size(), 2U);
  gf_handleSimMessage(lf_message(SimMessageKind::OBJECT_REMOVED, 78, 0));
  ASSERT_EQ(liveAircraftList.size(), 1U);
  EXPECT_EQ(liveAircraftList[0].hexid, 20001);
  gf_handleSimMessage(lf_message(SimMessageKind::OBJECT_REMOVED, 90, 0));
  EXPECT_TRUE(staticAircraftList.empty());
}

TEST_F(SimEventsTest, TouchdownOnlyInALandingStageOrOnApproach) {
  struct Case {
    const char* name;
    int32_t landingStage;
    bool onApproach;
    MovementPhase phase;
    bool touchedDown;
    bool onGround;
  };
  // Being on the ground and having touched down are separate results. The third case gets ground
  // contact without a landing, and the take-off case gets neither, although its landing stage and
  // approach flag would both allow a touchdown.
  const std::vector<Case> cases = {
      {"on approach", 0, true, MovementPhase::FLYING, true, true},
      {"in a landing stage", 2, false, MovementPhase::FLYING, true, true},
      {"neither", 0, false, MovementPhase::FLYING, false, true},
      {"taking off", 2, true, MovementPhase::TAKE_OFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    LiveAircraft& aircraft = addActive(20001, "DLH4", 77, 300);
    aircraft.landingStage = c.landingStage;
    aircraft.onApproach = c.onApproach;
    aircraft.phase = c.phase;
    // The bank and pitch left at touchdown are spread over this many ticks. Levelling a bank of
    // 0.05 takes -0.0005 per tick, and going from pitch -0.03 to the resting 0.02 takes +0.0005.
    aircraft.touchdownTicks = 100;
    aircraft.staticPitch = 0.02;
    aircraft.staticCgHeight = 8;
    aircraft.pose.bank = 0.05;
    aircraft.pose.pitch = -0.03;
    aircraft.pose.heading = 1.2;
    aircraft.climbPerTick = -0.2;
    aircraft.groundContactCount = 0;
    // The message says ground altitude 12 and height 0.5. On the ground the aircraft is placed at
    // 12 + 8 = 20 from its resting height, not at 12.5. The height is stored in every case, even
    // while a take-off ignores the contact.
    gf_handleSimMessage(lf_message(SimMessageKind::AI_GROUND_DATA, 77, 1, 12, 0.5));
    EXPECT_EQ(aircraft.touchedDown, c.touchedDown);
    EXPECT_EQ(aircraft.onGround, c.onGround);
    EXPECT_EQ(aircraft.heightAboveGround, 0.5);
    if (c.onGround) {
      EXPECT_EQ(aircraft.climbPerTick, 0);
      EXPECT_EQ(aircraft.groundContactCount, 1);
      EXPECT_DOUBLE_EQ(aircraft.pose.altitude, 20) << "ground altitude + resting height";
    }
    if (c.touchedDown) {
      EXPECT_TRUE(aircraft.landingRoll);
      EXPECT_FALSE(aircraft.onApproach);
      EXPECT_TRUE(aircraft.towDecisionPending);
      EXPECT_DOUBLE_EQ(aircraft.touchdownHeading, 1.2);
      EXPECT_DOUBLE_EQ(aircraft.bankRate, -0.05 / 100);
      EXPECT_DOUBLE_EQ(aircraft.pitchRate, (0.02 + 0.03) / 100);
      EXPECT_EQ(duplicateCheckHexids, (std::vector<int32_t>{20001}));
    } else {
      EXPECT_TRUE(duplicateCheckHexids.empty());
    }
    TearDown();
  }
}

TEST_F(SimEventsTest, StaticDataIsClamped) {
  struct Case {
    double cg, pitchDeg;
    double expectedCg, expectedPitchDeg;
  };
  // Each value is judged on its own. Heights of 1 and 35 are still accepted, while 0.5 and 40
  // leave the aircraft at the 6 it had before. Pitches of -0.9 and 2.5 degrees are accepted, while
  // -1, 2.6 and 3 become 0.7. In the last case the height of 12 is kept although the pitch is
  // replaced.
  const std::vector<Case> cases = {
      {8, 1.5, 8, 1.5},   {1, 2.5, 1, 2.5},  {35, -0.9, 35, -0.9}, {40, 3, 6, 0.7},
      {0.5, -1, 6, 0.7},  {12, 2.6, 12, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cg << " ft " << c.pitchDeg << " deg");
    SetUp();
    LiveAircraft& aircraft = addActive(20001, "DLH4", 77);
    aircraft.staticCgHeight = 6;
    // The factor is pi / 180: the table is in degrees, the message and the aircraft are in
    // radians.
    gf_handleSimMessage(lf_message(SimMessageKind::STATIC_DATA, 77, 0, c.cg, c.pitchDeg * 0.017453292519943295));
    EXPECT_DOUBLE_EQ(aircraft.staticCgHeight, c.expectedCg);
    EXPECT_NEAR(aircraft.staticPitch, c.expectedPitchDeg * 0.017453292519943295, 1e-12);
    TearDown();
  }
}

TEST_F(SimEventsTest, BlockedCallsignsLeave) {
  LiveAircraft& buffered = addBuffer(20001, "DLH4");
  LiveAircraft& active = addActive(20002, "DLH5", 77);
  LiveAircraft& adding = lf_adding(addBuffer(20003, "DLH6"));
  // A blocking message names its aircraft by hexid and has object id 0. The last hexid belongs to
  // nobody and must pass without effect.
  for (const int32_t hexid : {20001, 20002, 20003, 30000})
    gf_handleSimMessage(lf_message(SimMessageKind::BLOCKED, 0, hexid));
  // The outcome depends on the state. A buffered aircraft is only marked as dropped, an active one
  // starts its removal from the simulator, and one being added is left as it is, since it has no
  // object id to remove yet.
  EXPECT_TRUE(buffered.dropped);
  EXPECT_EQ(active.state, SimState::REMOVINGFROMSIM);
  EXPECT_EQ(adding.state, SimState::ADDING2SIM);
  EXPECT_FALSE(adding.dropped);
}

TEST_F(SimEventsTest, ARefusedCreationIsDroppedAndItsLiveryRemembered) {
  LiveAircraft& refused = lf_adding(addBuffer(20001, "DLH4"));
  refused.liveryTitle = kLufthansaA320;
  lf_adding(addBuffer(20002, "DLH5"));
  AircraftData data;
  data.hexid = 5;
  data.liveryTitle = kKlmB738;
  staticAircraftList.emplace_back(gf_initStaticAircraft(data, 0, {}, 0, false)).state = SimState::ADDING2SIM;
  // A refusal has only the hexid to go by, since no object was made. The same kind of message
  // serves both lists: 20001 is found among the live aircraft and 5 among the statics. The entry
  // is deleted at once and its livery title is remembered.
  gf_handleSimMessage(lf_message(SimMessageKind::CREATE_FAILED, 0, 20001));
  ASSERT_EQ(liveAircraftList.size(), 1U);
  EXPECT_EQ(liveAircraftList[0].hexid, 20002);
  EXPECT_TRUE(gf_isRefusedTitle(kLufthansaA320));
  gf_handleSimMessage(lf_message(SimMessageKind::CREATE_FAILED, 0, 5));
  EXPECT_TRUE(staticAircraftList.empty());
  EXPECT_TRUE(gf_isRefusedTitle(kKlmB738));
}

TEST_F(SimEventsTest, ACreationThatNeverComesIsGivenUp30SecondsAfterItWasSent) {
  LiveAircraft& sent = lf_adding(addBuffer(20001, "DLH4"));
  sent.liveryTitle = kLufthansaA320;
  sent.creationSentTick = 1000;
  {
    // pendingCreations is shared with the link, so it is only touched while simConnectLock is
    // held. The lock is released before the passes below, which work on the same list.
    std::lock_guard lock(simConnectLock);
    pendingCreations.push_back({7, 20001, "DLH4", false});
  }
  LiveAircraft& created = lf_adding(addBuffer(20002, "DLH5"));
  created.objectId = 78;
  created.creationSentTick = 1000;
  LiveAircraft& queued = lf_adding(addBuffer(20003, "DLH6"));
  // This aircraft also has no object id. Its place in the spawn queue is what tells it apart from
  // one whose creation was sent and never answered.
  liveSpawnQueue.push_back(gf_liveSpawnRequest(queued));

  // The limit is exact: an age of one tick less than kCreationTimeoutTicks keeps the aircraft, and
  // an age equal to it drops it.
  engineTick.store(1000 + kCreationTimeoutTicks - 1);
  gf_processSimMessages();
  EXPECT_FALSE(sent.dropped);
  engineTick.store(1000 + kCreationTimeoutTicks);
  gf_processSimMessages();
  EXPECT_TRUE(sent.dropped);
  EXPECT_FALSE(created.dropped) << "its object exists: only its configuration is pending";
  EXPECT_FALSE(queued.dropped) << "still waiting its turn: the simulator was never asked";
  EXPECT_EQ(liveSpawnQueue.size(), 1U);
  {
    std::lock_guard lock(simConnectLock);
    // The entry is kept and only marked as withdrawn. If it were deleted, an object that arrives
    // late could no longer be recognised as unwanted.
    ASSERT_EQ(pendingCreations.size(), 1U);
    EXPECT_TRUE(pendingCreations[0].withdrawn) << "its object is removed should it still appear";
  }
  EXPECT_FALSE(gf_isRefusedTitle(kLufthansaA320)) << "not counted as a refused livery";
}

}  // namespace
}  // namespace tlx::test
