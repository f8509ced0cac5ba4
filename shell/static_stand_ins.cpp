// Stand-ins for the coupled-callsign search and the parking renewal.
#include "shell/static_stand_ins.h"

#include "core/setting_controls.h"

namespace tlx {

void gf_searchCoupledCallsignsStandIn(const LiveAircraft& /*live*/, int64_t /*timeOfWeekWord*/) {}

void gf_applyParkTrafficStandIn(bool /*fullRefresh*/) { gf_enableControlsAfterWork(); }

}  // namespace tlx
