// Test helpers for the tests of a wait. ThreadCall runs a call on a thread of its own: the
// constructor returns once that thread is about to make the call, so what the test does next
// happens while the call runs or waits; returnedWithin tells, within a bound, whether it has
// returned, so that a wait which never ends fails the test instead of hanging it. HeldThread
// keeps a thread at a chosen point (inside a lock) until the test releases it. Gate holds
// any number of threads (workers of a scan) until the test opens it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace tlx::test {

// Ample for a call that does not wait to return once its thread runs: a call still out after
// it is waiting. Only the check that a call is still waiting spends it.
inline constexpr std::chrono::milliseconds kStillWaitingAfter{100};
// Ample for a call that has been let go to return; a passing run never waits it out.
inline constexpr std::chrono::milliseconds kReturnsWithin{10000};

class ThreadCall {
 public:
  // letGo, run at the end while the call has not returned, must end its wait, or the end of
  // the test waits for ever.
  explicit ThreadCall(std::function<void()> call, std::function<void()> letGo = {});
  ~ThreadCall();
  ThreadCall(const ThreadCall&) = delete;
  ThreadCall& operator=(const ThreadCall&) = delete;

  // True once the call has returned; false when it did not within the limit.
  bool returnedWithin(std::chrono::milliseconds limit) const;

 private:
  std::function<void()> letGo_;
  std::promise<void> started_;
  std::promise<void> returned_;
  std::shared_future<void> hasReturned_;
  std::thread thread_;
};

class HeldThread {
 public:
  // Returns once the thread, running enter, has called the hold it is given; it stays in
  // that call until release (or the end of the HeldThread).
  explicit HeldThread(std::function<void(const std::function<void()>& hold)> enter);
  ~HeldThread();
  HeldThread(const HeldThread&) = delete;
  HeldThread& operator=(const HeldThread&) = delete;

  // Lets the thread go on and waits until it has ended; later calls do nothing.
  void release();

 private:
  std::promise<void> inside_;
  std::promise<void> release_;
  std::thread thread_;
};

// A gate the test opens; threads that pass it wait there until then.
class Gate {
 public:
  void wait();
  void open();
  // True once n threads wait, within kReturnsWithin.
  bool waitersReach(int n);
  int waiting();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

}  // namespace tlx::test
