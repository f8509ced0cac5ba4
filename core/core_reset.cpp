// The core's resets, each file's state reset by that file.
#include "core/core_reset.h"

#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/status_line.h"
#include "core/traffic_time.h"

namespace tlx {

void gf_resetCoreState() {
  gf_resetStatusLine();
  gf_resetRunDisplay();
  gf_resetStopRequest();
  gf_resetRunValues();
  gf_resetWorkBusy();
  gf_clearNoMatchList();
}

void gf_resetCoreKeptState() {
  gf_resetDisplayState();
  gf_resetControlValues();
  gf_setTrafficDataTime(0.0);  // also re-arms the log line of an unusable data time
}

}  // namespace tlx
