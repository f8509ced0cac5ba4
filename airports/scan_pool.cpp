// The scan workers' pool.
#include "airports/scan_pool.h"

#include <algorithm>

namespace tlx {

// Runs queued tasks on threads that submit starts when no worker is idle and the cap allows.
// Submit and run share the queue under mutex_, and a task's outcome travels only through its
// future.
ScanPool::ScanPool(int32_t threads) : cap_(static_cast<size_t>(std::max(1, threads))) {}

ScanPool::~ScanPool() { cancelAndJoin(); }

std::future<void> ScanPool::submit(std::function<void(const std::atomic<bool>& cancelled)> task) {
  std::packaged_task<void()> packaged([this, task = std::move(task)] { task(cancelled_); });
  std::future<void> future = packaged.get_future();
  std::unique_lock lock(mutex_);
  if (idle_ == 0 && threads_.size() < cap_) threads_.emplace_back([this] { run(); });
  queue_.push_back(std::move(packaged));
  lock.unlock();
  wake_.notify_one();
  return future;
}

void ScanPool::cancelAndJoin() {
  cancelled_ = true;
  {
    // Set under the mutex, so a worker between testing the condition and going to sleep cannot
    // miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void ScanPool::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    // A stopping pool still drains its queue first.
    if (queue_.empty()) return;  // stopping, and nothing left to run
    std::packaged_task<void()> task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();  // its exception goes into its future
    lock.lock();
  }
}

}  // namespace tlx
