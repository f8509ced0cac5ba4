// The outgoing lists and the frame handler against the stepped emulated simulator: what a
// frame sends and in which order, the busy lock, the error flag, and the pose hand-over.
#include "simlink/sim_queues.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "simlink/sim_connection.h"
#include "simlink/sim_user.h"
#include "tests/simlink/sim_link_fixture.h"

namespace tlx {
namespace {

// Holds simConnectLock on a thread of its own, as another thread would, from its
// construction until its destruction.
class LockHolder {
 public:
  // The constructor returns only after the thread has set taken_, so the lock is surely held by
  // the time the test goes on.
  LockHolder()
      : thread_([this] {
          std::lock_guard lock(simConnectLock);
          taken_.set_value();
          release_.get_future().wait();
        }) {
    taken_.get_future().wait();
  }
  // Lets the thread run off the end of its lambda, where the lock_guard unlocks. The join makes
  // sure that this has happened, so simConnectLock is free again on the first line after the
  // holder's scope.
  ~LockHolder() {
    release_.set_value();
    thread_.join();
  }
  // The running thread holds a pointer to this object, so it must not be copied or moved while the
  // thread lives.
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  // Both promises must stay declared before thread_: members are built in this order, and the
  // thread uses the promises as soon as it starts.
  std::promise<void> taken_;
  std::promise<void> release_;
  std::thread thread_;
};

// Only the latitude varies, so the tests use it as a tag to tell one pose from another.
AiPositionData gf_poseAt(double latitude) { return {latitude, 4.77, -0.05, 0.1, 1.5, 3000, 5, 250}; }

// The default title is the one listed in the link scenario, so the emulated simulator accepts the
// creation.
SpawnRequest gf_spawn(std::string callsign, int32_t hexid, std::string title = test::knownTitle) {
  return {test::gf_nearUser(), std::move(callsign), std::move(title), hexid};
}

// Starts each test with an open link and a known user object. The helpers queue work, take a mark
// in the emulator's call log, step a frame and compare the calls made since.
class SimFrame : public test::DispatchedLinkTest {
 protected:
  void SetUp() override {
    DispatchedLinkTest::SetUp();
    connectWithUser();
    user = userObjectId.load();
  }

  // The new object is announced but not yet recognised, because no test here asks for the aircraft
  // in range. Its entry therefore stays in pendingCreations, and tests that look at that list have
  // to count it.
  uint32_t createdObject(std::string callsign, int32_t hexid) {
    return createdAndAnnounced(gf_spawn(std::move(callsign), hexid));
  }

  // Needs simConnectLock to be free: the fixture leaves frameRate at 0, and at a low rate a busy
  // lock makes the hand-over fail. A failed ASSERT ends only this helper, not the calling test.
  static void handOver(const std::vector<PositionUpdate>& poses) {
    *poseFillList = poses;
    ASSERT_TRUE(gf_handOverPoses());
  }

  // An index into the emulator's call log. Taken after the set-up, it keeps the calls that opened
  // the link and created the first aircraft out of the comparison.
  static size_t mark() { return gf_emuCallLog().size(); }
  // The calls made since the mark, the dispatch calls left out.
  static std::vector<std::string> callsSince(size_t mark) {
    std::vector<std::string> calls;
    const auto all = gf_emuCallLog();
    for (size_t i = mark; i < all.size(); ++i)
      if (all[i].call != "dispatch") calls.push_back(all[i].call);
    return calls;
  }

  // Returns a copy, so that the caller can compare it, or step a frame, without holding the lock.
  static std::vector<PendingCreation> pending() {
    std::lock_guard lock(simConnectLock);
    return pendingCreations;
  }

  // One of each kind: a pose, a flaps and a nav lights event, a creation, a removal.
  void queueOneOfEach(uint32_t objectId) {
    const auto id = static_cast<int32_t>(objectId);
    handOver({{gf_poseAt(52.32), id}});
    gf_queueClientEvent({id, FLAPS_SET, 3072});
    gf_queueNavLights(id, 1);
    gf_queueSpawnRequest(gf_spawn("DLH2", 20002));
    gf_queueRemoval(id);
  }
  // The flaps event is sent between two releases of control, the nav lights event without any.
  // lastSentPacketId follows the creation because the pending entry is recorded under that call's
  // packet id.
  const std::vector<std::string> oneOfEachCalls{
      "setObjectData",       "releaseAiControl", "transmitClientEvent", "releaseAiControl",
      "transmitClientEvent", "createAiAircraft", "lastSentPacketId",    "removeAiObject"};

