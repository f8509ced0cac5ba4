// The start of the emulated simulator from ORVA_SIM_SCENARIO.
#include "shell/sim_emulation.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "core/log.h"
#include "platform/simconnect/emulator.h"

namespace tlx {
namespace {

// Runs the emulator in place of a simulator when the environment names a scenario, and remembers
// whether it did, so that stopping is harmless otherwise.
bool started = false;

}  // namespace

bool gf_startEmulatedSimulator() {
  const char* scenario = std::getenv(simScenarioVariable);
  if (scenario == nullptr || *scenario == '\0') return false;
  try {
    EmuOptions options;
    options.mode = EmuMode::realTime;  // an empty trace path takes ORVA_SIM_TRACE
    gf_emuStart(gf_emuReadScenario(std::filesystem::path(scenario)), options);
    // Reached only when reading and starting both succeeded; an exception from either leaves the
    // flag as it was, and the caller gets that value.
    started = true;
    gf_logLine("Emulated simulator started from {}", scenario);
  } catch (const std::exception& e) {
    gf_logError("The emulated simulator could not be started: {}", e.what());
  }
  return started;
}

void gf_stopEmulatedSimulator() {
  if (!started) return;
  gf_emuStop();
  started = false;
}

}  // namespace tlx
