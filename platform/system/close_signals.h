// TERM, INT and HUP as a request to close the program: the signal is turned into a byte on a
// pipe, whose read end the GUI loop watches and answers as it answers the window's close box.
//
// Call order: main calls gf_catchCloseSignals once, early, and hands the descriptor to the
// window (AppWindow::closeWhenReadable). Threads: the handler may run on any thread; it only
// swaps an atomic flag and writes one byte to the pipe. THE FIRST SIGNAL IS QUEUED FOR THE
// LOOP; EVERY LATER ONE ENDS THE PROCESS AT ONCE (_exit with 128 + its number), so a close
// that hangs can still be ended from outside. A signal found ignored at the start stays
// ignored (INT in a script's background job, HUP under nohup).
#pragma once

namespace tlx {

// Installs the handlers and returns the pipe's read end (non-blocking, closed on exec), or -1
// when no pipe could be made (then no signal is caught). A second call returns the first
// call's descriptor and changes nothing.
int gf_catchCloseSignals();

}  // namespace tlx
