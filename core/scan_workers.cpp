// The scan-worker counters and their throttle.
#include "core/scan_workers.h"

#include <chrono>
#include <thread>

namespace tlx {

std::atomic<int32_t> runningScanWorkers{0};
std::atomic<int32_t> maxScanWorkers{1};

void gf_waitForWorkerSlot() {
  // A millisecond is nothing beside a worker's run, and the wait costs no CPU.
  using namespace std::chrono_literals;
  while (runningScanWorkers.load() >= maxScanWorkers.load())
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + 1ms);
}

}  // namespace tlx
