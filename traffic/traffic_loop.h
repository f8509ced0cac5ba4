// The Traffic Reader thread: one buffered request at the start of a run, whose five
// snapshots go straight to the engine, then one live poll of the query box every rrl ms,
// with the parked-traffic requests of the worker served between two polls. Also the live
// query box around the user, which the main loop recomputes every 15 s.
//
// Call order: started by the run after the Weather Reader's first QNH
// (gf_startTrafficReader, traffic/reader_control.h); firstData tells the run that the
// buffered start is done; the thread ends on its stop flag or on a status of the service.
// Threads: gf_trafficReader on its own thread (it sets trafficReader.stopped on every way
// out); gf_updateQueryBox on the worker thread. A status that ends the loop also stops the
// Weather Reader and asks the run to end (READER ERROR with 15 s for 401, else SYSTEM ERROR).
#pragma once

#include "traffic/traffic_reader.h"

namespace tlx {

// The thread's body.
void gf_trafficReader();

// The live box around the user's position (gf_userPosition) over the range (rangeNm):
// latitudes ± r × 1.852 / 111.2, longitudes r nm to the west and the east. Nothing changes
// at an unknown position (both within 0.0001 of 0) or when neither the position (by
// 0.00015) nor the range has changed.
void gf_updateQueryBox();

}  // namespace tlx
