// The plainest form of a tick step: no static placed from the plan.
#include "engine/tick_stand_ins.h"

namespace tlx {

bool gf_staticPlanPending() { return false; }
void gf_placeStaticAircraft() {}

}  // namespace tlx
