// The motion as the engine runs it: the requests of the motion code carried out, and a
// report that becomes a created aircraft through the tick's steps.
#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <vector>

#include "engine/initial_attitude.h"
#include "engine/intake.h"
#include "engine/live_update.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "tests/engine/birth_fixture.h"

namespace tlx::test {
namespace {

using LiveUpdateTest = BirthTest;

// One request set goes through a single gf_carryOutRequests call, which pins both the order of the
// client events and the effects beside them: the remembered throttle step, the hexid noted for the
// duplicate check and the pose entry. A second call then checks removal alone.
TEST_F(LiveUpdateTest, RequestsAreCarriedOutInTheirOrder) {
  LiveAircraft& aircraft = addActive(20001, "DLH4", 77);
  MotionRequests requests;
  requests.controls = {{AircraftRequestKind::Throttle, 2, 0},
                       {AircraftRequestKind::Lights, kNavLight | kStrobeLight, 0},
                       {AircraftRequestKind::CabinLights, 1, 0},
                       {AircraftRequestKind::Gear, 0, 0},
                       {AircraftRequestKind::StandUse, 0, 4}};
  requests.duplicateCheck = true;
  requests.sendPose = true;
  gf_carryOutRequests(&aircraft, requests);
  const std::vector<ClientEvent> events = takeClientEvents();
  std::vector<ClientEventId> ids;
  std::vector<int32_t> values;
  for (const ClientEvent& event : events) {
    ids.push_back(event.eventId);
    values.push_back(event.value);
    EXPECT_EQ(event.objectId, 77);
  }
  // One request can become several events. Throttle gives one, Lights a fixed run of six whatever
  // its mask, CabinLights two and Gear one, ten in all; StandUse adds none.
  EXPECT_EQ(ids, (std::vector<ClientEventId>{THROTTLE_SET, NAV_LIGHTS_SET, BEACON_LIGHTS_SET, LANDING_LIGHTS_SET,
                                              TAXI_LIGHTS_SET, STROBES_SET, LOGO_LIGHTS_SET, CABIN_LIGHTS_SET,
                                              CABIN_LIGHTS_SET, GEAR_SET}));
  // Indexes 1 to 7 are the six light events and the first of the two cabin events. The mask holds
  // nav and strobe, so those two carry 1 and the other four 0; the first cabin event carries 0
  // although the request asks for 1.
  EXPECT_EQ(std::vector<int32_t>(values.begin() + 1, values.begin() + 8), (std::vector<int32_t>{1, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(aircraft.throttleIndex, 2);
  EXPECT_EQ(duplicateCheckHexids, (std::vector<int32_t>{20001}));
  ASSERT_EQ(poseFillList->size(), 1U);
  EXPECT_EQ((*poseFillList)[0].objectId, 77);
  EXPECT_EQ(aircraft.state, SimState::ACTIVE);

  requests = {};
  requests.removeAircraft = true;
  gf_carryOutRequests(&aircraft, requests);
  EXPECT_EQ(aircraft.state, SimState::REMOVINGFROMSIM);
  // The removal queue takes the object id 77, not the hexid 20001.
  EXPECT_EQ(removalQueue, (std::deque<int32_t>{77}));
}

TEST_F(LiveUpdateTest, NoEventsWithoutAnObjectAndNoPoseThatIsNotFinite) {
  LiveAircraft& unborn = addBuffer(20001, "DLH4");
  MotionRequests requests;
  requests.controls = {{AircraftRequestKind::Throttle, 2, 0}, {AircraftRequestKind::Spoilers, 1, 0}};
  requests.sendPose = true;
  gf_carryOutRequests(&unborn, requests);
  EXPECT_TRUE(takeClientEvents().empty()) << "object 0 would be the user's aircraft";
  EXPECT_TRUE(poseFillList->empty());

  LiveAircraft& broken = addActive(20002, "DLH5", 78);
  // One field that is not finite is enough to withhold the pose, and it also puts the aircraft
  // into removal although removeAircraft was not requested.
  broken.pose.latitude = std::numeric_limits<double>::quiet_NaN();
  requests = {};
  requests.sendPose = true;
  gf_carryOutRequests(&broken, requests);
  EXPECT_TRUE(poseFillList->empty());
  EXPECT_EQ(broken.state, SimState::REMOVINGFROMSIM);
}

TEST_F(LiveUpdateTest, AReportBecomesACreationOrderThroughTheTick) {
  LiveTrafficRecord first = makeRecord(20001, "DLH4", "A320", 100);
  first.sample.time = 300;
  dispatchTrafficRecord(first);
  LiveTrafficRecord second = makeRecord(20001, "DLH4", "A320", 106);
  second.sample.lat += 0.01;
  second.sample.time = 900;
  dispatchTrafficRecord(second);
  ASSERT_EQ(liveAircraftList.size(), 1U);
  ASSERT_EQ(liveAircraftList[0].samples.size(), 2U);

  // The first sample is due at tick 300. Tick 199 is 101 ticks ahead of it and leaves the aircraft
  // in BUFFER; tick 200 is 100 ahead and starts the creation.
  engineTick.store(199);
  runTicks(1);
  EXPECT_EQ(liveAircraftList[0].state, SimState::BUFFER) << "101 ticks before its first sample";
  runTicks(1);
  EXPECT_EQ(liveAircraftList[0].state, SimState::ADDING2SIM);
  ASSERT_EQ(liveSpawnQueue.size(), 1U) << "the AddingStack entry of the same tick";
  EXPECT_EQ(liveSpawnQueue.front().liveryTitle, kLufthansaA320);
  EXPECT_DOUBLE_EQ(liveSpawnQueue.front().position.latitudeDeg, 52.3);
  runTicks(50);  // up to the creation slot of tick 250
  // creationList is read under simConnectLock, taken only after the last runTicks so that it is
  // not held while the tick's steps run.
  std::lock_guard lock(simConnectLock);
  ASSERT_EQ(creationList.size(), 1U);
  EXPECT_EQ(creationList[0].hexid, 20001);
}

}  // namespace
}  // namespace tlx::test
