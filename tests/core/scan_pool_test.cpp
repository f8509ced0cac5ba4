// The scan workers' pool: its cap with blocked tasks and the end that lets a busy thread
// run on.
#include "core/scan_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/thread_call.h"

namespace tlx {
namespace {

using test::ThreadCall;

// Tasks that pass it count themselves and wait there until the test opens it.
class Gate {
 public:
  void pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool waitersReach(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, test::kReturnsWithin, [&] { return waiting_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

bool lf_readyWithin(const std::future<void>& future, std::chrono::milliseconds limit) {
  return future.wait_for(limit) == std::future_status::ready;
}

TEST(ScanPoolTest, RunsNoMoreThreadsThanItsCapWhileTheirTasksBlock) {
  Gate gate;
  ScanPool pool(2);
  std::vector<std::future<void>> results;
  for (int i = 0; i < 3; ++i)
    results.push_back(pool.submit([&gate](const std::atomic<bool>&) { gate.pass(); }));
  ASSERT_TRUE(gate.waitersReach(2));
  EXPECT_FALSE(lf_readyWithin(results[2], test::kStillWaitingAfter)) << "a third task ran beside two blocked";
  EXPECT_EQ(pool.threadsStarted(), 2);
  gate.open();
  for (const std::future<void>& result : results) EXPECT_TRUE(lf_readyWithin(result, test::kReturnsWithin));
}

TEST(ScanPoolTest, LetRunOnEndsAtOnceAndItsBlockedTaskEndsLater) {
  Gate gate;
  auto pool = std::make_unique<ScanPool>(1, PoolEnd::letRunOn);
  const std::future<void> result = pool->submit([&gate](const std::atomic<bool>&) { gate.pass(); });
  ASSERT_TRUE(gate.waitersReach(1));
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
