// The run control tests' fixture.
#include "tests/shell/run_fixture.h"

#include "core/run_state.h"
#include "core/static_update.h"
#include "engine/aircraft.h"
#include "engine/tick.h"
#include "shell/second_tick.h"
#include "simlink/sim_user.h"
#include "traffic/traffic_reader.h"

namespace tlx::test {
namespace {

void lf_resetRunValues() {
  runState.secondTick = false;
  runState.secondCounter = 0;
  runState.simConnectError = false;
  runState.restartFlag = false;
  trafficReader.firstData = false;
  userPositionCopy = UserPositionData{};
  userOnGround = false;
  liveAircraftList.clear();
  staticAircraftList.clear();
  gf_resetSecondTickState();
}

}  // namespace

RunTest::RunTest() {
  lf_resetRunValues();
  createWindow();
  gf_setRunClock(RunClock{[this] { return now_; },
                          [this](std::chrono::milliseconds duration) {
                            now_ += duration;
                            slept_ += duration;
                            if (onSleep) onSleep(slept_);
                          }});
}

RunTest::~RunTest() {
  gf_setRunClock({});
  lf_resetRunValues();
}

std::vector<std::string> RunTest::loggedContaining(std::string_view text) const {
  std::vector<std::string> found;
  for (const std::string& line : log_.lines())
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

std::vector<std::string> RunTest::posts() const {
  std::vector<std::string> found;
  for (const std::string& call : window_.calls())
    if (call.starts_with("post ")) found.push_back(call);
  return found;
}

}  // namespace tlx::test
