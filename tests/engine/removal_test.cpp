// Removal of aircraft by state, the spawn queues and the client events.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "airports/stand_list.h"
#include "core/random.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/client_events.h"
#include "engine/removal.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx::test {
namespace {

using RemovalTest = EngineTickTest;

// Checks how an aircraft is taken out of the simulator from its various states, and which events
// the throttle, flaps, spoiler, gear and light calls send. Each test builds an aircraft by hand,
// passes it to the engine and reads the outcome from the aircraft's flags and from shared globals:
// the spawn queues, removalQueue, the stand list and clientEventList. Depending on the state, a
// removal ends as a flag, as a request taken back from a spawn queue, or as an object id in
// removalQueue.
SpawnRequest lf_request(std::string callsign) {
  SpawnRequest request;
  request.callsign = std::move(callsign);
  return request;
}

// The fixed callsign KLM1 is what the spawn queues are searched for, so the queue test puts in
// requests of that name. Object id 0 stands for an aircraft without a simulator object.
SimAircraft lf_aircraft(int32_t hexid, SimState state, int32_t objectId, AircraftCategory category = AircraftCategory::Large) {
  SimAircraft aircraft;
  aircraft.hexid = hexid;
  aircraft.callsign = "KLM1";
  aircraft.state = state;
  aircraft.objectId = objectId;
  aircraft.category = category;
  return aircraft;
}

// Swaps the list out under simConnectLock, which leaves clientEventList empty, so a later call
// returns just the events sent since this one.
std::vector<ClientEvent> lf_takeEvents() {
  std::lock_guard lock(simConnectLock);
  std::vector<ClientEvent> events;
  events.swap(clientEventList);
  return events;
}

TEST_F(RemovalTest, BufferAircraftIsOnlyDropped) {
  SimAircraft aircraft = lf_aircraft(20001, SimState::BUFFER, 0);
  removeAircraftFromSim(&aircraft);
  EXPECT_TRUE(aircraft.dropped);
  EXPECT_EQ(aircraft.state, SimState::BUFFER);
  EXPECT_TRUE(removalQueue.empty());
}

TEST_F(RemovalTest, QueuedCreationIsTakenBackFromEitherQueue) {
  for (SpawnQueue* queue : {&liveSpawnQueue, &staticSpawnQueue}) {
    // KLM1 stands twice among the four requests: both must go, while A1 and B2 keep their order.
    SCOPED_TRACE(queue == &liveSpawnQueue ? "live" : "static");
    *queue = {lf_request("A1"), lf_request("KLM1"), lf_request("B2"), lf_request("KLM1")};
    SimAircraft aircraft = lf_aircraft(20001, SimState::ADDING2SIM, 0);
    removeAircraftFromSim(&aircraft);
    EXPECT_TRUE(aircraft.unqueued);
    EXPECT_FALSE(aircraft.removeWhenCreated);
    ASSERT_EQ(queue->size(), 2U);
    EXPECT_EQ((*queue)[0].callsign, "A1");
    EXPECT_EQ((*queue)[1].callsign, "B2");
    queue->clear();
  }
}

// With no KLM1 request left in a queue the creation can't be called back, so the aircraft is
// marked and its removal waits for the object. The mark then blocks a further call, even with the
// aircraft ACTIVE as object 7.
TEST_F(RemovalTest, CreationWithTheLinkIsRemovedWhenCreated) {
  SimAircraft aircraft = lf_aircraft(20001, SimState::ADDING2SIM, 0);
  removeAircraftFromSim(&aircraft);
  EXPECT_TRUE(aircraft.removeWhenCreated);
  EXPECT_FALSE(aircraft.unqueued);
  aircraft.state = SimState::ACTIVE;
  aircraft.objectId = 7;
  removeAircraftFromSim(&aircraft);
  EXPECT_EQ(aircraft.state, SimState::ACTIVE) << "nothing more once removeWhenCreated is set";
  EXPECT_TRUE(removalQueue.empty());
}

TEST_F(RemovalTest, CreatedAircraftIsQueuedForRemovalInEveryLaterState) {
  for (const SimState state : {SimState::ACTIVE, SimState::LIVERYRESPAWN, SimState::REMOVINGFROMSIM}) {
    SCOPED_TRACE(gf_simStateName(state));
    // The queue is shared by the rounds; ids left from the one before would spoil the exact {7, 7}
    // below.
    removalQueue.clear();
    SimAircraft aircraft = lf_aircraft(20001, state, 7);
    removeAircraftFromSim(&aircraft);
    EXPECT_EQ(aircraft.state, SimState::REMOVINGFROMSIM);
    removeAircraftFromSim(&aircraft);
    EXPECT_EQ(removalQueue, (std::deque<int32_t>{7, 7})) << "a second call queues the id again";
  }
}

TEST_F(RemovalTest, LiveRemovalFreesItsStandAndTheSelection) {
  gf_clearStands();
  for (int32_t number = 1; number <= 2; ++number) {
    Stand stand = makeStand("S" + std::to_string(number), {}, 52, 4, 0, 30, true, true, true);
    stand.number = number;
    stand.occupied = true;
    gf_appendStand(stand);
  }
  // Both aircraft carry object id 7, so the id can't explain why just one of them clears the
  // selection. Besides the stand, what sets them apart is the hexid: 5 for the static, 20001 for
  // the live one.
  selectedObjectId = 7;
  SimAircraft staticAircraft = lf_aircraft(5, SimState::ACTIVE, 7);
  staticAircraft.standNumber = 1;
  removeAircraftFromSim(&staticAircraft);
  EXPECT_TRUE(gf_standList()[0].occupied) << "a static keeps its stand";
  EXPECT_EQ(selectedObjectId, 7);
  SimAircraft live = lf_aircraft(20001, SimState::ACTIVE, 7);
  live.standNumber = 2;
  removeAircraftFromSim(&live);
  EXPECT_FALSE(gf_standList()[1].occupied);
  EXPECT_EQ(selectedObjectId, 0);
  gf_clearStands();
}

// The state moves on to REMOVINGFROMSIM although no id reaches the queue; the log line is the
// trace that remains.
TEST_F(RemovalTest, ObjectIdZeroIsLoggedAndNotQueued) {
  const LogCapture log;
  SimAircraft aircraft = lf_aircraft(20001, SimState::ACTIVE, 0);
  removeAircraftFromSim(&aircraft);
  EXPECT_EQ(aircraft.state, SimState::REMOVINGFROMSIM);
  EXPECT_TRUE(removalQueue.empty());
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0].rfind("==> removeAircraftFromSim removing act ", 0), 0U) << lines[0];
  EXPECT_NE(lines[0].find(", with objectid=0 ?"), std::string::npos);
}

