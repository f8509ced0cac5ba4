// The core's state brought back between runs, and for tests all of it.
//
// gf_resetCoreState is the core's part of the run reset (the run control's reset before a
// new run, and every test fixture): the status line, the run's display values, the stop
// request, the second tick and its counter, the time of week, workBusy and the no-match
// list. It keeps what belongs to the whole process: the settings (read once from
// parameters.xml), the restart flag and the exit code, the scan workers, the program version.
// gf_resetCoreKeptState is for tests only: it also sets back what the run reset keeps
// between runs today (the other display values, the control values of the static parking,
// the traffic data time); it never touches the settings.
// Threads: either one only while no run, reader or scan thread uses that state.
#pragma once

namespace tlx {

void gf_resetCoreState();
void gf_resetCoreKeptState();

}  // namespace tlx
