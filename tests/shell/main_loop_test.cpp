// The main loop's passes, its jobs by simulator second and the waits of the main run.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "core/run_state.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "platform/simconnect/emulator.h"
#include "shell/main_run.h"
#include "shell/run_clock.h"
#include "shell/second_tick.h"
#include "simlink/sim_client.h"
#include "tests/shell/run_fixture.h"
#include "traffic/traffic_reader.h"

namespace tlx::test {
namespace {

using std::chrono::milliseconds;

// Tests the loop pass and the waits before it on a clock that moves only when the code sleeps.
// RunTest adds each sleep to its time and then calls onSleep with the total slept so far, which
// lets a test act at a chosen moment. Tests on this class run without a simulator; SteppedSimTest
// adds the emulator and the SimClient thread, whose results arrive in real time and are polled for
// with lf_eventually.
class MainLoopTest : public RunTest {};

TEST_F(MainLoopTest, JobsFollowTheMultiplesOfTheSecondCounter) {
  struct Case {
    int32_t n;
    SecondJobs jobs;
  };
  // The flags stand for the multiples of 15, 16 and 61, in that order. A multiple of 15 shuts out
  // the others: 240 is 15 × 16 and 915 is 15 × 61, yet both give the first flag alone. 976 is 16 ×
  // 61 and gives the second and third together.
  const Case cases[] = {
      {15, {true, false, false}},  {16, {false, true, false}},  {30, {true, false, false}},
      {32, {false, true, false}},  {61, {false, false, true}},  {240, {true, false, false}},
      {976, {false, true, true}},  {17, {false, false, false}}, {122, {false, false, true}},
      {915, {true, false, false}},  // 15 × 61: the 15-second jobs only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(gf_secondJobsFor(c.n), c.jobs);
  }
}

// Waits, in real time, for the SimClient thread to have served what the emulator sent.
bool lf_eventually(const std::function<bool()>& condition) {
  // Uses the real clock, as the run clock of the fixture stands still while no code sleeps through
  // it.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// The stepped emulator with the user standing at Amsterdam, reached through the SimClient
// thread; the run's sleeps step the simulator by as much.
class SteppedSimTest : public MainLoopTest {
 protected:
  SteppedSimTest() {
    EmuScenario scenario;
    EmuTrackPoint stand;
    stand.latitudeDeg = 52.3086;
    stand.longitudeDeg = 4.7639;
    scenario.userTrack.push_back(stand);
    gf_emuStart(scenario, EmuOptions{});
    gf_startSimClientThread();
    onSleep = [](milliseconds) {};
  }
  ~SteppedSimTest() override {
    // The thread is joined first, so it no longer runs while the client state is reset and the
    // emulator stopped.
    gf_joinSimClientThread();
    gf_resetSimClient();
    gf_emuStop();
  }
  void stepSimulator(double seconds) {
    gf_emuStepSeconds(seconds);
    // A short real pause gives the SimClient thread time to handle what the step produced.
    std::this_thread::sleep_for(milliseconds(5));
  }
};

TEST_F(SteppedSimTest, EachSimulatorSecondGivesOneSecondTick) {
  gf_emuStepFrames(1);
  ASSERT_TRUE(lf_eventually([] { return runState.simRunning.load(); }));
  onSleep = [this](milliseconds duration) { stepSimulator(static_cast<double>(duration.count()) / 1000.0); };
  ASSERT_TRUE(gf_waitForSimAndUserAircraft());
  EXPECT_NEAR(userPositionCopy.latitudeDeg, 52.3086, 1e-6);
  // From here sleeps no longer step the simulator; the loop below does it, one second per round.
  onSleep = [](milliseconds) {};
  // Ticks left over from the wait are dropped, so the counter must equal the number of the round.
  runState.secondTick = false;
  runState.secondCounter = 0;
  notFlyingSince = true;  // the simulator ran no flight until now
  for (int32_t second = 1; second <= 3; ++second) {
    gf_emuStepSeconds(1.0);
    ASSERT_TRUE(lf_eventually([] { return runState.secondTick.load(); }));
    ASSERT_TRUE(gf_mainLoopPass()) << gf_exitReasonText(gf_exitReason());
    // Five more passes without a simulator step must not count again: the first pass has used up
    // the tick.
    for (int pass = 0; pass < 5; ++pass) ASSERT_TRUE(gf_mainLoopPass());
    EXPECT_EQ(runState.secondCounter, second);
  }
  EXPECT_EQ(loggedContaining("Flight resumed").size(), 1U);
  EXPECT_TRUE(runState.engineRunning);
  gf_setEngineRunning(false);
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  EXPECT_FALSE(gf_mainLoopPass());
}

TEST_F(MainLoopTest, FlightNotRunningIsLoggedOnce) {
  gf_setEngineRunning(true);
  // No simulator runs here, so every pass finds no flight. The message may come only once in 250
  // passes, and the engine, switched on by hand above, must be off afterwards.
  for (int pass = 0; pass < 250; ++pass) ASSERT_TRUE(gf_mainLoopPass());
  EXPECT_EQ(loggedContaining("Flight not running").size(), 1U);
  EXPECT_FALSE(runState.engineRunning);
  EXPECT_TRUE(notFlyingSince);
  gf_setEngineRunning(false);
}

TEST_F(MainLoopTest, AReducedPassEndsTheLoopOnAStop) {
  EXPECT_TRUE(gf_mainLoopPass());
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  EXPECT_FALSE(gf_mainLoopPass());
}

TEST_F(MainLoopTest, AWindowCloseEndsTheWaitForTheSimulatorWithinOnePoll) {
  onSleep = [](milliseconds slept) {
    // The hook gets the total slept, not the single sleep. The stop comes at 300 ms, and a total
    // still at 300 ms shows that no further sleep followed.
    if (slept == milliseconds(300)) gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  };
  EXPECT_FALSE(gf_waitForSimAndUserAircraft());
  EXPECT_EQ(slept(), milliseconds(300));
}

TEST_F(MainLoopTest, NoFirstDataWithinTenSecondsIsAReaderErrorWithA15SecondRestart) {
  EXPECT_FALSE(gf_waitForFirstData());
  EXPECT_EQ(loggedContaining("TrafficReader receiving timed out after 10 seconds?").size(), 1U);
  EXPECT_EQ(gf_exitReason(), ExitReason::READER_ERROR);
  EXPECT_EQ(gf_restartDelay(), 15);
  // The wait gives up only once more than 10 seconds have passed, and may overshoot by 100 ms at
  // most.
  EXPECT_GT(slept(), milliseconds(10000));
  EXPECT_LE(slept(), milliseconds(10100));
}

TEST_F(MainLoopTest, FirstDataInTimeLetsTheRunGoOn) {
  onSleep = [](milliseconds slept) {
    // Compares for equality, so the sleeps of the wait must add up to exactly 2000 ms at some
    // point, or the flag is not set.
    if (slept == milliseconds(2000)) trafficReader.firstData = true;
  };
  EXPECT_TRUE(gf_waitForFirstData());
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_EQ(slept(), milliseconds(2000));
}

TEST_F(MainLoopTest, NoTrafficIsLoggedAfter15SecondsAndTheRunGoesOn) {
  gf_waitForFirstTraffic();
  EXPECT_EQ(loggedContaining("No traffic in this region?").size(), 1U);
  EXPECT_EQ(slept(), milliseconds(15000));
  EXPECT_FALSE(gf_stopRequested());
}

}  // namespace
}  // namespace tlx::test
