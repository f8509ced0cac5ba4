// The scan workers' pool: its cap with blocked tasks and the end that lets a busy thread
// run on.
#include "core/scan_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "tests/support/thread_call.h"

namespace tlx {
namespace {

using test::Gate;
using test::ThreadCall;

// The tests expect rather than assert, so that the gate is opened before a blocked task
// could outlive it.
bool lf_readyWithin(const std::future<void>& future, std::chrono::milliseconds limit) {
  return future.wait_for(limit) == std::future_status::ready;
}

TEST(ScanPoolTest, RunsNoMoreThreadsThanItsCapWhileTheirTasksBlock) {
  Gate gate;
  ScanPool pool(2);
  std::vector<std::future<void>> results;
  for (int i = 0; i < 3; ++i)
    results.push_back(pool.submit([&gate](const std::atomic<bool>&) { gate.wait(); }));
  EXPECT_TRUE(gate.waitersReach(2));
  EXPECT_FALSE(lf_readyWithin(results[2], test::kStillWaitingAfter)) << "a third task ran beside two blocked";
  EXPECT_EQ(pool.threadsStarted(), 2);
  gate.open();
  for (const std::future<void>& result : results) EXPECT_TRUE(lf_readyWithin(result, test::kReturnsWithin));
}

TEST(ScanPoolTest, LetRunOnEndsAtOnceAndItsBlockedTaskEndsLater) {
  Gate gate;
  auto pool = std::make_unique<ScanPool>(1, PoolEnd::letRunOn);
  const std::future<void> result = pool->submit([&gate](const std::atomic<bool>&) { gate.wait(); });
  EXPECT_TRUE(gate.waitersReach(1));
  {
    const ThreadCall end([&pool] { pool.reset(); }, [&gate] { gate.open(); });
    EXPECT_TRUE(end.returnedWithin(test::kReturnsWithin)) << "the end waited for the blocked task";
  }
  EXPECT_FALSE(lf_readyWithin(result, std::chrono::milliseconds(0)));
  gate.open();
  EXPECT_TRUE(lf_readyWithin(result, test::kReturnsWithin));
}

}  // namespace
}  // namespace tlx
