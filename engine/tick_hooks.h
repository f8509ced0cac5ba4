// The steps of the engine tick that later engine work fills in: the placement of statics
// from the static planner's plan and the window's callsign list. Each has the plainest
// behaviour that keeps the tick sound until its own code replaces it.
//
// Call order: the tick (tick.h) and the removal (removal.h) call them.
// Threads: worker thread.
#pragma once

namespace tlx {

// The static planner: true while its plan holds aircraft to place, and the placement of one.
// For now the plan is always empty.
bool gf_staticPlanPending();
void gf_placeStaticAircraft();

// The window's callsign list, emptied when the selected aircraft goes. For now nothing.
void gf_clearCallsignList();

}  // namespace tlx
