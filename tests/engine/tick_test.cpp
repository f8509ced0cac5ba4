// The engine tick: pacing of removals and creations, the update loop's compaction, the pose
// hand-over on a free and a busy lock, the AddingStack and the window's requests.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/client_events.h"
#include "engine/intake.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_call.h"

namespace tlx::test {
namespace {

using TickTest = EngineTickTest;

// Sets only what the pacing test compares; the other fields keep their defaults.
SpawnRequest lf_request(std::string callsign, int32_t hexid) {
  SpawnRequest request;
  request.callsign = std::move(callsign);
  request.hexid = hexid;
  return request;
}

// creationList is shared with the link, so it is read under simConnectLock. The lock is released
// on return, which matters because the tick takes the same lock: a test must not hold it while
// calling runTicks.
std::vector<int32_t> lf_createdHexids() {
  std::lock_guard lock(simConnectLock);
  std::vector<int32_t> hexids;
  for (const SpawnRequest& request : creationList) hexids.push_back(request.hexid);
  return hexids;
}

// The copy is made before the guard releases the lock, so callers compare a stable snapshot.
std::vector<int32_t> lf_removed() {
  std::lock_guard lock(simConnectLock);
  return removalList;
}

// Creates the aircraft through the normal intake and then forces it to ACTIVE. The hexid must not
// be in the list yet, because back() is taken to be the new entry. An objectId of 0 stands for an
// aircraft without a simulator object.
LiveAircraft& lf_addActive(int32_t hexid, int32_t objectId) {
  dispatchTrafficRecord(makeRecord(hexid, "C" + std::to_string(hexid), "A320", 100));
  LiveAircraft& aircraft = liveAircraftList.back();
  aircraft.state = SimState::ACTIVE;
  aircraft.objectId = objectId;
  aircraft.samples.front().time = 1000000;  // not due: the pose is the test's
  return aircraft;
}

TEST_F(TickTest, PacesOneRemovalPer10TicksAndOneCreationPer50LiveFirst) {
  // From 0, removals fall on ticks 0, 10 and 20 and creations on 0, 50 and 100, so the first tick
  // does both.
  engineTick.store(0);
  removalQueue = {501, 502, 503};
  liveSpawnQueue = {lf_request("L1", 20001), lf_request("L2", 20002)};
  staticSpawnQueue = {lf_request("S1*", 1), lf_request("S2*", 2)};
  runTicks(1);
  EXPECT_EQ(lf_removed(), (std::vector<int32_t>{501}));
  EXPECT_EQ(lf_createdHexids(), (std::vector<int32_t>{20001}));
  // These are ticks 1 to 10; only tick 10 removes.
  runTicks(10);
  EXPECT_EQ(lf_removed(), (std::vector<int32_t>{501, 502}));
  // Ticks 11 to 49 contain one removal, at tick 20, which empties the queue.
  runTicks(39);
  EXPECT_EQ(lf_removed(), (std::vector<int32_t>{501, 502, 503}));
  EXPECT_EQ(lf_createdHexids(), (std::vector<int32_t>{20001})) << "ticks 1 to 49 create nothing";
  // This is tick 50. The second live request goes ahead of the statics although they were waiting
  // too.
  runTicks(1);
  EXPECT_EQ(lf_createdHexids(), (std::vector<int32_t>{20001, 20002}));
  // Ticks 51 to 100: with no live request left, tick 100 takes the first static. In total 1 + 10 +
  // 39 + 1 + 50 = 101 ticks have run.
  runTicks(50);
  EXPECT_EQ(lf_createdHexids(), (std::vector<int32_t>{20001, 20002, 1})) << "a static once no live waits";
  EXPECT_EQ(engineTick.load(), 101);
}

TEST_F(TickTest, UpdateLoopErasesDroppedAndUnqueuedKeepingOrder) {
  for (int32_t hexid = 20001; hexid <= 20005; ++hexid) {
    dispatchTrafficRecord(makeRecord(hexid, "", "A320", 100));
    liveAircraftList.back().samples.front().time = 1000000;  // their birth waits
  }
  // Indices 1 and 3 are 20002 and 20004. Either flag alone is enough to erase an aircraft, and the
  // remaining ones must close up without changing places.
  liveAircraftList[1].dropped = true;
  liveAircraftList[3].unqueued = true;
  updateAllLive();
  std::vector<int32_t> hexids;
  for (const LiveAircraft& aircraft : liveAircraftList) hexids.push_back(aircraft.hexid);
  EXPECT_EQ(hexids, (std::vector<int32_t>{20001, 20003, 20005}));
}

TEST_F(TickTest, ActivePosesAreHandedOverOnAFreeLock) {
  lf_addActive(20001, 7);
  lf_addActive(20002, 0);  // no object yet: no pose
  // This one never becomes ACTIVE, so it has no pose to send either. Of the three aircraft only
  // the first qualifies.
  dispatchTrafficRecord(makeRecord(20003, "", "A320", 100));
  runTicks(1);
  std::lock_guard lock(simConnectLock);
  ASSERT_EQ(poseSendList->size(), 1U);
  EXPECT_EQ((*poseSendList)[0].objectId, 7);
  // The tick collects poses in the fill list and hands them over under the lock. The fill list
  // must be empty afterwards, or old poses would be sent again.
  EXPECT_TRUE(poseFillList->empty());
}

// A thread holding simConnectLock until released.
HeldThread lf_lockHolder() {
  // The guard lives in the thread's function and hold() blocks inside it, so the lock is kept
  // until the release. It has to be another thread, since the test's own thread runs the tick that
  // must find the lock taken.
  return HeldThread([](const std::function<void()>& hold) {
    std::lock_guard lock(simConnectLock);
    hold();
  });
}

TEST_F(TickTest, BusyLockDropsPosesAtOrBelow50Fps) {
  lf_addActive(20001, 7);
  runTicks(1);  // the send list now holds one pose
  // 50 is included because it still belongs to the dropping side; waiting begins only above it.
  for (const float fps : {40.0F, 50.0F}) {
    SCOPED_TRACE(fps);
    frameRate.store(fps);
    {
      // The inner block ends the holder before the test takes the same lock below; otherwise the
      // test would wait for itself.
      HeldThread holder = lf_lockHolder();
      // The frame rate doubles as a recognisable latitude, so this tick's pose can be told from
      // the one sent earlier.
      liveAircraftList[0].pose.latitude = fps;
      runTicks(1);
    }
    std::lock_guard lock(simConnectLock);
    EXPECT_NE((*poseSendList)[0].pose.latitude, fps) << "this tick's pose never reaches the link";
    EXPECT_TRUE(poseFillList->empty()) << "the next tick starts a fresh fill list";
  }
}

TEST_F(TickTest, BusyLockAbove50FpsWaitsAndHandsOver) {
  lf_addActive(20001, 7);
  frameRate.store(60);
  HeldThread holder = lf_lockHolder();
  // Written before the tick's thread starts, so the two threads do not touch the pose at the same
  // time.
  liveAircraftList[0].pose.latitude = 60;
  // The second function releases the holder. If the assertion below ended the test early, a tick
  // still waiting for the lock could not finish without it.
  const ThreadCall tick([] { runTicks(1); }, [&holder] { holder.release(); });
  ASSERT_FALSE(tick.returnedWithin(kStillWaitingAfter)) << "the tick went on without the lock";
  holder.release();  // while the tick waits for the lock
  ASSERT_TRUE(tick.returnedWithin(kReturnsWithin));
  // Taken only after the tick has returned, so the hand-over is complete when the list is read.
  std::lock_guard lock(simConnectLock);
  ASSERT_EQ(poseSendList->size(), 1U);
  EXPECT_EQ((*poseSendList)[0].pose.latitude, 60);
}

TEST_F(TickTest, AddingStackGivesOneCreationOrderPerTickLastFirst) {
  const LogCapture log;
  LiveAircraft& first = lf_addActive(20001, 0);
  // With state ADDING2SIM and no object id, the aircraft is one whose creation is still
  // outstanding.
  first.state = SimState::ADDING2SIM;
  first.pose = {52.0, 4.0, -0.1, 0.2, 3.0, 3000, 0, 250};
  first.liveryTitle = "Livery A";
  dispatchTrafficRecord(makeRecord(20002, "", "B738", 100));
  liveAircraftList.back().samples.front().time = 1000000;  // its birth waits
  // Worked off from the back, one entry per tick: 30000 is unknown, 20002 has no callsign, 20001
  // is complete. An entry that yields no request still uses up its tick.
  addingStack = {20001, 20002, 30000};
  runTicks(1);
  EXPECT_TRUE(liveSpawnQueue.empty()) << "a hexid no longer known is dropped";
  runTicks(1);
  EXPECT_TRUE(liveSpawnQueue.empty()) << "no callsign, no creation";
  runTicks(1);
  ASSERT_EQ(liveSpawnQueue.size(), 1U);
  const SpawnRequest& request = liveSpawnQueue.front();
  EXPECT_EQ(request.hexid, 20001);
  EXPECT_EQ(request.callsign, "C20001");
  EXPECT_EQ(request.liveryTitle, "Livery A");
  EXPECT_DOUBLE_EQ(request.position.latitudeDeg, 52.0);
  EXPECT_DOUBLE_EQ(request.position.altitudeFt, 3000);
  // The pose holds angles in radians and the request wants degrees: -0.1 is about -5.73, 0.2 about
  // 11.46 and 3.0 about 171.89. Latitude and altitude pass through unchanged.
  EXPECT_DOUBLE_EQ(request.position.pitchDeg, -0.1 * 57.29577951308232);
  EXPECT_DOUBLE_EQ(request.position.bankDeg, 0.2 * 57.29577951308232);
  EXPECT_DOUBLE_EQ(request.position.headingDeg, 3.0 * 57.29577951308232);
  EXPECT_FALSE(request.position.onGround);
  EXPECT_EQ(request.position.airspeedKt, 0U);
  const auto lines = log.lines();
  // Three ticks leave one log line, that of the request actually made; the two dropped entries are
  // silent here.
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_NE(lines[0].find("lf_handleAddingStack "), std::string::npos);
  EXPECT_NE(lines[0].find(" objectid = 0?"), std::string::npos);
}

TEST_F(TickTest, NavLightsRequestReachesParkedAndStaticAircraftOnly) {
  LiveAircraft& parked = lf_addActive(20001, 7);
  // Of the live aircraft only the PARKED one may get the event; the taxiing one has an object as
  // well but must be left alone.
  parked.phase = MovementPhase::PARKED;
  lf_addActive(20002, 8).phase = MovementPhase::TAXI;
  SimAircraft statics;
  statics.state = SimState::ACTIVE;
  statics.objectId = 9;
  staticAircraftList.push_back(statics);
  // push_back has stored a copy, so the same variable can be changed for a second static. This one
  // is still being created and must be skipped, even though it has an object id.
  statics.state = SimState::ADDING2SIM;
  statics.objectId = 10;
  staticAircraftList.push_back(statics);
  NAV_LIGHTS_WHILE_PARKED.current.store(false);
  navLightsRequest.store(true);
  runTicks(1);
  // The request is used up by one tick, so the event is not sent again on the next.
  EXPECT_FALSE(navLightsRequest.load());
  std::lock_guard lock(simConnectLock);
  // Each event carries the object id, the event and the value, here 0 because the setting is off.
  // The order is part of the check: statics first, then live aircraft.
  EXPECT_EQ(clientEventList, (std::vector<ClientEvent>{{9, NAV_LIGHTS_SET, 0}, {7, NAV_LIGHTS_SET, 0}}));
}

}  // namespace
}  // namespace tlx::test
