// Plain stand-ins for the tick's steps that later engine work fills in.
#include "engine/tick_hooks.h"

namespace tlx {

bool gf_staticPlanPending() { return false; }
void gf_placeStaticAircraft() {}

void gf_clearCallsignList() {}

}  // namespace tlx
