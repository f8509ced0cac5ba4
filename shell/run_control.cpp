// The run threads and the body of one run.
#include "shell/run_control.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "airports/airport_scan.h"
#include "airports/generated_airports.h"
#include "airports/park_visit.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/scan_workers.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_pipeline.h"
#include "liveries/livery_scan_entry.h"
#include "platform/gui/window.h"
#include "platform/system/clock.h"
#include "shell/closing_down.h"
#include "shell/main_run.h"
#include "shell/main_window.h"
#include "shell/start_up.h"
#include "simlink/sim_client.h"

namespace tlx {
namespace {

std::mutex runMutex;
std::thread heldRun;  // the latest run; each run has joined the one before it
std::atomic<AppWindow*> runWindow{nullptr};
// Runs started and not yet ended. A count, not a flag: a run's thread ends after its closing
// down has posted the next start, so the next run may already count when the last one leaves.
std::atomic<int32_t> activeRuns{0};

// The error line, and SYSTEM ERROR unless another reason came first.
void lf_failRun(std::string_view errorLine) {
  gf_setErrorLine(errorLine);
  gf_requestStop(ExitReason::SYSTEM_ERROR, 0);
}

// The counts of the add-on folders show 0 until gf_prepareMainRun counts the scan's files.
void lf_scanAirports() {
  displayState.simaddonAirportCount.set(0);
  displayState.thirdPartyAirportCount.set(0);
  gf_mainWindow().invalidate(statusBlockRect, false);
  gf_airportsScan();
}

// The run between the start-up and the closing down.
void lf_runSteps(AppWindow* window) {
  gf_checkDocsFolder();
  gf_installRunLinks();
  gf_forgetRefusedStandFiles();
  gf_startUp();
  gf_flushLog();
  const int64_t holdSeconds = gf_serviceHoldSeconds(gf_systemNowSeconds(), LAST_EPOCH_TIME.current);
  // The running count is never reset: a worker given up by an earlier run still holds its slot.
  maxScanWorkers = static_cast<int32_t>(std::max(1U, std::thread::hardware_concurrency()));
  if (gf_liveryScanNeeded()) gf_scanForLiveries();
  // The simulator switch and a livery scan asked before the connect rebuild here, where no
  // aircraft holds a title; the switch also starts the scenery scan's state afresh.
  if (gf_serveLiveryIndexRebuild()) gf_resetAirportFilesChanged();
  gf_processScannedLiveries();
  if (gf_stopRequested() || gf_userClosed()) return;
  if (SCAN_AIRPORTS.current) lf_scanAirports();
  gf_holdBeforeService(holdSeconds);
  if (!gf_prepareMainRun(window)) return;
  gf_runSimulation();
}

}  // namespace

void gf_mainThread() {
  AppWindow* window = runWindow.load();
  try {
    lf_runSteps(window);
  } catch (const UserErrorException& e) {
    lf_failRun(*e.what() != '\0' ? e.what() : "Unknown exception");
  } catch (const fmt::format_error& e) {
    gf_setErrorLine(fmt::format("std::format error: {}", e.what()));
    lf_failRun(e.what());
  } catch (const std::bad_alloc& e) {
    lf_failRun(e.what());
  } catch (const std::exception& e) {
    lf_failRun(e.what());
  } catch (...) {
    lf_failRun("Unknown exception");
  }
  gf_flushLog();
  gf_closingDown(window);
}

bool gf_runActive() { return activeRuns.load() > 0; }

void gf_startRun(AppWindow* window) {
  std::lock_guard lock(runMutex);
  runWindow = window;
  ++activeRuns;
  // Shared, so that the thread before stays held here when the new one cannot start.
  auto previous = std::make_shared<std::thread>(std::move(heldRun));
  try {
    heldRun = std::thread([previous] {
      if (previous->joinable()) previous->join();
      gf_mainThread();
      --activeRuns;
    });
  } catch (const std::system_error& e) {
    --activeRuns;
    heldRun = std::move(*previous);
    const std::string text = fmt::format("The run of {} could not be started: {}", programName, e.what());
    gf_logError(text);
    window->showWarning(text, programName);
    window->quit(1);
  }
}

void gf_endRuns() {
  std::thread last;
  {
    std::lock_guard lock(runMutex);
    last = std::move(heldRun);
  }
  if (last.joinable()) {
    gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
    last.join();
  }
  gf_joinSimClientThread();
  runWindow = nullptr;
}

}  // namespace tlx
