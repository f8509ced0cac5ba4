// The emulated simulator of a machine without a simulator: started at process start, before
// the first run, when the environment variable ORVA_SIM_SCENARIO names a scenario file. It
// runs in real time; its trace goes to the file that ORVA_SIM_TRACE names (none without).
//
// Call order: the entry point calls gf_startEmulatedSimulator once after Log.txt is open and
// gf_stopEmulatedSimulator after every run has ended. Threads: the GUI thread.
#pragma once

namespace tlx {

inline constexpr const char* simScenarioVariable = "ORVA_SIM_SCENARIO";

// Without the variable nothing starts and the runs wait for a simulator. A scenario that
// cannot be read is logged as an error and nothing starts. True when the emulator started.
bool gf_startEmulatedSimulator();

// Stops the emulator when this process started it.
void gf_stopEmulatedSimulator();

}  // namespace tlx
