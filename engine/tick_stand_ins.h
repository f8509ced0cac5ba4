// Two steps of the engine tick in their plainest form: the placement of statics from the
// static planner's plan, which holds nothing, and the window's callsign list, which is not
// kept. Each keeps the tick sound and does nothing else.
//
// Call order: the tick (tick.h) and the removal (removal.h) call them.
// Threads: worker thread.
#pragma once

namespace tlx {

// The static planner: true while its plan holds aircraft to place, and the placement of one.
// The plan is always empty: never pending, nothing placed.
bool gf_staticPlanPending();
void gf_placeStaticAircraft();

// The window's callsign list, emptied when the selected aircraft goes. Does nothing.
void gf_clearCallsignList();

}  // namespace tlx
