// Test fixture of the simulator link: the link's process-wide state put back before and
// after each test, the log captured, a stepped emulated simulator, and bounded waits for
// what another thread does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/core_reset.h"
#include "core/run_state.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "platform/simconnect/emulator.h"
#include "simlink/sim_client.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_dispatch.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_messages.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user.h"
#include "simlink/simlink_reset.h"
#include "tests/support/log_capture.h"

namespace tlx::test {

inline constexpr const char* knownTitle = "Airbus A320 KLM";

inline EmuScenario gf_linkScenario(int simulatorYear = 2020) {
  EmuScenario s;
  s.simulatorYear = simulatorYear;
  s.groundElevationFt = 10;
  s.userTrack = {EmuTrackPoint{0, 52.30, 4.76, 10, 90, 0, true}};
  s.titles = {{knownTitle, 9.0, 0.0}};
  return s;
}

inline SimInitialPosition gf_nearUser() { return {52.31, 4.77, 3000, 0, 0, 90, false, 250}; }

// True once the condition holds; false when it did not within the limit. The limit only turns
// a fault into a failure: a passing run never waits for it.
inline bool gf_waitUntil(const std::function<bool()>& condition,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline std::vector<SimMessage> gf_takeAll() {
  std::vector<SimMessage> taken;
  gf_takeSimMessages(&taken);
  return taken;
}

inline SimHandle gf_publishedHandle() {
  std::lock_guard lock(simConnectLock);
  return simConnectHandle;
}

class SimLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLink(); }
  void TearDown() override {
    resetLink();
    gf_emuStop();
  }

  static void resetLink() {
    gf_resetSimlinkState();
    gf_resetCoreState();
    runState.secondTick.store(false);
    frameRate.store(0);
    msfs2020Selected = true;
    gf_takeAll();
  }

  // How often the line was logged since the test began.
  long logged(std::string_view line) const {
    const auto lines = log.lines();
    return std::count(lines.begin(), lines.end(), std::string(line));
  }

  LogCapture log;
};

// The link opened and registered as the SimClient thread does, without its thread: the test
// plays the SimClient thread and dispatches itself.
class DispatchedLinkTest : public SimLinkTest {
 protected:
  void connect(const EmuScenario& scenario) {
    resetLink();
    gf_emuStart(scenario);
    SimHandle opened;
    ASSERT_TRUE(gf_simOpen("ORVA", &opened));
    setupSimConnectDefinitions(opened);
    std::lock_guard lock(simConnectLock);
    simConnectHandle = opened;
  }
  void connectAndOpen(const EmuScenario& scenario = gf_linkScenario()) {
    connect(scenario);
    dispatch();
  }
  // Opened, and the user's position taken, so that the link knows the user's object id.
  void connectWithUser() {
    connectAndOpen();
    gf_requestUserPosition();
    dispatch();
    ASSERT_EQ(userObjectId.load(), gf_emuObjects().front().id);
  }
  // Queued, sent on the next frame and announced by the simulator; the new object's id.
  uint32_t createdAndAnnounced(const SpawnRequest& request) {
    gf_queueSpawnRequest(request);
    stepAndDispatch();
    stepAndDispatch(3);  // the emulator's announcement delay
    return gf_emuObjects().back().id;
  }
  // The handle is read without the lock, as the SimClient thread does: the test may hold the
  // lock on another thread.
  void dispatch() { ASSERT_TRUE(gf_simDispatch(simConnectHandle, dispatchProc)); }
  // The simulator's next frames, and what they brought.
  void stepAndDispatch(int frames = 1) {
    gf_emuStepFrames(frames);
    dispatch();
  }
  const SimHandle& handle() const { return simConnectHandle; }  // this thread is its only writer

  static void inject(SimReceived message) { gf_emuInjectMessage(message); }
};

}  // namespace tlx::test
