// The throttle that keeps the scan workers (livery and airport scans) within the machine's
// hardware threads.
//
// Call order: the run control sets maxScanWorkers (hardware threads, at least 1) and
// runningScanWorkers to 0 at the start of a run. A scan calls gf_waitForWorkerSlot, starts
// its worker and then adds 1 to runningScanWorkers; EVERY WORKER SUBTRACTS 1 WHEN IT ENDS, ON
// EVERY PATH (normal end, early return, exception), or the scan waits for ever. Each scan
// starts its workers from one thread, so the wait and the later increment need no common lock.
#pragma once

#include <atomic>
#include <cstdint>

namespace tlx {

extern std::atomic<int32_t> runningScanWorkers;
extern std::atomic<int32_t> maxScanWorkers;

// Returns as soon as runningScanWorkers is below maxScanWorkers; waits in 1 ms sleeps.
void gf_waitForWorkerSlot();

}  // namespace tlx
