// The plainest form of the callsign list: none kept.
#include "engine/tick_stand_ins.h"

namespace tlx {

void gf_clearCallsignList() {}

}  // namespace tlx
