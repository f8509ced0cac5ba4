// The liveries' reset, each file's state reset by that file.
#include "liveries/liveries_reset.h"

#include "liveries/livery_count.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_scan_entry.h"
#include "liveries/regcode_processing.h"
#include "liveries/scan_results.h"

namespace tlx {

void gf_resetLiveriesKeptState() {
  gf_resetLiveryScan();  // the scanned liveries, the report lists and the claimed titles
  gf_resetLiveryIndexes();
  gf_clearOfflineRegcodeMessages();
  gf_resetLiveryCountShown();
}

}  // namespace tlx
