// The liveries' state brought back, for tests only.
//
// The run reset leaves the liveries alone: LiveriesScanned.xml and the indexes built from it
// are read once per process and kept from run to run; a rebuild happens only on request
// (livery_indexes.h). gf_resetLiveriesKeptState is for tests: the scanned liveries, the scan's
// reports, the indexes with the category switch-offs and similar models, the offline
// registration messages and the livery count, as before the first scan of the process.
// Threads: only while no scan worker, matcher or aircraft uses that state.
#pragma once

namespace tlx {

void gf_resetLiveriesKeptState();

}  // namespace tlx
