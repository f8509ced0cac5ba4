// The process entry after the single-instance lock.
#include "shell/entry.h"

#include <fmt/format.h>

#include <exception>
#include <filesystem>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/string_utils.h"
#include "shell/main_window.h"
#include "shell/run_control.h"
#include "shell/sim_emulation.h"
#include "shell/window_events.h"

namespace tlx {

// Atomic because runApplication sets it on the GUI thread while the closing down reads it on the
// worker thread.
std::atomic<bool> productionMode{false};

namespace {

// The window is the program's main window from its creation until every run has ended.
class InstalledWindow {
 public:
  explicit InstalledWindow(AppWindow* window) { gf_installMainWindow(window); }
  ~InstalledWindow() {
    // The runs end while the window is still installed, since their threads reach it through
    // gf_mainWindow(). Removing it first would leave them without a window. As a destructor this
    // also happens when the message loop throws.
    gf_endRuns();
    gf_installMainWindow(nullptr);
  }
  // A copy would end the runs and remove the window a second time, so copying is ruled out.
  InstalledWindow(const InstalledWindow&) = delete;
  InstalledWindow& operator=(const InstalledWindow&) = delete;
};

void lf_showFailure(AppWindow* window, std::string_view text) { window->showWarning(text, programName); }

}  // namespace

// Each match overwrites the one before: "--production /NO-PRODUCTION" gives false. Arguments that
// match neither form are passed over without a message.
std::optional<bool> gf_productionOption(const std::vector<std::string>& arguments) {
  std::optional<bool> production;
  for (const std::string& argument : arguments) {
    // ASCII letters only are folded, so no byte of another text can match.
    if (gf_equalsUppercased("--PRODUCTION", argument) || gf_equalsUppercased("/PRODUCTION", argument)) {
      production = true;
    } else if (gf_equalsUppercased("--NO-PRODUCTION", argument) ||
               gf_equalsUppercased("/NO-PRODUCTION", argument)) {
      production = false;
    }
  }
  return production;
}

int runApplication(AppWindow* window, const std::vector<std::string>& arguments) {
  const std::optional<bool> production = gf_productionOption(arguments);
  try {
    // A folder that already exists is no error here; only a real failure throws.
    std::filesystem::create_directories(gf_settingsFolder());
  } catch (const std::filesystem::filesystem_error& e) {
    gf_logLine("Failed to create directory: {}", e.what());
    lf_showFailure(window, fmt::format("Failed to create directory: {}", e.what()));
    return 1;
  }
  if (!initInstance(window, gf_mainWindowEvents(window))) {
    gf_logError("initInstance failed");
    lf_showFailure(window, fmt::format("{} could not open its window (is there a display?)", programName));
    return 1;
  }
  InstalledWindow installed(window);
  // True only for an explicit request; both no value and false leave the flag as it was. It is set
  // before StartRun is posted, so the first run already sees it.
  if (production == true) productionMode = true;
  window->post(AppMessage::StartRun);
  return window->run();
}

int gf_runProcess(AppWindow* window, const std::vector<std::string>& arguments,
                  const SingleInstanceLock& lock) {
  try {
    gf_openLogFile();
  } catch (const std::exception& e) {
    // There is no log yet at this point, so the message box is the only place to report it.
    lf_showFailure(window, fmt::format("{}: {} needs a writable current folder.", e.what(), programName));
    return 1;
  }
  if (lock.state() == InstanceLockState::Failed)
    gf_logError("No single-instance lock, a second start is not refused: {}", lock.error());
  gf_startEmulatedSimulator();
  // Stays 1 when runApplication throws, so the error reaches the caller as a failure while the two
  // stops below still happen.
  int exitCode = 1;
  try {
    exitCode = runApplication(window, arguments);
  } catch (const std::exception& e) {
    gf_logError("runApplication exception: {}", e.what());
    lf_showFailure(window, e.what());
  }
  // runApplication has ended all runs by now through InstalledWindow. The log closes last so that
  // the steps before it can still write.
  gf_stopEmulatedSimulator();
  gf_closeLogFile();
  return exitCode;
}

}  // namespace tlx
