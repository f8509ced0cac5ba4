// The airports' resets, each file's state reset by that file.
#include "airports/airports_reset.h"

#include "airports/airport_scan.h"
#include "airports/park_airports.h"
#include "airports/park_visit.h"
#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "airports/stand_lookup.h"

namespace tlx {

void gf_resetAirportsState() {
  gf_clearStands();
  gf_clearParkAirports();
}

void gf_resetAirportsKeptState() {
  gf_resetParkVisitValues();
  gf_setStandHistoryUpdates(0);
  gf_forgetNearestStand();
  gf_resetAirportScanState();
}

}  // namespace tlx
