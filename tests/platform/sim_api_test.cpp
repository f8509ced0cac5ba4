// The client calls' rules: opening, handles, packet ids, and where and when messages arrive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "tests/platform/emu_fixture.h"

namespace tlx::test {
namespace {

using Kind = SimReceivedKind;

// Starts the simulator, opens a connection and returns what the open brought.
std::vector<SimReceived> lf_openOn(const EmuScenario& scenario) {
  // The simulator has to run before the open, because an open without one fails. The handle is
  // dropped with the connection still open, so a test that uses this ends both with gf_emuStop.
  gf_emuStart(scenario);
  SimHandle handle;
  EXPECT_TRUE(gf_simOpen("ORVA", &handle));
  return gf_drain(handle);
}

TEST(SimOpen, FailsUntilTheSimulatorRunsAndAfterItStopped) {
  SimHandle handle;
  EXPECT_FALSE(gf_simOpen("ORVA", &handle)) << "no simulator at all";
  EmuScenario scenario = gf_testScenario();
  scenario.launchAfterS = 1.0;
  gf_emuStart(scenario);
  // With a launch delay of 1.0 s the simulator is still absent after 29 frames and present after
  // the 30th, so these two steps pin the launch to the exact frame at 30 frames a second.
  gf_emuStepFrames(29);
  EXPECT_FALSE(gf_simOpen("ORVA", &handle));
  // An id of 0 marks a handle without a connection. A failed open must leave it so, and a
  // successful one must give another value.
  EXPECT_EQ(handle.id, 0U);
  gf_emuStepFrames(1);
  ASSERT_TRUE(gf_simOpen("ORVA", &handle));
  EXPECT_NE(handle.id, 0U);
  gf_emuStop();
  SimHandle later;
  EXPECT_FALSE(gf_simOpen("ORVA", &later));
  // The handle still carries its old id here, so the refusal has to come from the layer and not
  // from a cleared handle.
  EXPECT_FALSE(gf_simDispatch(handle, {})) << "a handle of a stopped simulator";
}

TEST(SimOpen, AnnouncesTheSimulatorByNameAndVersion) {
  struct Case {
    int year;
    std::optional<std::string> nameOverride;
    std::string name;
    uint32_t major;
  };
  // An absent override leaves the name that belongs to the year, and a present one replaces it.
  // The major version follows the year alone: 2024 gives 12 both as "SunRise" and as "Other Sim".
  for (const Case& c : {Case{2020, {}, "KittyHawk", 11}, Case{2024, {}, "SunRise", 12},
                        Case{2020, "", "", 11}, Case{2024, "Other Sim", "Other Sim", 12}}) {
    SCOPED_TRACE(c.name);
    EmuScenario scenario = gf_testScenario();
    scenario.simulatorYear = c.year;
    scenario.applicationName = c.nameOverride;
    const auto received = lf_openOn(scenario);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].kind, Kind::open);
    EXPECT_EQ(received[0].applicationName, c.name);
    EXPECT_EQ(received[0].applicationVersion.major, c.major);
    EXPECT_EQ(gf_emuConnections().back().clientName, "ORVA");
    // Ends this case's simulator, because lf_openOn starts another one for the next case.
    gf_emuStop();
  }
}

TEST(SimOpen, VersionMismatchIsRaisedAgainstTheOpenPacket) {
  EmuScenario scenario = gf_testScenario();
  scenario.versionMismatch = true;
  const auto received = lf_openOn(scenario);
  // The mismatch does not undo the open: the call succeeds, the open message comes first and the
  // exception follows it.
  ASSERT_EQ(received.size(), 2U);
  EXPECT_EQ(received[0].kind, Kind::open);
  EXPECT_EQ(received[1].kind, Kind::exception);
  EXPECT_EQ(received[1].exception, SimExceptionCode::versionMismatch);
  // The open is the connection's first packet, so a sendId of 1 ties the exception to the open
  // itself.
  EXPECT_EQ(received[1].sendId, 1U);
  gf_emuStop();
}

// The base fixture supplies an open handle on which registrations have already been made, so
// packet ids and the call log do not start from nothing in these tests.
class SimHandleRules : public EmulatedSimTest {};

