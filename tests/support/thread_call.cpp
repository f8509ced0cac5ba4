// A call on a thread of its own, a thread held at a point and a gate, for the tests of a wait.
#include "tests/support/thread_call.h"

#include <utility>

namespace tlx::test {

// Starts threads in constructors that return only once the thread has reached a known point,
// signalled through a promise. The destructors let a waiting thread go before joining it, since
// destroying a joinable std::thread ends the program. Gate does the same for many threads with one
// condition variable.
ThreadCall::ThreadCall(std::function<void()> call, std::function<void()> letGo)
    : letGo_(std::move(letGo)), hasReturned_(returned_.get_future().share()) {
  std::future<void> hasStarted = started_.get_future();
  thread_ = std::thread([this, call = std::move(call)] {
    started_.set_value();
    call();
    returned_.set_value();
  });
  hasStarted.wait();
}

ThreadCall::~ThreadCall() {
  if (letGo_ && !returnedWithin(std::chrono::milliseconds(0))) letGo_();
  thread_.join();
}

bool ThreadCall::returnedWithin(std::chrono::milliseconds limit) const {
  return hasReturned_.wait_for(limit) == std::future_status::ready;
}

HeldThread::HeldThread(std::function<void(const std::function<void()>& hold)> enter) {
  std::future<void> isInside = inside_.get_future();
  thread_ = std::thread([this, enter = std::move(enter)] {
    std::future<void> released = release_.get_future();
    enter([this, &released] {
      inside_.set_value();
      released.wait();
    });
  });
  isInside.wait();
}

HeldThread::~HeldThread() { release(); }

void HeldThread::release() {
  // After the first release the thread is no longer joinable; setting the promise a second time
  // from the destructor would throw.
  if (!thread_.joinable()) return;
  release_.set_value();
  thread_.join();
}

void Gate::wait() {
  std::unique_lock lock(mutex_);
  // Counts arrivals and never falls, so threads already let through still count in waitersReach,
  // which the notify below wakes.
  ++waiting_;
  changed_.notify_all();
  changed_.wait(lock, [this] { return open_; });
}

void Gate::open() {
  const std::lock_guard lock(mutex_);
  open_ = true;
  changed_.notify_all();
}

bool Gate::waitersReach(int n) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kReturnsWithin, [&] { return waiting_ >= n; });
}

int Gate::waiting() {
  const std::lock_guard lock(mutex_);
  return waiting_;
}

}  // namespace tlx::test
