// Live traffic line parsing: one entry of a live reply (a JSON array of 48 elements)
// becomes a LiveTrafficRecord at the end of the reader's live list, or is dropped. All
// filtering of live traffic that needs no engine state happens here, in this order: report
// time, registration, type and emitter category, position, range, true heading, hexid,
// altitude (QNH correction, ground snapping, AIRBORNE_ONLY), callsign (BLOCK_CALLSIGN with
// its one-shot BLOCKED notice), identity, seen sets, ground traffic near the park airport.
//
// Call order: the caller moves the entry into reader->entry and calls processLine, once per
// entry of the live polls and of the buffered start.
// Threads: the Traffic Reader thread only (see traffic/traffic_reader.h for what it shares).
// A dropped line changes nothing of the reader but lastDataTime, the seen sets (for lines
// that reached them) and the notice state; a failure to read the entry is logged
// ("processLine: ...") and drops that line only.
#pragma once

#include "traffic/traffic_reader.h"

namespace tlx {

// Report times further than this from the clock are no usable time: the service sends
// them at most the longest time shift (under 14 days) old.
inline constexpr double maxReportAgeSeconds = 15 * 86400.0;
inline constexpr double maxReportLeadSeconds = 86400.0;

void processLine(TrafficReader* reader);

}  // namespace tlx
