// The engine's side of the live-traffic intake: the TrafficMailbox with the engine-running
// flag under the traffic mailbox mutex, the time-stamping of a batch against its median
// report time, and the two values the traffic client hands the engine besides records:
// the tick counter the due times count in and the current QNH.
//
// Call order: the Traffic Reader calls gf_intakeTrafficBatch after every traffic reply
// (delay 30) and for each of the five buffered snapshots of a run's start (0, 6, 12, 18,
// 24); the engine tick takes records with gf_takeMailboxRecords; run control switches the
// engine-running flag with gf_setEngineRunning.
// Threads: the intake runs on the Traffic Reader thread, the tick on the worker thread.
// The mailbox mutex is held only for one hand-over, one take or one flag change, and
// NEVER TOGETHER WITH THE SIMCONNECT LOCK. The buffered dispatch runs on the Traffic Reader
// thread while no engine tick runs (the main loop starts after the reader's first data).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/traffic_records.h"

namespace tlx {

// The engine's tick counter: +1 at the end of every engine tick (10 ms).
extern std::atomic<int32_t> engineTick;

// The QNH in whole hPa that the engine's motion in the air uses; the Weather Reader writes it.
extern std::atomic<int32_t> engineQnh;

// Run reset: drops every record in the mailbox and sets the QNH back to 1013 (the tick
// counter and the buffered dispatch stay). Only while no reader or tick runs.
void gf_resetTrafficMailbox();

// Sets the engine-running flag (runState.engineRunning) under the traffic mailbox mutex.
void gf_setEngineRunning(bool running);

// Hands a batch over and leaves it empty. Each record's sample time becomes
// delay × 100 + engineTick + 10 × trunc(10 × (dataTime − reference)) ticks, the reference
// being the report time at index n / 2 of the sorted report times. Delay 30: the whole
// batch moves into the mailbox when the engine runs and the mailbox is empty, and is
// dropped otherwise. Any other delay: the batch goes to the buffered dispatch
// (engine/buffered_dispatch_hooks.h). An empty batch does nothing (the reader resets its
// data time itself). A due time that does not fit an int32 raises gsl::narrowing_error and
// the batch stays with the caller.
void gf_intakeTrafficBatch(std::vector<LiveTrafficRecord>* batch, int32_t delaySeconds);

// Takes up to maxCount records from the back of the mailbox, the last record first.
std::vector<LiveTrafficRecord> gf_takeMailboxRecords(size_t maxCount);

}  // namespace tlx
