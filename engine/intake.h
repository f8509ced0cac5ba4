// The engine's side of a traffic record: a report of a known aircraft is thinned or passed
// on to its samples, a report of a new one becomes a new LiveAircraft in BUFFER.
//
// Call order: the tick takes at most two mailbox records per tick and dispatches each;
// during a run's buffered start the Traffic Reader dispatches its snapshots through
// gf_dispatchTrafficBatch, which gf_installEngineDispatch makes the mailbox's buffered
// dispatch.
// Threads: the worker thread, or the Traffic Reader thread while no tick runs.
#pragma once

#include <vector>

#include "engine/aircraft.h"
#include "engine/traffic_records.h"

namespace tlx {

// Routes one record to the known aircraft with its hexid or to the birth of a new one.
void dispatchTrafficRecord(const LiveTrafficRecord& record);

// dispatchTrafficRecord, with an exception of the record logged and the record dropped, so
// that one bad report ends neither the tick nor the reader's thread.
void gf_dispatchCaught(const LiveTrafficRecord& record);

// Every record of the batch through gf_dispatchCaught, in order.
void gf_dispatchTrafficBatch(std::vector<LiveTrafficRecord>* batch);

// Makes gf_dispatchTrafficBatch the dispatch of the buffered snapshots.
void gf_installEngineDispatch();

// A new hexid: the registration's type when it knows one, then newLiveAircraft for a known
// type; any other record is dropped.
void prepareNewRecord(LiveTrafficRecord record);

// A LiveAircraft in BUFFER appended for the record, when its category is enabled
// (gf_categoryEnabled: its setting on and not switched off for lack of liveries) and it is
// not just above the park airport's elevation.
void newLiveAircraft(LiveTrafficRecord record);

}  // namespace tlx