// The first request has an empty callsign too, so a plain comparison would delete it; the empty
// name has to be refused beforehand.
TEST_F(RemovalTest, DropFromSpawnQueueNeedsACallsign) {
  SpawnQueue queue{lf_request(""), lf_request("A1")};
  EXPECT_FALSE(gf_dropFromSpawnQueue(&queue, ""));
  EXPECT_EQ(queue.size(), 2U);
  EXPECT_FALSE(gf_dropFromSpawnQueue(&queue, "B2"));
  EXPECT_TRUE(gf_dropFromSpawnQueue(&queue, "A1"));
  EXPECT_EQ(queue.size(), 1U);
}

TEST_F(RemovalTest, ThrottleAndFlapsSendEachStepOnce) {
  SimAircraft aircraft = lf_aircraft(20001, SimState::ACTIVE, 7);
  // A step equal to throttleIndex sends nothing, so ten steps leave six events. Steps 1 to 4 send
  // 4914, 8191, 11468 and 16383, and the closing 5, 5, 0 add a single 0 between them.
  for (const int32_t step : {0, 0, 1, 2, 3, 4, 4, 5, 5, 0}) gf_setThrottle(&aircraft, step);
  EXPECT_EQ(lf_takeEvents(), (std::vector<ClientEvent>{{7, THROTTLE_SET, 0},
                                                      {7, THROTTLE_SET, 4914},
                                                      {7, THROTTLE_SET, 8191},
                                                      {7, THROTTLE_SET, 11468},
                                                      {7, THROTTLE_SET, 16383},
                                                      {7, THROTTLE_SET, 0}}));
  EXPECT_EQ(aircraft.throttleIndex, 0);
  // Step 4 differs from the throttle's: after 3 it sends 0, not 16383. The opening 4 and 0 give
  // one event between them and the repeated 1 gives none, so seven steps leave five events.
  for (const int32_t step : {4, 0, 1, 1, 2, 3, 4}) gf_setFlaps(&aircraft, step);
  EXPECT_EQ(lf_takeEvents(), (std::vector<ClientEvent>{{7, FLAPS_SET, 0},
                                                      {7, FLAPS_SET, 3072},
                                                      {7, FLAPS_SET, 10240},
                                                      {7, FLAPS_SET, 16383},
                                                      {7, FLAPS_SET, 0}}));
  gf_setSpoilers(aircraft, true);
  gf_setSpoilers(aircraft, false);
  gf_setGear(aircraft, true);
  gf_setGear(aircraft, false);
  EXPECT_EQ(lf_takeEvents(), (std::vector<ClientEvent>{{7, SPOILERS_SET, 16383},
                                                      {7, SPOILERS_SET, 0},
                                                      {7, GEAR_SET, 1},
                                                      {7, GEAR_SET, 0}}));
}

