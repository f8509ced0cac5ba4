// The main window's handlers: the controls' commands (shell/window_commands.h), painting,
// the close box, and the program's own messages that start a run and end the program.
//
// Call order: the entry point passes them to initInstance. Threads: the window calls them
// on the GUI thread only.
#pragma once

#include "platform/gui/app_window.h"

namespace tlx {

// Close box: the status text "Close window button clicked, closing ORVA ..." (not logged)
// and a stop request USER CLOSED SIM; the run's closing down then ends the program, or,
// when no run is active, the close ends it at once.
void gf_onCloseClicked(AppWindow* window);

// StartRun starts a run; EndProgram saves the window position, logs the time and ends the
// message loop with the process exit code.
void gf_onAppMessage(AppWindow* window, AppMessage message);

// The handlers above with the commands and paintMainWindow, for the window.
WindowEvents gf_mainWindowEvents(AppWindow* window);

}  // namespace tlx
