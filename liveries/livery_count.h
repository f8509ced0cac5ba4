// The number of liveries that the main window shows in its counts area.
//
// Call order: the livery scan and the start-up livery pipeline set it (gf_showLiveryCount)
// and ask for the counts area to be repainted; the window's paint reads liveryCountShown.
// Threads: written on the run's worker thread, read by the GUI thread's paint (atomic).
#pragma once

#include <atomic>
#include <cstdint>

namespace tlx {

// Painted as "# liveries: {}", or "# liveries: ..." while it is 0.
extern std::atomic<int64_t> liveryCountShown;

// Tests only: the count back to 0.
void gf_resetLiveryCountShown();

// Repaints the counts area, the main window's status block (statusBlockRect,
// core/display_state.h), its background erased first.
void gf_repaintLiveryCounts();

// Stores the count and repaints the counts area.
void gf_showLiveryCount(int64_t count);

}  // namespace tlx
