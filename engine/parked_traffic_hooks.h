// What the static parking planner (engine/static_planner.h) asks of the Traffic Reader: the
// service's parked traffic around the park airport.
//
// Call order: the run control installs the source before the first run; until then, and
// after nullptr, no parked traffic comes.
// Threads: installed on any thread (atomic); called on the worker thread.
#pragma once

#include <vector>

#include "engine/traffic_records.h"

namespace tlx {

// The parked traffic around the park airport into *records (aged, filtered, youngest
// first); false when none came.
using ParkedTrafficSource = bool (*)(std::vector<ParkedTrafficRecord>* records);
void gf_setParkedTrafficSource(ParkedTrafficSource source);

}  // namespace tlx
