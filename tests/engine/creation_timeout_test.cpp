// The time-out of live creations through the engine tick: a burst of births waits its turn
// in the creation queue (one creation per 50 ticks) without being given up, while a creation
// handed to the simulator and never answered is given up 30 s after it was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/created_config.h"
#include "engine/spawn_queues.h"
#include "engine/traffic_mailbox.h"
#include "platform/simconnect/emulator.h"
#include "simlink/sim_client.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_dispatch.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "tests/engine/birth_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx::test {
namespace {

constexpr std::string_view kGivenUp = "no creation after 30 s, given up";
constexpr int32_t kFirstDue = 1000;
constexpr int32_t kReportTicks = 500;

class CreationTimeoutTest : public BirthTest {
 protected:
  void SetUp() override {
    BirthTest::SetUp();
    MAX_LIVE_SEL.current.store(500);
  }
  void TearDown() override {
    if (gf_emuIsStarted()) {
      runState.simConnectError.store(true);
      {
        std::lock_guard lock(simConnectLock);
        gf_simClose(&simConnectHandle);
      }
      gf_emuStop();
      gf_resetSimClient();
    }
    BirthTest::TearDown();
  }

  // A BUFFER flight "DLH<n>" due at kFirstDue and reported every kReportTicks for the span.
  LiveAircraft& addFlight(int32_t hexid, int32_t spanTicks) {
    LiveAircraft& aircraft = addBuffer(hexid, "DLH" + std::to_string(hexid - 20000), "A320", kFirstDue);
    while (aircraft.samples.back().time < kFirstDue + spanTicks) {
      PositionSample next = aircraft.samples.back();
      next.lon += 0.02;
      next.time += kReportTicks;
      aircraft.samples.push_back(next);
    }
    return aircraft;
  }

  // The stepped emulated simulator, one frame per engine tick, with the user on the ground
  // 18 nm south of the flights: it creates, announces and reports what the engine asks for.
  static void connectSimulator() {
    EmuScenario scenario;
    scenario.frameRate = 100;
    scenario.userTrack = {EmuTrackPoint{0, 52.0, 4.76, 0, 90, 0, true}};
    scenario.titles = {{std::string(kLufthansaA320)}};
    gf_emuStart(scenario);
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(gf_simOpen("ORVA", &simConnectHandle));
    setupSimConnectDefinitions(simConnectHandle);
    runState.simConnectError.store(false);
  }

  // One engine tick, then one simulator frame and the dispatch of what it brought, as the
  // SimClient thread would.
  static void tickWithSimulator() {
    runTicks(1);
    gf_emuStepFrames(1);
    ASSERT_TRUE(gf_simDispatch(simConnectHandle, dispatchProc));
  }

  static long givenUpLines(const LogCapture& log) {
    const auto lines = log.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find(kGivenUp) != std::string::npos; });
  }
};

TEST_F(CreationTimeoutTest, ABurstOfBirthsIsCreatedOnePer50TicksWithoutGivingUp) {
  constexpr int32_t kBurst = 100;  // 5000 ticks of pacing: far more than 30 s of waiting
  const LogCapture log;
  connectSimulator();
  for (int32_t i = 1; i <= kBurst; ++i) addFlight(20000 + i, kBurst * 50 + 2000);
  engineTick.store(kFirstDue - 200);
  // Every birth in one tick, before the queue fills: the queue then holds the whole burst.
  while (engineTick.load() < kFirstDue) tickWithSimulator();
  ASSERT_EQ(std::count_if(liveAircraftList.begin(), liveAircraftList.end(),
                          [](const LiveAircraft& a) { return a.state == SimState::ADDING2SIM; }),
            kBurst);
  while (engineTick.load() < kFirstDue + kBurst * 50 + 400) tickWithSimulator();

  EXPECT_EQ(givenUpLines(log), 0);
  EXPECT_EQ(liveAircraftList.size(), static_cast<size_t>(kBurst));
  for (const LiveAircraft& aircraft : liveAircraftList) {
    SCOPED_TRACE(aircraft.callsign);
    EXPECT_EQ(aircraft.state, SimState::ACTIVE);
    EXPECT_NE(aircraft.objectId, 0);
  }
  EXPECT_EQ(gf_emuObjects().size(), static_cast<size_t>(kBurst) + 1) << "the user and one object per flight";
}

TEST_F(CreationTimeoutTest, ACreationSentAndNeverAnsweredIsGivenUp30SecondsAfterItsSending) {
  const LogCapture log;
  // No simulator answers. Eighty creations of other aircraft wait ahead of the flight's.
  for (int32_t i = 1; i <= 80; ++i) {
    SpawnRequest ahead;
    ahead.callsign = "KLM" + std::to_string(i);
    ahead.hexid = 30000 + i;
    liveSpawnQueue.push_back(ahead);
  }
  addFlight(20001, 12000);
  engineTick.store(kFirstDue - 200);
  // By hexid: the record is erased once it is given up.
  const auto flight = []() -> const LiveAircraft* {
    const auto found = std::find_if(liveAircraftList.begin(), liveAircraftList.end(),
                                    [](const LiveAircraft& a) { return a.hexid == 20001; });
    return found == liveAircraftList.end() ? nullptr : &*found;
  };
  const auto sent = [] {
    std::lock_guard lock(simConnectLock);
    return std::any_of(creationList.begin(), creationList.end(),
                       [](const SpawnRequest& request) { return request.hexid == 20001; });
  };
  while (!sent() && flight() != nullptr) runTicks(1);
  ASSERT_NE(flight(), nullptr) << "given up while it waited its turn";
  const int32_t sentAt = engineTick.load() - 1;  // the tick that handed it over has run
  ASSERT_GT(sentAt - (kFirstDue - 100), kCreationTimeoutTicks) << "it waited longer than the time-out";
  EXPECT_EQ(flight()->creationSentTick, sentAt);

  while (engineTick.load() < sentAt + kCreationTimeoutTicks) runTicks(1);
  EXPECT_NE(flight(), nullptr);
  EXPECT_EQ(givenUpLines(log), 0);
  runTicks(1);  // its messages pass at sentAt + kCreationTimeoutTicks
  EXPECT_EQ(givenUpLines(log), 1);
  EXPECT_EQ(flight(), nullptr) << "dropped and erased by the update loop";
  EXPECT_FALSE(sent()) << "its creation withdrawn from the link";
}

}  // namespace
}  // namespace tlx::test
