// The installed-airport scan's per-run state reset.
#include "airports/airport_scan_reset.h"

namespace tlx {

void gf_resetAirportScanRunState() {}

}  // namespace tlx