  uint32_t user = 0;
};

TEST_F(SimFrame, SendsPosesThenClientEventsThenCreationsThenRemovals) {
  const uint32_t aircraft = createdObject("DLH1", 20001);
  queueOneOfEach(aircraft);
  const size_t before = mark();
  stepAndDispatch();
  EXPECT_EQ(callsSince(before), oneOfEachCalls);

  const auto object = gf_emuObject(aircraft);
  ASSERT_TRUE(object);
  ASSERT_EQ(object->poseHistory.size(), 1U);
  EXPECT_DOUBLE_EQ(object->poseHistory[0].latitudeDeg, 52.32);
  EXPECT_EQ(object->lastEventValues.at("FLAPS_SET"), 3072);
  EXPECT_EQ(object->lastEventValues.at("NAV_LIGHTS_SET"), 1);
  EXPECT_TRUE(object->removing);

  // The search starts at the mark because the log already holds an earlier createAiAircraft call,
  // the one for DLH1.
  const auto calls = gf_emuCallLog();
  const auto create = std::find_if(calls.begin() + static_cast<long>(before), calls.end(),
                                   [](const EmuCallRecord& c) { return c.call == "createAiAircraft"; });
  ASSERT_NE(create, calls.end());
  const auto created = pending();
  // DLH1 from the start of the test, still unrecognised, and DLH2 from this frame.
  ASSERT_EQ(created.size(), 2U);
  EXPECT_EQ(created.back(), (PendingCreation{static_cast<int32_t>(create->packetId), 20002, "DLH2"}))
      << "recorded with the packet id of its call";

  SCOPED_TRACE("sent once: the next frame sends nothing");
  const size_t after = mark();
  stepAndDispatch();
  EXPECT_TRUE(callsSince(after).empty());
}

TEST_F(SimFrame, BusyLockSkipsTheFrameAndTheNextFrameSendsAll) {
  const uint32_t aircraft = createdObject("DLH1", 20001);
  queueOneOfEach(aircraft);
  const size_t before = mark();
  const int32_t framesBefore = frameCounter;
  {
    // Stepping under the held lock also shows that the frame handler doesn't wait for it: the
    // holder lets go only at the end of this scope, so a waiting handler would hang the test.
    LockHolder busy;
    stepAndDispatch();
    EXPECT_TRUE(callsSince(before).empty());
  }
  // The counter runs from 0 to 29 and wraps: a frame after 29 gives (29 + 1) % 30 = 0.
  EXPECT_EQ(frameCounter, (framesBefore + 1) % 30) << "the frame still counts";
  stepAndDispatch();
  // Counted from the mark before both frames, so the full sequence appears exactly once across the
  // skipped frame and this one.
  EXPECT_EQ(callsSince(before), oneOfEachCalls);
}

TEST_F(SimFrame, ErrorFlagEmptiesTheListsUnsentUntilTheNextRunReserves) {
  const uint32_t aircraft = createdObject("DLH1", 20001);
  const auto pendingBefore = pending();
  queueOneOfEach(aircraft);
  // Set after queueing, so the frame finds full lists and has to discard them.
  runState.simConnectError.store(true);
  const size_t before = mark();
  stepAndDispatch();
  EXPECT_TRUE(callsSince(before).empty());
  {
    std::lock_guard lock(simConnectLock);
    EXPECT_TRUE(poseSendList->empty());
    EXPECT_TRUE(clientEventList.empty());
    EXPECT_TRUE(creationList.empty());
    EXPECT_TRUE(removalList.empty());
  }
  EXPECT_EQ(pending(), pendingBefore) << "no pending creation for a dropped one";
  EXPECT_FALSE(gf_emuObject(aircraft)->removing);

  // Besides making room, the reserve clears the error flag; from then on queued work is sent
  // again, as the removal below shows.
  gf_reserveSimConnectQueues();
  EXPECT_FALSE(runState.simConnectError);
  gf_queueRemoval(static_cast<int32_t>(aircraft));
  stepAndDispatch();
  EXPECT_TRUE(gf_emuObject(aircraft)->removing);
}

TEST_F(SimFrame, NoPoseEverGoesToTheUsersObjectOrBelow) {
  const uint32_t aircraft = createdObject("DLH1", 20001);
  // The filter works on the order of ids: 0 and the user's own id are dropped, and only the
  // greater id of the created aircraft gets through. Three poses in, one setObjectData out.
  handOver({{gf_poseAt(10), 0},
            {gf_poseAt(11), static_cast<int32_t>(user)},
            {gf_poseAt(12), static_cast<int32_t>(aircraft)}});
  const size_t before = mark();
  stepAndDispatch();
  EXPECT_EQ(callsSince(before), std::vector<std::string>{"setObjectData"});
  EXPECT_TRUE(gf_emuObject(user)->poseHistory.empty());
  // Still the latitude of the scenario's track, not the 11 that was handed over for this id.
  EXPECT_DOUBLE_EQ(gf_emuObject(user)->pose.latitudeDeg, 52.30);
  EXPECT_EQ(gf_emuObject(aircraft)->poseHistory.size(), 1U);
}

// Both ids still produce the log line of a removal, but no call reaches the simulator. The
// emulator gives the user's object id 1, hence the first expected text.
TEST_F(SimFrame, RemovalOfTheUsersIdIsOnlyLogged) {
  gf_queueRemoval(static_cast<int32_t>(user));
  gf_queueRemoval(0);
  const size_t before = mark();
  stepAndDispatch();
  EXPECT_TRUE(callsSince(before).empty());
  EXPECT_EQ(logged("==> SimConnect call to remove ac with objectid 1"), 1);
  EXPECT_EQ(logged("==> SimConnect call to remove ac with objectid 0"), 1);
  EXPECT_FALSE(gf_emuObject(user)->removing);
  EXPECT_FALSE(gf_stopRequested());
}

TEST_F(SimFrame, FailedCreationAndRemovalRequestASimConnectErrorRestart) {
  const uint32_t aircraft = createdObject("DLH1", 20001);
  const auto pendingBefore = pending();
  gf_queueSpawnRequest(gf_spawn("DLH3", 20003));
  gf_queueRemoval(static_cast<int32_t>(aircraft));
  gf_emuQuit();  // every call fails from now on
  // Called directly rather than through stepAndDispatch, whose dispatch asserts success and would
  // fail once the simulator has quit.
  onFrame();
  EXPECT_EQ(logged("==> ! Simcon call to create ac in sim failed, hexid:20003, liv: 'Airbus A320 KLM', "
                   "callsign: DLH3)"),
            1);
  // The middle of this line isn't fixed here, so it is matched by its beginning and its end
  // instead of through logged(), which compares whole lines.
  const auto lines = log.lines();
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& line) {
                      return line.starts_with("==> ") &&
                             line.ends_with(" !SimConnect call to remove AI ac from sim failed, id 10?");
                    }),
      1);
  EXPECT_EQ(logged("SimConnect request error"), 1) << "once: the second failure finds the run stopping";
  EXPECT_EQ(gf_statusText(), "SimConnect request error");
  EXPECT_TRUE(runState.simConnectError);
  EXPECT_EQ(gf_exitReason(), ExitReason::SIMCONNECT_ERROR);
  EXPECT_EQ(gf_restartDelay(), 9);
  // A creation whose call failed leaves no pending entry behind; only the one for DLH1 remains.
  EXPECT_EQ(pending(), pendingBefore);
}

