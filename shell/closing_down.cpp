// The closing down of a run and the restart.
#include "shell/closing_down.h"

#include <fmt/format.h>

#include "airports/airports_reset.h"
#include "core/core_reset.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/version.h"
#include "engine/engine_reset.h"
#include "engine/flight_plans.h"
#include "engine/park_airport.h"
#include "engine/parking_cycle.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "liveries/matching_summary.h"
#include "platform/gui/window.h"
#include "shell/entry.h"
#include "shell/run_clock.h"
#include "shell/second_tick.h"
#include "shell/shell_reset.h"
#include "shell/time_shift.h"
#include "simlink/sim_client.h"
#include "simlink/sim_link.h"
#include "simlink/simlink_reset.h"
#include "traffic/reader_control.h"
#include "traffic/traffic_reader.h"
#include "traffic/traffic_reset.h"
#include "traffic/weather_reader.h"

namespace tlx {
namespace {

using std::chrono::milliseconds;

// The hold after a SYSTEM ERROR looks for a closed window at this interval, so a close is noticed
// about half a second later at most.
constexpr milliseconds windowClosePoll{500};
constexpr std::chrono::seconds newFlightPause{10};

void lf_showAndLog(const std::string& text) {
  gf_setStatusText(text, false);
  gf_logLine(text);
}

// Every started reader is stopped and waited for, also without a GUID; the log-out follows
// only with one.
void lf_endReaders() {
  // Stopping comes before waiting, and the session is ended last, so that readers which obey in
  // time no longer use it. A timeout is only logged, and the log-out is still tried with a limit
  // of its own.
  gf_stopReaders();
  if (!gf_waitForReadersStopped(closingReaderLimit)) gf_logError("The service readers did not stop in time");
  gf_endServiceSession(closingReaderLimit);
}

// SYSTEM ERROR keeps its error line visible until the user closes the window; production
// mode has nobody to close it and ends at once with a failure code.
void lf_holdAfterSystemError() {
  if (productionMode) {
    runState.exitCode = 1;
    // Only the hold is skipped. gf_closingDown goes on with its clean-up and posts its message as
    // after any other reason.
    return;
  }
  while (!gf_userClosed()) gf_runSleep(windowClosePoll);
  lf_showAndLog(fmt::format("User closed {}", programName));
}

// Without KEEP_SIM_TIME_PAR both SIM_TIME and the three combos go back and are saved. With it
// SIM_TIME stays as it is, and the combos are zeroed only while SIM_TIME is on; a shift set by
// hand with SIM_TIME off survives.
void lf_resetTimeShift() {
  runState.timeShiftActive = false;
  if (!KEEP_SIM_TIME_PAR.current) {
    SIM_TIME.current = false;
    SIM_TIME.save();
    gf_resetTimeShiftCombos();
  } else if (SIM_TIME.current) {
    gf_resetTimeShiftCombos();
  }
}

// Any other reason, NEW_FLIGHT and SYSTEM_ERROR among them, ends the program.
bool lf_restartsAfter(ExitReason reason) {
  return reason == ExitReason::NEW_SETTINGS || reason == ExitReason::SIMCONNECT_ERROR ||
         reason == ExitReason::READER_ERROR;
}

// True when the run restarts.
bool lf_restartOrEnd(ExitReason reason) {
  if (lf_restartsAfter(reason) && !gf_userClosed()) {
    gf_clearErrorText();
    lf_showAndLog("Prepare for a restart ...");
    // After a simulator link or reader error the next run starts without the livery and airport
    // scans, and that is saved. After NEW_SETTINGS both keep what the user chose.
    if (reason != ExitReason::NEW_SETTINGS) {
      SCAN_LIVERIES.current = false;
      SCAN_LIVERIES.save();
      SCAN_AIRPORTS.current = false;
      SCAN_AIRPORTS.save();
    }
    // The state is reset only after a full countdown. If the window closes meanwhile, nothing is
    // reset and the function runs on to return false.
    if (gf_restartCountdown()) {
      runState.restartFlag = true;
      gf_resetRunState();
      return true;
    }
    gf_logLine("The window was closed during the restart countdown");
  }
  if (reason == ExitReason::NEW_FLIGHT) {
    lf_showAndLog(fmt::format("New flight detected, {} will close, please restart manually ...", programName));
    gf_runSleep(newFlightPause);
  }
  return false;
}

}  // namespace

bool gf_restartCountdown() {
  const int32_t delay = gf_restartDelay();
  gf_logLine("Restarting after {} seconds\n\n\n\n\n", delay);
  for (int32_t left = delay; left > 0; --left) {
    if (gf_userClosed()) return false;
    // Taken before the status text is set, so the time for showing it counts towards the second
    // and the countdown does not drift.
    const RunTime stepStart = gf_runNow();
    gf_setStatusText(fmt::format("Restarting after {} second{}", left, gf_pluralSuffix(left)), false);
    while (gf_runNow() < stepStart + std::chrono::seconds(1)) {
      if (gf_userClosed()) return false;
      // Sleeps at most 100 ms at a time to notice a close quickly, but not past the end of the
      // step: 950 ms into a second it sleeps 50 ms.
      gf_runSleepUntil(std::min(stepStart + std::chrono::seconds(1), gf_runNow() + milliseconds(100)));
    }
  }
  // Catches a close after the last poll, and also a delay of 0, with which the loop above never
  // runs.
  return !gf_userClosed();
}

void gf_resetTimeShiftCombos() {
  for (IntComboParameter* combo : {&TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS}) {
    combo->setClamped(0);
    combo->save();
  }
}

void gf_resetRunState() {
  // The readers and the link first: after them no thread posts into the engine.
  gf_resetTrafficState(closingReaderLimit);
  gf_resetSimlinkState();
  gf_resetEngineState();
  gf_resetAirportsState();
  gf_resetCoreState();
  gf_resetShellState();
}

void gf_closingDown(AppWindow* window) {
  try {
    // Read once at the start, so that the hold, the restart decision and the log line all follow
    // the same reason.
    const ExitReason reason = gf_exitReason();
    gf_logLine("Exiting: {}", gf_exitReasonText(reason));
    gf_setEngineRunning(false);
    gf_requestSimClientStop();
    lf_endReaders();
    if (reason == ExitReason::SYSTEM_ERROR) lf_holdAfterSystemError();
    if (!gf_activeParkAirport()->code.empty()) gf_clearStaticParking();
    gf_removeFlightPlanFolder();
    DESTINATION.setValue("");
    BLOCK_CALLSIGN.setValue("");
    lf_resetTimeShift();
    gf_logLiveryMatchingSummary();
    gf_logNoMatchList();
    const bool restart = lf_restartOrEnd(reason);
    // Posted after lf_restartOrEnd has reset the run state, because the run that StartRun begins
    // must find the first values.
    if (window != nullptr) window->post(restart ? AppMessage::StartRun : AppMessage::EndProgram);
    gf_flushLog();
  } catch (const std::exception& e) {
    lf_showAndLog(fmt::format("{} exception {}", "lf_closingDown", e.what()));
  }
}

}  // namespace tlx
