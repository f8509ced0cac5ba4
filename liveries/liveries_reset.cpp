// The liveries' reset, each file's state reset by that file.
#include "liveries/liveries_reset.h"

#include "liveries/livery_count.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/regcode_processing.h"
#include "liveries/scan_results.h"

namespace tlx {

void gf_resetLiveriesKeptState() {
  gf_clearScannedLiveries();
  clearLiveryScanResults();
  gf_resetLiveryIndexes();
  gf_clearOfflineRegcodeMessages();
  gf_resetLiveryCountShown();
}

}  // namespace tlx
