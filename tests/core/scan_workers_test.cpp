// The scan-worker throttle.
#include "core/scan_workers.h"

#include <gtest/gtest.h>

#include <thread>

namespace tlx {
namespace {

class ScanWorkersTest : public ::testing::Test {
 protected:
  ~ScanWorkersTest() override {
    runningScanWorkers = 0;
    maxScanWorkers = 1;
  }
};

TEST_F(ScanWorkersTest, ReturnsAtOnceWhileASlotIsFree) {
  const std::pair<int32_t, int32_t> table[] = {{0, 1}, {3, 4}, {0, 16}, {-1, 0}};
  for (const auto& [running, max] : table) {
    SCOPED_TRACE(testing::Message() << running << " of " << max);
    runningScanWorkers = running;
    maxScanWorkers = max;
    gf_waitForWorkerSlot();
  }
}

TEST_F(ScanWorkersTest, WaitsUntilAWorkerEnds) {
  maxScanWorkers = 2;
  runningScanWorkers = 2;
  int32_t seenOnReturn = -1;
  std::thread scan([&seenOnReturn] {
    gf_waitForWorkerSlot();
    seenOnReturn = runningScanWorkers;
  });
  --runningScanWorkers;  // a worker ends
  scan.join();
  EXPECT_EQ(seenOnReturn, 1);
}

}  // namespace
}  // namespace tlx
