// The scan-worker counters, their throttle and the start of a counted worker.
#include "core/scan_workers.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "core/scan_pool.h"

namespace tlx {

std::atomic<int32_t> runningScanWorkers{0};
std::atomic<int32_t> maxScanWorkers{1};

namespace {

std::mutex slotMutex;
std::condition_variable slotFreed;

// Ends the worker's count however its task leaves.
struct WorkerCountGuard {
  WorkerCountGuard() = default;
  WorkerCountGuard(const WorkerCountGuard&) = delete;
  WorkerCountGuard& operator=(const WorkerCountGuard&) = delete;
  ~WorkerCountGuard() { decrementWorkerCount(); }
};

}  // namespace

void gf_waitForWorkerSlot() {
  // Files take a fraction of a millisecond to parse: a fixed sleep here would leave the
  // hardware threads idle, so a worker's end wakes the wait. The bound covers counts changed
  // without decrementWorkerCount.
  using namespace std::chrono_literals;
  std::unique_lock lock(slotMutex);
  while (runningScanWorkers.load() >= maxScanWorkers.load()) slotFreed.wait_for(lock, 1ms);
}

void gf_startScanWorker(ScanPool* pool, std::function<void()> task) {
  ++runningScanWorkers;
  try {
    pool->submit([task = std::move(task)](const std::atomic<bool>&) {
      const WorkerCountGuard counted;
      task();
    });
  } catch (...) {
    decrementWorkerCount();
    throw;
  }
}

void decrementWorkerCount() {
  {
    // Under the wait's lock, so that a scan between its test and its wait cannot miss this.
    const std::lock_guard lock(slotMutex);
    --runningScanWorkers;
  }
  slotFreed.notify_all();
}

}  // namespace tlx
