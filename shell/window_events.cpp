// The main window's handlers of painting, closing and the program's own messages.
#include "shell/window_events.h"

#include <fmt/format.h>

#include "core/clock_text.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "platform/system/clock.h"
#include "shell/main_window.h"
#include "shell/run_control.h"
#include "shell/window_commands.h"
#include "shell/window_painting.h"

namespace tlx {

void gf_onCloseClicked(AppWindow* window) {
  gf_setStatusText(fmt::format("Close window button clicked, closing {} ...", programName), false);
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  // No run to end it (its closing down failed): the close ends the program itself.
  if (!gf_runActive()) window->post(AppMessage::EndProgram);
}

void gf_onAppMessage(AppWindow* window, AppMessage message) {
  switch (message) {
    case AppMessage::StartRun:
      gf_startRun(window);
      break;
    case AppMessage::EndProgram:
      gf_saveWindowPosition(window);
      gf_logLine(gf_formatUtcTime(gf_systemNowSeconds()));
      window->quit(runState.exitCode);
      break;
  }
}

WindowEvents gf_mainWindowEvents(AppWindow* window) {
  WindowEvents events;
  events.command = [window](ControlId id, ControlEvent event) { gf_onControlCommand(window, id, event); };
  events.paint = [](Painter* painter) { paintMainWindow(painter); };
  events.close = [window] { gf_onCloseClicked(window); };
  events.message = [window](AppMessage message) { gf_onAppMessage(window, message); };
  return events;
}

}  // namespace tlx