// Every call that takes a handle, so that each can be tried on a dead one.
const std::vector<std::pair<const char*, std::function<bool(const SimHandle&)>>> everyCall{
    {"dispatch", [](const SimHandle& h) { return gf_simDispatch(h, {}); }},
    {"lastSentPacketId",
     [](const SimHandle& h) {
       // Left without a value, because only the call's result is looked at.
       uint32_t id;
       return gf_simLastSentPacketId(h, &id);
     }},
    {"addDataField",
     [](const SimHandle& h) {
       return gf_simAddDataField(h, 9, "Plane Altitude", "feet", SimDataType::float64);
     }},
    {"mapClientEvent", [](const SimHandle& h) { return gf_simMapClientEvent(h, 60, "GEAR_SET"); }},
    {"addClientEventToGroup",
     [](const SimHandle& h) { return gf_simAddClientEventToGroup(h, 301, navLights, true); }},
    {"setGroupPriority", [](const SimHandle& h) { return gf_simSetGroupPriority(h, 301, 1); }},
    {"subscribe", [](const SimHandle& h) { return gf_simSubscribeToSystemEvent(h, 70, "Frame"); }},
    {"requestObjectData",
     [](const SimHandle& h) {
       return gf_simRequestObjectData(h, 1, defPose, simUserObject, SimPeriod::once);
     }},
    {"requestUserData",
     [](const SimHandle& h) { return gf_simRequestUserData(h, 1, defPose, SimPeriod::once); }},
    {"requestDataByType",
     [](const SimHandle& h) {
       return gf_simRequestDataByType(h, 1, defGround, 1000, SimObjectType::aircraft);
     }},
    {"setObjectData", [](const SimHandle& h) { return gf_simSetObjectData(h, defPose, 10, PoseBlock{}); }},
    {"createAiAircraft",
     [](const SimHandle& h) { return gf_simCreateAiAircraft(h, "Airbus A320 KLM", "KLM1", {}, 104); }},
    {"releaseAiControl", [](const SimHandle& h) { return gf_simReleaseAiControl(h, 10, 103); }},
    {"setAiFlightPlan", [](const SimHandle& h) { return gf_simSetAiFlightPlan(h, 10, "x.pln", 110); }},
    {"removeAiObject", [](const SimHandle& h) { return gf_simRemoveAiObject(h, 10, 105); }},
    {"transmitClientEvent",
     [](const SimHandle& h) { return gf_simTransmitClientEvent(h, simUserObject, navLights, 1, 301); }},
};

TEST_F(SimHandleRules, EveryCallFailsOnANullOrClosedHandleAndSendsNothing) {
  // Closing sets the id in the handle it is given to 0, so this copy is the only way to keep the
  // old id and try a stale handle as well as an empty one.
  SimHandle closed = handle;
  const size_t callsBefore = gf_emuCallLog().size();
  ASSERT_TRUE(gf_simClose(&handle));
  EXPECT_EQ(handle.id, 0U) << "closing clears the handle";
  // The two dead handles differ: one has id 0, the other a non-zero id that was valid a moment
  // ago. A check for 0 alone would let the second one through.
  for (const SimHandle& dead : {SimHandle{}, closed}) {
    for (const auto& [name, call] : everyCall) {
      SCOPED_TRACE(testing::Message() << name << " on handle " << dead.id);
      EXPECT_FALSE(call(dead));
    }
  }
  // A second close of the same connection is refused but still clears the handle it was given, so
  // the stale id cannot be used again from there.
  EXPECT_FALSE(gf_simClose(&closed));
  EXPECT_EQ(closed.id, 0U);
  EXPECT_EQ(gf_emuCallLog().size(), callsBefore + 1) << "only the close itself was made";
}

