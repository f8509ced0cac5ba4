// The shell's state brought back between runs, and for tests all of it.
//
// gf_resetShellState is the shell's part of the run reset (gf_resetRunState, and every test
// fixture): the second tick's requests and flags. gf_resetShellKeptState is for tests only:
// it also forgets the manual range kept for AUTO_RANGE, which the run reset keeps.
// Threads: either one only while no main loop or window command uses that state.
#pragma once

namespace tlx {

void gf_resetShellState();
void gf_resetShellKeptState();

}  // namespace tlx