TEST_F(SimFrame, FlapsEventsAreSentBetweenReleasesOfControl) {
  const uint32_t aircraft = createdObject("DLH1", 20001);
  const auto id = static_cast<int32_t>(aircraft);
  gf_queueClientEvent({id, FLAPS_SET, 3072});
  gf_queueClientEvent({id, FLAPS_SET, 10240});
  gf_queueClientEvent({id, SPOILERS_SET, 16383});
  gf_queueClientEvent({id, static_cast<ClientEventId>(299), 1});  // never mapped: refused
  const size_t releasesBefore = gf_emuReleaseLog().size();
  const size_t before = mark();
  stepAndDispatch();
  // Two flaps events with two releases each, then the spoilers event sent plain. The refused event
  // 299 adds no entry to the call log, so seven calls stand for four queued events.
  EXPECT_EQ(callsSince(before),
            (std::vector<std::string>{"releaseAiControl", "transmitClientEvent", "releaseAiControl",
                                      "releaseAiControl", "transmitClientEvent", "releaseAiControl",
                                      "transmitClientEvent"}));
  const auto releases = gf_emuReleaseLog();
  // Two releases for each of the two flaps events: 2 * 2 = 4.
  ASSERT_EQ(releases.size(), releasesBefore + 4);
  for (size_t i = releasesBefore; i < releases.size(); ++i) {
    EXPECT_EQ(releases[i].objectId, aircraft);
    EXPECT_EQ(releases[i].requestId, REQ_RELEASE_CONTROL);
  }
  EXPECT_EQ(gf_emuClientEventLog().back().groupId, GROUP_AI_EVENTS);
  EXPECT_EQ(gf_emuObject(aircraft)->lastEventValues.at("FLAPS_SET"), 10240);
  EXPECT_EQ(gf_statusText(), "SimConnect TransmitClientEvent: 299 fails");
  EXPECT_EQ(logged("SimConnect TransmitClientEvent: 299 fails"), 1);
  EXPECT_FALSE(gf_stopRequested()) << "a failed event is not retried and stops nothing";
}

