// Parked traffic line parsing: one member of a parked-traffic reply's "data" (its name the
// hexid in hexadecimal, its value an array of 7 elements) becomes a ParkedTrafficRecord at
// the end of the reader's parked list, or is dropped. The identity is completed from the
// registration database; only aircraft of an enabled category (gf_categoryEnabled) are kept,
// and none that stands on the park airport's reserved stand or on the user's stand.
//
// Call order: the caller moves the member's value into reader->parkedEntry and calls
// processParkedTrafficLine with the member's name; the aircraft database must be read.
// Threads: the Traffic Reader thread only, while a parked request is served. A failure to
// read the entry is logged as an error line ("processParkedTrafficLine: ...") and drops
// that entry only.
#pragma once

#include <string_view>

#include "traffic/traffic_reader.h"

namespace tlx {

void processParkedTrafficLine(TrafficReader* reader, std::string_view memberName);

}  // namespace tlx
