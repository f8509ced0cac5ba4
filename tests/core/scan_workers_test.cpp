// The scan-worker throttle.
#include "core/scan_workers.h"

#include <gtest/gtest.h>

#include <future>
#include <limits>

#include "core/scan_pool.h"
#include "tests/support/thread_call.h"

namespace tlx {
namespace {

using test::ThreadCall;

// Drives gf_waitForWorkerSlot and gf_startScanWorker through the two global counters,
// runningScanWorkers and maxScanWorkers. The wait runs in a ThreadCall, so the test's own thread
// can watch whether it has returned and change a counter meanwhile. lf_freeEverySlot goes along as
// the way to end a wait that would otherwise block. The counters outlive a test, so the destructor
// puts them back for the next one.
class ScanWorkersTest : public ::testing::Test {
 protected:
  ~ScanWorkersTest() override {
    runningScanWorkers = 0;
    maxScanWorkers = 1;
  }
};

// Ends any wait for a slot, so that a wait that should not have begun fails the test rather
// than hanging it.
void lf_freeEverySlot() { maxScanWorkers = std::numeric_limits<int32_t>::max(); }

TEST_F(ScanWorkersTest, ReturnsAtOnceWhileASlotIsFree) {
  // The pair {3, 4} leaves just the last slot, and {-1, 0} shows that the two numbers are compared
  // with each other: a cap of 0 alone does not block.
  const std::pair<int32_t, int32_t> table[] = {{0, 1}, {3, 4}, {0, 16}, {-1, 0}};
  for (const auto& [running, max] : table) {
    SCOPED_TRACE(testing::Message() << running << " of " << max);
    runningScanWorkers = running;
    maxScanWorkers = max;
    const ThreadCall wait(gf_waitForWorkerSlot, lf_freeEverySlot);
    EXPECT_TRUE(wait.returnedWithin(test::kReturnsWithin));
  }
}

TEST_F(ScanWorkersTest, WaitsUntilAWorkerEnds) {
  maxScanWorkers = 2;
  runningScanWorkers = 2;
  // Declared before the ThreadCall, whose thread writes it, so that it is destroyed after it.
  int32_t seenOnReturn = -1;
  const ThreadCall wait(
      [&seenOnReturn] {
        gf_waitForWorkerSlot();
        seenOnReturn = runningScanWorkers;
      },
      lf_freeEverySlot);
  ASSERT_FALSE(wait.returnedWithin(test::kStillWaitingAfter)) << "returned with every slot taken";
  --runningScanWorkers;  // a worker ends while the scan waits
  ASSERT_TRUE(wait.returnedWithin(test::kReturnsWithin));
  EXPECT_EQ(seenOnReturn, 1);
}

TEST_F(ScanWorkersTest, CountsAWorkerFromBeforeItsStartUntilItsTaskEnds) {
  maxScanWorkers = 1;
  std::promise<int32_t> seenByTask;
  std::promise<void> release;
  // A shared_future can be copied into the task; the promise's own future could only be moved.
  std::shared_future<void> released = release.get_future().share();
  ScanPool pool(1);
  gf_startScanWorker(&pool, [&seenByTask, released] {
    seenByTask.set_value(runningScanWorkers);
    released.wait();
  });
  EXPECT_EQ(seenByTask.get_future().get(), 1) << "counted before the task ran";
  const ThreadCall wait(gf_waitForWorkerSlot, lf_freeEverySlot);
  ASSERT_FALSE(wait.returnedWithin(test::kStillWaitingAfter)) << "the worker holds the only slot";
  release.set_value();
  ASSERT_TRUE(wait.returnedWithin(test::kReturnsWithin));
  // With a cap of 1, a slot is free again only at a count of 0.
  EXPECT_EQ(runningScanWorkers, 0);
}

}  // namespace
}  // namespace tlx
