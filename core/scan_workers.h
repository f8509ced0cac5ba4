// The throttle that keeps the scan workers (livery and airport scans) within the machine's
// hardware threads.
//
// Call order: the run control sets maxScanWorkers (hardware threads, at least 1) at the
// start of a run. A scan calls gf_waitForWorkerSlot and then gf_startScanWorker, which counts
// the worker in runningScanWorkers BEFORE its task is queued (so a quick worker can never
// drive the count below zero) and out again when its task ends, on every path, or when no
// thread can be started for it. The count is never reset: a worker given up by an earlier
// scan or run still holds its slot, and its pool thread, until it ends. Each scan starts
// its workers from one thread, so the wait and the start need no common lock.
//
// Threads: any; the counts are atomics, and a worker's end wakes a waiting scan at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace tlx {

class ScanPool;

extern std::atomic<int32_t> runningScanWorkers;
extern std::atomic<int32_t> maxScanWorkers;

// Returns as soon as runningScanWorkers is below maxScanWorkers. A worker that ends through
// decrementWorkerCount wakes it at once; any other change is seen within a millisecond.
void gf_waitForWorkerSlot();

// Runs the task on the pool, counted as a running scan worker from before it is queued
// until it returns. Raises std::system_error (count restored) when the pool cannot start a
// thread for it. THE TASK MUST NOT THROW (wrap it in a std::packaged_task).
void gf_startScanWorker(ScanPool* pool, std::function<void()> task);

// Counts one scan worker out and wakes a scan waiting for a slot.
void decrementWorkerCount();

}  // namespace tlx
