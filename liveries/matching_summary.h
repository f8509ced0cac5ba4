// The bookkeeping beside the livery matcher: the liveries the simulator refused to create,
// which the matcher never offers again, and the boxed summary of the live matches per step.
//
// Call order: the traffic engine calls gf_onLiveryNotCreated when the simulator reports a
// failed creation, before it removes the aircraft; the run control calls
// gf_logLiveryMatchingSummary once a day of running and in every closing down.
// Threads: worker thread only, like the matcher; only the log takes its mutex.
#pragma once

#include "refdata/aircraft_data.h"

namespace tlx {

// The most refusals a process accepts: at this many, error 81 ends the run.
inline constexpr size_t maxRefusedLiveries = 20;

// Unless the run is closing: shows and logs "{} '{}' could not be created by your Sim!",
// remembers the title and "type airline", and at the 20th refusal of the process logs and
// throws UserErrorException 81.
void gf_onLiveryNotCreated(const AircraftData& aircraft);

// Logs the live matches of the process per step and the refused type/airline pairs in a box
// 100 characters wide; nothing while no live match has been counted.
void gf_logLiveryMatchingSummary();

}  // namespace tlx