TEST_F(SimHandleRules, PacketIdsCountEveryCallThatSends) {
  uint32_t first = 0;
  // The tests below compare against this value instead of a fixed number, so the fixture may
  // register more or less without breaking them.
  ASSERT_TRUE(gf_simLastSentPacketId(handle, &first));
  EXPECT_GT(first, 1U) << "the open and the fixture's registrations";
  gf_simRequestUserData(handle, 1, defPose, SimPeriod::once);
  gf_simDispatch(handle, {});
  gf_simTransmitClientEvent(handle, simUserObject, navLights, 1, 301);
  uint32_t now = 0;
  ASSERT_TRUE(gf_simLastSentPacketId(handle, &now));
  // Of the calls since the first query, the data request and the event count. If the query gave
  // 12, this one must give 14.
  EXPECT_EQ(now, first + 2) << "neither the dispatch nor the id query counts";
  EXPECT_FALSE(gf_simTransmitClientEvent(handle, simUserObject, 99, 1, 301)) << "event 99 was never mapped";
  ASSERT_TRUE(gf_simLastSentPacketId(handle, &now));
  EXPECT_EQ(now, first + 2) << "a refused call sends no packet";

  // A call that the simulator refuses later is named by its own packet id.
  gf_simCreateAiAircraft(handle, "Boeing 737-800 Ryanair", "RYR1", gf_airborneAt(52.31, 4.77), 104);
  // The refused aircraft stands between two that succeed, so an exception that merely named the
  // first or the latest packet would be caught.
  gf_simCreateAiAircraft(handle, "Not Installed", "XXX1", gf_airborneAt(52.31, 4.77), 104);
  uint32_t refused = 0;
  // The id has to be read right after the call it belongs to, because the next call that sends
  // replaces it.
  ASSERT_TRUE(gf_simLastSentPacketId(handle, &refused));
  gf_simCreateAiAircraft(handle, "Airbus A320 KLM", "KLM2", gf_airborneAt(52.31, 4.77), 104);
  EXPECT_EQ(gf_emuCallLog().back().packetId, refused + 1);
  // The create call does not report this refusal through its result. It comes as a message, and
  // the sendId is what leads back to the aircraft that failed.
  const auto exceptions = gf_ofKind(gf_drain(handle), Kind::exception);
  ASSERT_EQ(exceptions.size(), 1U);
  EXPECT_EQ(exceptions[0].exception, SimExceptionCode::createObjectFailed);
  EXPECT_EQ(exceptions[0].sendId, refused);
}

TEST_F(SimHandleRules, MessagesArriveOnlyInsideDispatchOnItsThread) {
  gf_simRequestUserData(handle, 1, defPose, SimPeriod::once);
  gf_simCreateAiAircraft(handle, "Airbus A320 KLM", "KLM1", gf_airborneAt(52.31, 4.77), 104);
  // Lets messages pile up for the connection. They stay queued until somebody dispatches.
  gf_emuStepFrames(5);

  std::atomic<bool> insideDispatch = false;
  std::vector<std::thread::id> handlerThreads;
  int outsideCalls = 0;
  std::thread::id dispatcher;
  // The dispatch runs on a thread other than the one that opened the connection and made the
  // requests, so delivery on the wrong thread would show in the recorded ids.
  std::thread pump([&] {
    dispatcher = std::this_thread::get_id();
    insideDispatch = true;
    gf_simDispatch(handle, [&](const SimReceived&) {
      handlerThreads.push_back(std::this_thread::get_id());
      if (!insideDispatch) ++outsideCalls;
    });
    insideDispatch = false;
  });
  // The join also orders the pump's writes before the reads below, which is why the plain
  // variables need no lock.
  pump.join();
  EXPECT_EQ(outsideCalls, 0);
  ASSERT_GE(handlerThreads.size(), 7U) << "data, assigned id, added, five frames";
  for (const std::thread::id& thread : handlerThreads) EXPECT_EQ(thread, dispatcher);

  const auto calls = gf_emuCallLog();
  // The search runs from the newest entry backwards, because earlier dispatches may be in the log
  // and only the pump's is wanted.
  const auto dispatchCall =
      std::find_if(calls.rbegin(), calls.rend(), [](auto& c) { return c.call == "dispatch"; });
  ASSERT_NE(dispatchCall, calls.rend());
  EXPECT_EQ(dispatchCall->thread, dispatcher);
  EXPECT_EQ(calls.front().thread, std::this_thread::get_id()) << "the open was made here";
  EXPECT_TRUE(gf_drain(handle).empty()) << "each message is delivered once";
}

