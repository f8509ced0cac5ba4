// A step of the engine tick in its plainest form: the placement of statics from the static
// planner's plan, which holds nothing. It keeps the tick sound and does nothing else.
//
// Call order: the tick (tick.h) calls them.
// Threads: worker thread.
#pragma once

namespace tlx {

// The static planner: true while its plan holds aircraft to place, and the placement of one.
// The plan is always empty: never pending, nothing placed.
bool gf_staticPlanPending();
void gf_placeStaticAircraft();

}  // namespace tlx
