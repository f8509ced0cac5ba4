// The run threads and the stand-in run.
#include "shell/run_holder.h"

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/clock_text.h"
#include "core/log.h"
#include "core/run_state.h"
#include "shell/main_window.h"

namespace tlx {
namespace {

constexpr std::chrono::milliseconds stopPoll{100};

std::mutex runMutex;
std::thread heldRun;  // the latest run; each run has joined the one before it

// Stands in for the run control: nothing runs, but the window's close still ends the program.
void lf_standInRun(AppWindow* window) {
  try {
    gf_logLine("{} Run started; no run control yet, waiting for the window to close", gf_nowClockText());
    while (!gf_stopRequested()) std::this_thread::sleep_for(stopPoll);
    gf_logLine("Exiting: {}", gf_exitReasonText(gf_exitReason()));
    gf_flushLog();
  } catch (const std::exception& e) {
    gf_logError("lf_standInRun exception: {}", e.what());
  }
  window->post(AppMessage::EndProgram);
}

}  // namespace

void gf_startRun(AppWindow* window) {
  std::lock_guard lock(runMutex);
  // Shared, so that the thread before stays held here when the new one cannot start.
  auto previous = std::make_shared<std::thread>(std::move(heldRun));
  try {
    heldRun = std::thread([previous, window] {
      if (previous->joinable()) previous->join();
      lf_standInRun(window);
    });
  } catch (const std::system_error& e) {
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
  if (!last.joinable()) return;
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  last.join();
}

}  // namespace tlx
