// The SimClient thread against the stepped emulated simulator: opening with retries, the
// registration on every connection, the ends of the link and what they leave behind, and the
// SimConnect lock shared with the worker.
#include "simlink/sim_client.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "simlink/sim_connection.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_queues.h"
#include "tests/simlink/sim_link_fixture.h"

namespace tlx {
namespace {

using test::gf_publishedHandle;
using test::gf_waitUntil;

// The thread body on a thread of the test's own, whose stop the test raises only when the
// body did not end by itself.
class BodyRun {
 public:
  // The body gets the stop token of thread_ itself. The flag is set under the mutex once the body
  // has returned, so a waiter cannot miss the signal between its check and its sleep.
  BodyRun()
      : thread_([this](std::stop_token stop) {
          gf_simClientThread(stop);
          std::lock_guard lock(mutex_);
          ended_ = true;
          endedSignal_.notify_all();
        }) {}

  // True when the body returned by itself within the limit; otherwise the stop is raised.
  bool endsByItself() {
    // The predicate is checked before the first sleep, so a body that ended earlier gives true at
    // once. On timeout the join follows in the destructor, after this lock is released, since the
    // lambda needs the mutex to finish.
    std::unique_lock lock(mutex_);
    if (endedSignal_.wait_for(lock, std::chrono::seconds(20), [this] { return ended_; })) return true;
    thread_.request_stop();
    return false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable endedSignal_;
  bool ended_ = false;
  std::jthread thread_;  // last: it starts once the rest is built and is joined first
};

class SimClientThread : public test::SimLinkTest {
 protected:
  // Joins before the base fixture takes its part down, so a started client thread has ended even
  // when an ASSERT left the test early.
  void TearDown() override {
    gf_joinSimClientThread();
    SimLinkTest::TearDown();
  }

