// Where the Traffic Reader's buffered snapshots of a run's start go (engine/traffic_mailbox.h
// takes them in): the engine's batch dispatch, installed by the run control.
//
// Call order: installed once before the Traffic Reader starts; until then, and after
// nullptr, the snapshots are appended to the mailbox, whatever the engine-running flag, for
// the tick to take.
// Threads: installed on any thread (atomic); called on the Traffic Reader thread while no
// engine tick runs.
#pragma once

#include <vector>

#include "engine/traffic_records.h"

namespace tlx {

using BufferedDispatch = void (*)(std::vector<LiveTrafficRecord>* batch);
void gf_setBufferedDispatch(BufferedDispatch dispatch);

}  // namespace tlx
