// The shell's resets, each file's state reset by that file.
#include "shell/shell_reset.h"

#include "shell/auto_range.h"
#include "shell/second_tick.h"

namespace tlx {

void gf_resetShellState() { gf_resetSecondTickState(); }

void gf_resetShellKeptState() { gf_forgetManualRange(); }

}  // namespace tlx