TEST_F(SimFrame, QueueFunctionsAppendTheirEventsInOrder) {
  gf_queueEngineStart(11);
  // One event per light, in the order of the fields, including those switched off: a 0 is sent as
  // a value and not left out.
  gf_queueLights(11, {.nav = 1, .beacon = 0, .landing = 1, .taxi = 0, .strobes = 1, .logo = 1, .cabin = 0});
  gf_queueNavLights(12, 0);
  gf_queueCabinLights(12, 1);
  gf_queueEngineShutdown(12);
  std::lock_guard lock(simConnectLock);
  EXPECT_EQ(clientEventList, (std::vector<ClientEvent>{{11, ENGINE_AUTO_START, 0},
                                                       {11, NAV_LIGHTS_SET, 1},
                                                       {11, BEACON_LIGHTS_SET, 0},
                                                       {11, LANDING_LIGHTS_SET, 1},
                                                       {11, TAXI_LIGHTS_SET, 0},
                                                       {11, STROBES_SET, 1},
                                                       {11, LOGO_LIGHTS_SET, 1},
                                                       {11, CABIN_LIGHTS_SET, 0},
                                                       {12, NAV_LIGHTS_SET, 0},
                                                       {12, CABIN_LIGHTS_SET, 1},
                                                       {12, ENGINE_AUTO_SHUTDOWN, 0}}));
}

// Covers three rules of the hand-over: it swaps the two lists, it overwrites poses that no frame
// has sent, and with a busy lock at a low frame rate it gives up the new poses but keeps the old
// send list.
TEST_F(SimFrame, HandOverExchangesTheListsAndDropsTheTickOnABusySlowSimulator) {
  handOver({{gf_poseAt(1), 11}, {gf_poseAt(2), 12}});
  {
    std::lock_guard lock(simConnectLock);
    EXPECT_EQ(*poseSendList, (std::vector<PositionUpdate>{{gf_poseAt(1), 11}, {gf_poseAt(2), 12}}));
  }
  EXPECT_TRUE(poseFillList->empty());

  SCOPED_TRACE("what the frame did not send is replaced");
  handOver({{gf_poseAt(3), 13}});
  {
    std::lock_guard lock(simConnectLock);
    EXPECT_EQ(*poseSendList, (std::vector<PositionUpdate>{{gf_poseAt(3), 13}}));
  }

  SCOPED_TRACE("at 50 frames per second or less a busy lock drops the tick's poses");
  // Set to the limit itself, which still counts as slow.
  frameRate.store(poseWaitFrameRate);
  // Filled by hand because handOver() asserts success, and this hand-over is meant to return
  // false.
  poseFillList->push_back({gf_poseAt(4), 14});
  {
    LockHolder busy;
    EXPECT_FALSE(gf_handOverPoses());
  }
  EXPECT_TRUE(poseFillList->empty());
  {
    std::lock_guard lock(simConnectLock);
    // Pose 3 from the last successful exchange is still waiting to be sent; pose 4 is gone.
    EXPECT_EQ(*poseSendList, (std::vector<PositionUpdate>{{gf_poseAt(3), 13}}));
  }

  gf_clearPoseLists();
  std::lock_guard lock(simConnectLock);
  EXPECT_TRUE(poseSendList->empty());
}

// Entries queued before the reserve must survive it, even with the error flag set. No frame is
// stepped, so nothing else could have emptied the lists.
TEST_F(SimFrame, ReserveKeepsEntriesAndMakesRoom) {
  gf_queueRemoval(77);
  gf_queueSpawnRequest(gf_spawn("DLH9", 20009));
  runState.simConnectError.store(true);
  gf_reserveSimConnectQueues();
  EXPECT_FALSE(runState.simConnectError);
  std::lock_guard lock(simConnectLock);
  EXPECT_EQ(removalList, std::vector<int32_t>{77});
  EXPECT_EQ(creationList.size(), 1U);
  for (const size_t capacity : {poseFillList->capacity(), poseSendList->capacity(),
                                clientEventList.capacity(), creationList.capacity(), removalList.capacity(),
                                pendingCreations.capacity(), addedObjectIds.capacity()})
    EXPECT_GE(capacity, simConnectQueueReserve);
}

}  // namespace
}  // namespace tlx
