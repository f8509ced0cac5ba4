// The second tick's simulator-clock time shift and the periodic jobs: the daily restart of
// the counter, the renewal countdown and the two steps of a static-parking update.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "core/status_line.h"
#include "engine/parking_cycle.h"
#include "engine/seen_flights_hooks.h"
#include "engine/tick.h"
#include "platform/system/clock.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "simlink/sim_user.h"
#include "tests/shell/run_fixture.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx::test {
namespace {

// Drives the once-a-second work by hand: each test sets global counters, flags and clock values,
// calls gf_secondTick or gf_periodicJobs itself and reads the same globals back. The time shift is
// tested through the gap between the system clock and simEpochSeconds, the periodic jobs through
// the value put in runState.secondCounter. Because this state outlives a test, the destructor puts
// back what the tests change here, and it does so before the base fixtures reset theirs.
class SecondTickTest : public RunTest {
 protected:
  ~SecondTickTest() override {
    trafficReader.toffset = 0;
    weatherReader.toffset = 0;
    trafficReader.parkedRequested = false;
    timeShiftResetRequest = false;
    runState.timeShiftActive = false;
    simEpochSeconds = 0;
    lastSimEpoch = 0;
    renewalCountdown = 20;
    workBusy = false;
  }
};

TEST_F(SecondTickTest, TheTimeShiftFollowsASimulatorTwoHoursBehind) {
  SIM_TIME.current = true;
  lastSimEpoch = 0;
  // 7200 seconds behind gives an offset of 120 minutes and a setting of 2 hours, both positive for
  // a simulator that lags.
  simEpochSeconds = gf_systemNowSeconds() - 7200;
  gf_secondTick();
  EXPECT_EQ(trafficReader.toffset, 120);
  EXPECT_EQ(weatherReader.toffset, 120);
  EXPECT_EQ(TIME_SHIFT_HOURS.current, 2);
  EXPECT_TRUE(runState.timeShiftActive);
  // Reading by exchange also clears the request, so the check after the small jump can only see a
  // new one.
  EXPECT_TRUE(timeShiftResetRequest.exchange(false));
  EXPECT_EQ(runState.secondCounter, 1);

  simEpochSeconds = simEpochSeconds - 20;  // a jump of less than 30 s changes nothing
  gf_secondTick();
  EXPECT_EQ(trafficReader.toffset, 120);
  EXPECT_FALSE(timeShiftResetRequest);
}

TEST_F(SecondTickTest, TheCounterStartsAgainAfterADay) {
  runState.secondCounter = 86400;
  gf_periodicJobs();
  EXPECT_EQ(runState.secondCounter, 0);
  runState.secondCounter = 1200;
  gf_periodicJobs();
  EXPECT_EQ(runState.secondCounter, 1200);
}

TEST_F(SecondTickTest, TheRenewalIsScheduledEveryTwentyMinutesUnlessParkingIsBusy) {
  displayState.parkAirportLoaded.set(true);
  for (const bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "busy" : "idle");
    staticUpdateRequest = false;
    workBusy = busy;
    // One minute is left and the counter is at a whole minute, so this call ends the countdown. It
    // starts again at 20 in both cases; busy parking only drops the request.
    renewalCountdown = 1;
    runState.secondCounter = 60;
    gf_periodicJobs();
    EXPECT_EQ(renewalCountdown, 20);
    EXPECT_EQ(staticUpdateRequest, !busy);
  }
  EXPECT_EQ(gf_statusText(), "ORVA will update static parking in 15 seconds ...");
}

TEST_F(SecondTickTest, AStaticUpdateCollectsTheFlightsSeenAndAppliesIt15SecondsLater) {
  // The lambda has no capture, so it can reach only a static vector, which must be emptied in case
  // the test is repeated in one process.
  static std::vector<bool> switches;
  switches.clear();
  gf_setSeenCollectionSwitch([](bool collect) { switches.push_back(collect); });
  staticUpdateRequest = true;
  runState.secondCounter = 15;
  gf_periodicJobs();
  gf_setSeenCollectionSwitch(nullptr);
  EXPECT_TRUE(staticUpdateRunning);
  EXPECT_THAT(switches, ::testing::ElementsAre(true));
  EXPECT_FALSE(trafficReader.parkedRequested) << "the renewal itself makes the one parked-traffic request";
  // The request outlives the first step at 15 and is cleared only by the second at 30.
  EXPECT_TRUE(staticUpdateRequest);

  runState.secondCounter = 30;
  gf_periodicJobs();
  EXPECT_FALSE(staticUpdateRunning);
  EXPECT_FALSE(staticUpdateRequest);
}

}  // namespace
}  // namespace tlx::test
