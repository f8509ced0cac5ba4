// The installed-airport scan's per-run state (its link-or-generate flag, its helipad counter
// and its list of helipad positions) is reset here, when the simulator is switched: the
// next run's scan starts from nothing.
//
// Call order: the run's worker, where it serves the livery index rebuild that the switch
// asked for, before the scan. Threads: the worker thread, while no scan runs.
#pragma once

namespace tlx {

void gf_resetAirportScanRunState();

}  // namespace tlx