// The bad index is stored although no event goes out, so flapsIndex is not proof of what the
// simulator was last sent.
TEST_F(RemovalTest, InvalidFlapsStepIsLoggedAndRemembered) {
  const LogCapture log;
  SimAircraft aircraft = lf_aircraft(20001, SimState::ACTIVE, 7);
  gf_setFlaps(&aircraft, 5);
  EXPECT_EQ(aircraft.flapsIndex, 5);
  EXPECT_TRUE(lf_takeEvents().empty());
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"==> gf_setFlaps: invalid flaps index"}));
}

// flapsIndex must still be 4, not the requested 1: for a rotorcraft the step is not even stored.
TEST_F(RemovalTest, RotorcraftGetsThrottleOnly) {
  SimAircraft aircraft = lf_aircraft(20001, SimState::ACTIVE, 7, AircraftCategory::Rotorcraft);
  gf_setFlaps(&aircraft, 1);
  gf_setSpoilers(aircraft, true);
  gf_setGear(aircraft, false);
  gf_setThrottle(&aircraft, 2);
  EXPECT_EQ(aircraft.flapsIndex, 4);
  EXPECT_EQ(lf_takeEvents(), (std::vector<ClientEvent>{{7, THROTTLE_SET, 8191}}));
}

// The order of the events is checked along with their values. standCargo keeps the cabin dark;
// without it the value is drawn at random and this exact list could fail.
TEST_F(RemovalTest, ParkedConfiguration) {
  SimAircraft aircraft = lf_aircraft(5, SimState::ACTIVE, 7);
  aircraft.standCargo = true;
  NAV_LIGHTS_WHILE_PARKED.current.store(true);
  setParkedConfiguration(&aircraft);
  EXPECT_EQ(lf_takeEvents(), (std::vector<ClientEvent>{{7, THROTTLE_SET, 0},
                                                      {7, FLAPS_SET, 0},
                                                      {7, ENGINE_AUTO_SHUTDOWN, 0},
                                                      {7, NAV_LIGHTS_SET, 1},
                                                      {7, BEACON_LIGHTS_SET, 0},
                                                      {7, LANDING_LIGHTS_SET, 0},
                                                      {7, TAXI_LIGHTS_SET, 0},
                                                      {7, STROBES_SET, 0},
                                                      {7, LOGO_LIGHTS_SET, 1},
                                                      {7, CABIN_LIGHTS_SET, 0}}));
}

TEST_F(RemovalTest, CabinLightsStayDarkAboutOneInTenAtPassengerStands) {
  gf_seedThreadRandom(7);
  NAV_LIGHTS_WHILE_PARKED.current.store(false);
  int dark = 0;
  constexpr int kAircraft = 1000;
  for (int i = 0; i < kAircraft; ++i) {
    SimAircraft aircraft = lf_aircraft(5, SimState::ACTIVE, 7);
    setParkedConfiguration(&aircraft);
    const std::vector<ClientEvent> events = lf_takeEvents();
    ASSERT_EQ(events.back().eventId, CABIN_LIGHTS_SET);
    if (events.back().value == 0) ++dark;
  }
  // One in ten of 1000 gives 100 on average, with a standard deviation of about 9.5 (the root of
  // 1000 × 0.1 × 0.9), so 60 and 140 lie some four deviations out.
  EXPECT_GT(dark, 60);
  EXPECT_LT(dark, 140);
}

}  // namespace
}  // namespace tlx::test
