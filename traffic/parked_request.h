// Parked traffic around the park airport: the worker asks and waits, the Traffic Reader
// serves the request between two live polls, and the worker takes the aged, filtered,
// sorted and de-duplicated list.
//
// Call order: gf_getParkedTraffic on the worker thread (the static parking planner), one
// request at a time; the Traffic Reader's loop calls requestParkedTraffic when
// parkedRequested is set.
// Threads: request and answer meet in trafficReader.parked under its mutex, tagged with a
// generation: the answer to a request the worker gave up on is dropped, never taken for
// the next one, and the worker's list is its own.
#pragma once

#include <chrono>
#include <vector>

#include "traffic/traffic_reader.h"

namespace tlx {

// Traffic Reader thread: serves the latest request (its box) and publishes the result
// and the parsed list for that request.
void requestParkedTraffic(TrafficReader* reader);

// Worker thread: asks for the parked traffic within 3 nm of the active park airport and
// waits at most limit. True with the list in *records (age in half hours in each record's
// slot, youngest first; older than MAX_FIT dropped unless RT_PARKTRAFFIC_ONLY; one record
// per stand name and per callsign). False after a time-out ("ParkedTraffic receiving timed
// out after {} seconds"), a failed request, status 401 and other statuses (each logged).
// Raises std::runtime_error for status 400 ("RT API parameter fault") and 403.
bool gf_getParkedTraffic(std::vector<ParkedTrafficRecord>* records,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace tlx
