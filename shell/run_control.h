// The worker thread of each run: started by the window's start-run message; one run is the
// start-up, the main run and the closing down, which posts the next start-run message (a
// restart) or the end of the program.
//
// Call order: gf_startRun for every start-run message; gf_endRuns once, after the message
// loop has ended and before the window goes. Threads: both on the GUI thread. The GUI
// thread never waits for a run: a new run first joins the one before it on its own thread,
// and only gf_endRuns (when no message box can be shown any more) waits on the GUI thread.
#pragma once

#include "platform/gui/app_window.h"

namespace tlx {

// Starts one run on a new thread. When no thread can be started, shows and logs why and
// ends the message loop with exit code 1.
void gf_startRun(AppWindow* window);

// Asks a run still going to stop (USER CLOSED SIM) and waits until every run has ended.
void gf_endRuns();

// True from a run's start until its thread has finished its closing down.
bool gf_runActive();

// The body of one run (the worker thread's function): every exception is caught, and the
// closing down always follows.
void gf_mainThread();

}  // namespace tlx
