// The emulated simulator that ORVA_SIM_SCENARIO starts at process start.
#include <gtest/gtest.h>

#include "platform/simconnect/emulator.h"
#include "shell/sim_emulation.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/scoped_env.h"

namespace tlx::test {
namespace {

// Starts the emulated simulator through the environment variable that names a scenario file, then
// checks the result, the emulator's state and the log. The destructor stops the emulator even when
// an assertion has ended a test early, before the base fixture resets the simulator link.
class SimEmulationTest : public ShellTest {
 protected:
  ~SimEmulationTest() override { gf_stopEmulatedSimulator(); }
  ScopedEnv noTrace{"ORVA_SIM_TRACE", nullptr};
};

TEST_F(SimEmulationTest, WithoutTheVariableNothingStarts) {
  const ScopedEnv scenario{simScenarioVariable, nullptr};
  EXPECT_FALSE(gf_startEmulatedSimulator());
  EXPECT_FALSE(gf_emuIsStarted());
  EXPECT_TRUE(log_.lines().empty() || !logged("Emulated simulator started from "));
}

TEST_F(SimEmulationTest, AScenarioFileStartsTheEmulatorInRealTime) {
  // The relative name lands in the fixture's temporary current folder, where the start looks for
  // it too.
  writeFile("scenario.json", R"({"frame_rate": 20, "flight_running": true})");
  const ScopedEnv scenario{simScenarioVariable, "scenario.json"};
  ASSERT_TRUE(gf_startEmulatedSimulator());
  EXPECT_TRUE(gf_emuIsStarted());
  EXPECT_TRUE(logged("Emulated simulator started from scenario.json"));
  EXPECT_THROW(gf_emuStepFrames(1), std::logic_error);  // real time: no stepping
  gf_stopEmulatedSimulator();
  EXPECT_FALSE(gf_emuIsStarted());
}

TEST_F(SimEmulationTest, AnUnreadableScenarioIsLoggedAndNothingStarts) {
  // The JSON itself is well formed; the unknown key alone makes the start fail.
  writeFile("scenario.json", R"({"no_such_key": 1})");
  const ScopedEnv scenario{simScenarioVariable, "scenario.json"};
  EXPECT_FALSE(gf_startEmulatedSimulator());
  EXPECT_FALSE(gf_emuIsStarted());
  const auto lines = log_.lines();
  // Calling back() on an empty vector is undefined, so the test must end here when nothing was
  // logged.
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("==> The emulated simulator could not be started: ")) << lines.back();
}

}  // namespace
}  // namespace tlx::test