  // The handle alone is not enough: the simulator text is filled only when the open message is
  // dispatched and its name accepted, so both together mean a link that is past the open check.
  static bool connected() { return gf_publishedHandle().id != 0 && !gf_simulatorText().empty(); }
  // Returns a copy of the connection as it stands now, so a test has to call it again to see a
  // later close. The list must not be empty, since back() on an empty one is undefined.
  static EmuConnectionView lastConnection() { return gf_emuConnections().back(); }
  // The link came to its end: connection closed, nothing left set that says otherwise.
  void expectLinkClosed() {
    EXPECT_EQ(gf_publishedHandle().id, 0U);
    EXPECT_FALSE(runState.simRunning);
    EXPECT_FALSE(simConnected);
    ASSERT_FALSE(gf_emuConnections().empty());
    EXPECT_FALSE(lastConnection().open);
  }
};

// No join or stop stands between the two starts: the second gf_startSimClientThread itself is
// expected to bring the first connection to its close before a new one opens.
TEST_F(SimClientThread, RegistersTheSameOnEveryConnectionAndNeverRunsTwoAtOnce) {
  gf_emuStart(test::gf_linkScenario());
  gf_startSimClientThread();
  ASSERT_TRUE(gf_waitUntil(connected));
  const EmuConnectionView first = lastConnection();

  gf_startSimClientThread();  // the next run
  // connected() can still be true for the first link. With a first handle id of 1, a published 1
  // or the 0 of a closed link keeps the wait going, and 2 ends it.
  ASSERT_TRUE(gf_waitUntil([&] { return gf_publishedHandle().id > first.handleId; }));
  const auto views = gf_emuConnections();
  ASSERT_EQ(views.size(), 2U);
  EXPECT_FALSE(views[0].open);
  const EmuConnectionView& second = views[1];

  for (const EmuConnectionView* view : {&first, &second}) {
    SCOPED_TRACE(view->handleId);
    EXPECT_EQ(view->clientName, "ORVA");
    EXPECT_EQ(view->subscriptions.size(), 5U);
    EXPECT_EQ(view->fields.size(), 33U);
    EXPECT_EQ(view->mappings.size(), 17U);
    EXPECT_EQ(view->groupMembers.size(), 16U);
    EXPECT_EQ(view->groupPriorities, (std::map<uint32_t, uint32_t>{{GROUP_AI_EVENTS, 1}}));
  }
  for (size_t i = 0; i < first.subscriptions.size(); ++i)
    EXPECT_EQ(second.subscriptions[i].systemEvent, first.subscriptions[i].systemEvent);
  for (size_t i = 0; i < first.fields.size(); ++i) {
    EXPECT_EQ(second.fields[i].definitionId, first.fields[i].definitionId);
    EXPECT_EQ(second.fields[i].variable, first.fields[i].variable);
  }
  for (size_t i = 0; i < first.mappings.size(); ++i)
    EXPECT_EQ(second.mappings[i].clientEventId, first.mappings[i].clientEventId);
  for (size_t i = 0; i < first.groupMembers.size(); ++i)
    EXPECT_EQ(second.groupMembers[i].clientEventId, first.groupMembers[i].clientEventId);

  // The first connection was closed before the second opened, and each thread made the
  // calls of its own connection.
  const auto calls = gf_emuCallLog();
  // Finds the first record of that call on that connection, or the log's end. The iterators point
  // into one log, so a smaller one means an earlier call.
  const auto at = [&](uint32_t connection, std::string_view call) {
    return std::find_if(calls.begin(), calls.end(),
                        [&](const EmuCallRecord& c) { return c.connection == connection && c.call == call; });
  };
  ASSERT_NE(at(first.handleId, "close"), calls.end());
  EXPECT_LT(at(first.handleId, "close"), at(second.handleId, "open"));
  for (const EmuCallRecord& call : calls) {
    EXPECT_NE(call.thread, std::this_thread::get_id()) << call.call;
    const auto opener =
        call.connection == first.handleId ? at(first.handleId, "open") : at(second.handleId, "open");
    EXPECT_EQ(call.thread, opener->thread) << call.call;
  }
}

TEST_F(SimClientThread, RetriesTheOpenUntilTheSimulatorRuns) {
  for (const bool chose2020 : {true, false}) {
    SCOPED_TRACE(chose2020 ? "MSFS 2020 chosen" : "MSFS 2024 chosen");
    resetLink();
    msfs2020Selected = chose2020;
    EmuScenario scenario = test::gf_linkScenario(chose2020 ? 2020 : 2024);
    // An hour lies far beyond the waits of this test, so the simulator comes up through
    // gf_emuLaunch and the failing attempts can be watched first.
    scenario.launchAfterS = 3600;
    gf_emuStart(scenario);
    const std::string waiting = chose2020 ? "Waiting for MSFS 2020 ..." : "Waiting for MSFS 2024 ...";
    const long before = logged(waiting);

    gf_startSimClientThread();
    ASSERT_TRUE(gf_waitUntil([&] { return gf_statusText() == waiting; }));
    EXPECT_TRUE(gf_emuConnections().empty());
    EXPECT_TRUE(awaitingSimConnect);

    gf_emuLaunch();
    ASSERT_TRUE(gf_waitUntil(connected));
    EXPECT_FALSE(awaitingSimConnect);
    EXPECT_EQ(gf_emuConnections().size(), 1U);
    EXPECT_EQ(logged(waiting), before + 1) << "shown once, however many attempts";
    // The open's handler clears it just after it names the simulator.
    EXPECT_TRUE(gf_waitUntil([] { return gf_statusText().empty(); })) << "cleared by the open";
    // The next pass resets the link, so this pass's thread has to be gone by then; TearDown would
    // join too late.
    gf_joinSimClientThread();
  }
}

TEST_F(SimClientThread, WaitingEndsWhenTheRunCloses) {
  for (const bool userClosed : {false, true}) {
    SCOPED_TRACE(userClosed ? "window closed" : "stop requested");
    resetLink();
    EmuScenario scenario = test::gf_linkScenario();
    scenario.launchAfterS = 3600;
    gf_emuStart(scenario);
    BodyRun body;
    ASSERT_TRUE(gf_waitUntil([] { return !gf_statusText().empty(); }));
    // This raises the run's stop flag, not the thread's stop token. While the open is still being
    // retried that flag is enough to end the body; once connected it is not, as the next test
    // shows.
    gf_requestStop(userClosed ? ExitReason::USER_CLOSED_SIM : ExitReason::NEW_SETTINGS, 3);
    EXPECT_TRUE(body.endsByItself());
    EXPECT_TRUE(gf_emuConnections().empty());
    EXPECT_EQ(logged("SimConnect closed ok"), 0) << "there was nothing to close";
  }
}

// The closing down raises the thread's stop; until then the link serves on, also after the
// run's own stop flag. Closed, it leaves no handle that a later call could use.
TEST_F(SimClientThread, StopClosesTheConnectionAndLeavesNoHandleBehind) {
  gf_emuStart(test::gf_linkScenario());
  gf_startSimClientThread();
  ASSERT_TRUE(gf_waitUntil([] { return connected() && runState.simRunning; }));

  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  SimReceived removed;
  removed.kind = SimReceivedKind::objectAddRemove;
  removed.eventId = EVT_OBJECT_REMOVED;
  removed.objectId = 42;
  gf_emuInjectMessage(removed);
  std::vector<SimMessage> messages;
  ASSERT_TRUE(gf_waitUntil([&] {
    gf_takeSimMessages(&messages);
    return !messages.empty();
  }));
  EXPECT_EQ(messages.front().objectId, 42);

  // Kept from the live link, as closing clears the published handle. The calls at the end try both
  // the cleared simConnectHandle and this old one with its non-zero id, and each must be refused.
  const SimHandle used = gf_publishedHandle();
  gf_requestSimClientStop();
  ASSERT_TRUE(gf_waitUntil([] { return !lastConnection().open; }));
  // The emulator can show the connection closed while the thread is still clearing its flags, so
  // the state is checked only after the join.
  gf_joinSimClientThread();
  expectLinkClosed();
  EXPECT_EQ(logged("SimConnect closed ok"), 1);
  std::lock_guard lock(simConnectLock);
  EXPECT_FALSE(
      gf_simRequestUserData(simConnectHandle, REQ_USER_POSITION, DEF_USER_POSITION, SimPeriod::once));
  EXPECT_FALSE(gf_simRequestUserData(used, REQ_USER_POSITION, DEF_USER_POSITION, SimPeriod::once));
}

TEST_F(SimClientThread, UserErrorsEndTheLinkWithTheErrorLineAndNoStop) {
  struct Case {
    const char* why;
    int year;
    std::optional<std::string> name;
    bool versionMismatch;
    std::string errorLine;
  };
  const Case cases[] = {
      {"2024 running, 2020 chosen", 2024, std::nullopt, false,
       "71: MSFS 2024 is running ..., switch Simulator, or select the right sim in the drop down list above"},
      {"another simulator", 2020, "FlightGear", false,
       "77: 'FlightGear' not being MSFS 2020 or MSFS 2024 connects ... ?"},
      {"version mismatch", 2020, std::nullopt, true, "95: SimConnect Version Mismatch, dwIndex: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    resetLink();
    EmuScenario scenario = test::gf_linkScenario(c.year);
    scenario.applicationName = c.name;
    scenario.versionMismatch = c.versionMismatch;
    gf_emuStart(scenario);
    // Taken before the body starts, since the link may fail and close at once. The closing line is
    // the same in each case and needs a baseline; the error lines differ and are counted as
    // exactly 1.
    const long closedBefore = logged("SimConnect closed ok");
    BodyRun body;
    ASSERT_TRUE(body.endsByItself());
    EXPECT_EQ(gf_errorText(), c.errorLine);
    EXPECT_EQ(logged("Error " + c.errorLine), 1);
    EXPECT_FALSE(gf_stopRequested()) << "the run waits for the user";
    expectLinkClosed();
    EXPECT_EQ(logged("SimConnect closed ok"), closedBefore + 1);
  }
}

TEST_F(SimClientThread, SimulatorGoneEndsTheRunWithSimWasClosed) {
  struct Case {
    const char* why;
    bool quit;  // else the simulator vanishes and the dispatch fails
    bool stopFirst;
    std::vector<std::string> lines;
    ExitReason reason;
  };
  const Case cases[] = {
      {"quit", true, false, {"SimConnect closed ok"}, ExitReason::SIM_WAS_CLOSED},
      {"dispatch failed",
       false,
       false,
       {"==> SimConnect dispatch failed", "==> Closing SimConnect failed?!"},
       ExitReason::SIM_WAS_CLOSED},
      {"quit while the run stops", true, true, {"SimConnect closed ok"}, ExitReason::NEW_SETTINGS},
  };
  const std::string disconnected = "Flight Simulator no longer connected, ORVA will stop ...";
  const auto disconnectedLogged = [&] {
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(disconnected) != std::string::npos;
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    resetLink();
    gf_emuStart(test::gf_linkScenario());
    std::vector<long> before;
    for (const std::string& line : c.lines) before.push_back(logged(line));
    const long disconnectedBefore = disconnectedLogged();
    BodyRun body;
    ASSERT_TRUE(gf_waitUntil([] { return connected() && runState.simRunning; }));
    // The first stop reason stands: with NEW_SETTINGS already set, the quit neither turns it into
    // SIM_WAS_CLOSED nor logs the disconnected line, so 0 new ones are expected instead of 1.
    if (c.stopFirst) gf_requestStop(ExitReason::NEW_SETTINGS, 3);
    if (c.quit) {
      gf_emuQuit();
    } else {
      gf_emuStop();
    }
    ASSERT_TRUE(body.endsByItself());
    EXPECT_EQ(gf_exitReason(), c.reason);
    EXPECT_EQ(gf_publishedHandle().id, 0U);
    EXPECT_FALSE(runState.simRunning);
    EXPECT_FALSE(simConnected);
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(logged(c.lines[i]), before[i] + 1) << c.lines[i];
    EXPECT_EQ(disconnectedLogged(), disconnectedBefore + (c.stopFirst ? 0 : 1));
    // Checked only after a quit: when the simulator has vanished, closing fails as well, and the
    // log line for that is what the case looks for.
    if (c.quit) {
      EXPECT_FALSE(lastConnection().open);
    }
    // A reason left over would win over the next case's own, as the first one stands.
    gf_resetStopRequest();
  }
}

// The worker holds the SimConnect lock while it calls the layer; a handler inside the
// dispatch waits for that lock meanwhile. The worker's call must not wait for the dispatch.
TEST_F(SimClientThread, HandlerWaitingForTheLockDoesNotBlockTheWorkersCall) {
  gf_emuStart(test::gf_linkScenario());
  gf_startSimClientThread();
  ASSERT_TRUE(gf_waitUntil(connected));
  {
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(gf_simCreateAiAircraft(simConnectHandle, "No such title", "XYZ1", test::gf_nearUser(),
                                       REQ_CREATE_AI));
    uint32_t packet = 0;
    // Asked under the same lock as the creation, so no other caller that takes the lock can slip
    // in between. The handler later finds the pending entry by this id.
    ASSERT_TRUE(gf_simLastSentPacketId(simConnectHandle, &packet));
    pendingCreations.push_back({static_cast<int32_t>(packet), 20005, "XYZ1"});

    // The refusal has been handed to the dispatch: its handler now waits for this lock.
    ASSERT_TRUE(gf_waitUntil([] {
      // If the creation is not in the log yet, find_if gives the end, any_of sees an empty range
      // and the wait goes on. Dispatch calls before the creation do not count.
      const auto calls = gf_emuCallLog();
      const auto create = std::find_if(calls.begin(), calls.end(),
                                       [](const EmuCallRecord& c) { return c.call == "createAiAircraft"; });
      return std::any_of(create, calls.end(), [](const EmuCallRecord& c) { return c.call == "dispatch"; });
    }));
    // Were the layer to hold a lock of its own while running a handler, this would deadlock: the
    // worker would hold simConnectLock and wait for the layer, the handler the other way round.
    EXPECT_TRUE(
        gf_simRequestUserData(simConnectHandle, REQ_USER_POSITION, DEF_USER_POSITION, SimPeriod::once));
    EXPECT_EQ(pendingCreations.size(), 1U) << "the handler has not run past the lock";
  }
  std::vector<SimMessage> messages;
  ASSERT_TRUE(gf_waitUntil([&] {
    gf_takeSimMessages(&messages);
    return !messages.empty();
  }));
  EXPECT_EQ(messages,
            (std::vector<SimMessage>{{.hexidOrOnGround = 20005, .kind = SimMessageKind::CREATE_FAILED}}));
  // The client thread is still running, so the list is read under the lock again. The guard ends
  // with the test body, before TearDown joins a thread that may need the lock.
  std::lock_guard lock(simConnectLock);
  EXPECT_TRUE(pendingCreations.empty());
}

}  // namespace
}  // namespace tlx
