// The plainest form of two tick steps: no static placed from the plan, no callsign list.
#include "engine/tick_stand_ins.h"

namespace tlx {

bool gf_staticPlanPending() { return false; }
void gf_placeStaticAircraft() {}

void gf_clearCallsignList() {}

}  // namespace tlx