// The program's worker holds its own lock while it calls the layer, and the dispatch handler
// takes that lock: the layer must not hold a lock of its own around the handler.
TEST_F(SimHandleRules, HandlerTakingALockHeldByACallerDoesNotDeadlock) {
  std::mutex programLock;
  // The two promises force the overlap: the worker takes programLock and then waits for the
  // handler to start, while the handler waits until the lock is held. The worker's calls are then
  // made while the dispatch is still inside the handler. If the dispatch held a layer lock at that
  // point, the worker would wait for it and the handler for programLock.
  std::promise<void> workerHolds, handlerEntered;
  std::future<void> holds = workerHolds.get_future(), entered = handlerEntered.get_future();
  uint32_t packetInHandler = 0;
  // Gives the dispatch something to deliver. Without a message the handler would not run, and the
  // worker would wait for it without end.
  gf_emuStepFrames(1);

  auto dispatcher = std::async(std::launch::async, [&] {
    // One dispatch can deliver several messages, and a second set_value on the same promise would
    // throw, so only the first message is used.
    bool first = true;
    gf_simDispatch(handle, [&](const SimReceived&) {
      if (!first) return;
      first = false;
      handlerEntered.set_value();
      holds.wait();
      std::lock_guard lock(programLock);
      // The handler calls the layer again from inside the dispatch.
      gf_simCreateAiAircraft(handle, "Airbus A320 KLM", "KLM9", gf_airborneAt(52.31, 4.77), 104);
      (void)gf_simLastSentPacketId(handle, &packetInHandler);
    });
  });
  auto worker = std::async(std::launch::async, [&] {
    std::lock_guard lock(programLock);
    workerHolds.set_value();
    entered.wait();
    uint32_t id = 0;
    (void)gf_simLastSentPacketId(handle, &id);  // a layer call while the handler waits for the lock
    gf_simTransmitClientEvent(handle, simUserObject, navLights, 1, 301);
  });
  // Generous limits only turn a deadlock into a failure; the passing run never waits on them.
  ASSERT_EQ(worker.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  ASSERT_EQ(dispatcher.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_GT(packetInHandler, 0U);
  EXPECT_EQ(gf_emuObjects().size(), 2U) << "the user and the aircraft created in the handler";
}

TEST_F(SimHandleRules, QuitIsDeliveredOnceAndEndsTheConnection) {
  gf_emuQuit();
  // Sending calls fail from the moment the simulator quits, even though the quit message has not
  // been dispatched yet.
  EXPECT_FALSE(gf_simTransmitClientEvent(handle, simUserObject, navLights, 1, 301));
  EXPECT_FALSE(gf_simRequestUserData(handle, 1, defPose, SimPeriod::once));
  SimHandle second;
  EXPECT_FALSE(gf_simOpen("ORVA", &second)) << "the simulator is gone";
  // The connection stays readable until the quit has been handed over, and only after that does a
  // dispatch fail.
  const auto received = gf_drain(handle);
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0].kind, Kind::quit);
  EXPECT_FALSE(gf_simDispatch(handle, {})) << "nothing more comes after the quit";
  gf_emuStepFrames(30);
  EXPECT_TRUE(gf_emuObjects().empty());

  gf_emuLaunch();
  ASSERT_TRUE(gf_simOpen("ORVA", &second));
  EXPECT_EQ(gf_drain(second).front().kind, Kind::open);
  // An ended connection still has a handle to give back. This differs from closing twice, which is
  // refused.
  EXPECT_TRUE(gf_simClose(&handle)) << "the old connection still closes";
  gf_simClose(&second);
}

TEST_F(SimHandleRules, ClosingRemovesTheObjectsOfThatConnectionOnly) {
  SimHandle other;
  ASSERT_TRUE(gf_simOpen("Other", &other));
  // The event id 7 is chosen by this connection, and the removal message at the end must carry it.
  gf_simSubscribeToSystemEvent(other, 7, "ObjectRemoved");
  gf_simCreateAiAircraft(other, "Airbus A320 KLM", "KLM1", gf_airborneAt(52.31, 4.77), 1);
  gf_emuStepFrames(3);
  gf_drain(handle);
  const uint32_t mine = createAnnounced("KLM2", gf_airborneAt(52.32, 4.77));
  // Empties the other queue, so that the drain after the close holds only what the close caused.
  gf_drain(other);

  ASSERT_TRUE(gf_simClose(&handle));
  const auto objects = gf_emuObjects();
  // What stays is the user's aircraft and the one the other connection made.
  ASSERT_EQ(objects.size(), 2U);
  EXPECT_EQ(objects[1].atcId, "KLM1");
  const auto removed = gf_ofKind(gf_drain(other), Kind::objectAddRemove);
  ASSERT_EQ(removed.size(), 1U);
  EXPECT_EQ(removed[0].objectId, mine);
  EXPECT_EQ(removed[0].eventId, 7U);
  gf_simClose(&other);
}

}  // namespace
}  // namespace tlx::test
