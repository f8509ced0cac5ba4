// The run control tests' fixture.
#include "tests/shell/run_fixture.h"

#include "core/core_reset.h"
#include "core/run_state.h"
#include "core/static_update.h"
#include "engine/engine_reset.h"
#include "shell/run_clock_hooks.h"
#include "shell/shell_reset.h"
#include "simlink/simlink_reset.h"
#include "traffic/traffic_reader.h"

namespace tlx::test {
namespace {

void lf_resetRunValues() {
  gf_resetSimlinkState();
  gf_resetEngineState();
  gf_resetCoreState();
  gf_resetShellState();
  gf_resetShellKeptState();
  // Neither is cleared between runs: the restart flag belongs to the process, and the
  // Traffic Reader sets its first-data flag anew in every run.
  runState.restartFlag = false;
  trafficReader.firstData = false;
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
