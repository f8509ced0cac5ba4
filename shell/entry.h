// The process entry: after the single-instance lock (taken by main before anything else),
// Log.txt, the command line, the settings folder, the main window, the first run and the
// message loop.
//
// Call order: main takes the lock (platform/system/single_instance.h) and ends with
// secondInstanceExitCode when another instance holds it; then it builds the window on the
// GUI thread and calls gf_runProcess once. Threads: GUI thread.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/app_window.h"
#include "platform/system/single_instance.h"

namespace tlx {

// The exit code of a second start: -1 as the system reports it.
inline constexpr int secondInstanceExitCode = 255;

// Set once the window exists when the command line asked for production mode; the run's
// start-up then ends the program after its first start.
extern std::atomic<bool> productionMode;

// The production option of the arguments after the program path: "--production" and
// "/production" give true, "--no-production" and "/no-production" false, in any letter
// case; the last of them wins; none gives no value.
std::optional<bool> gf_productionOption(const std::vector<std::string>& arguments);

// Everything after Log.txt is open: the settings folder, the window, the first run and the
// loop. Returns the loop's exit code, or 1 (shown and logged) when the start failed.
int runApplication(AppWindow* window, const std::vector<std::string>& arguments);

// Opens Log.txt, notes a lock that could not be taken, and runs the application. A failure
// to open the log, or an error that ends the start, is shown and gives exit code 1.
int gf_runProcess(AppWindow* window, const std::vector<std::string>& arguments,
                  const SingleInstanceLock& lock);

}  // namespace tlx
