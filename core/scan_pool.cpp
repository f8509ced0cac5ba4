// The scan workers' pool.
#include "core/scan_pool.h"

#include <algorithm>

namespace tlx {

ScanPool::ScanPool(int32_t threads, PoolEnd end)
    : cap_(static_cast<size_t>(std::max(1, threads))), end_(end) {}

ScanPool::~ScanPool() {
  if (end_ == PoolEnd::join) {
    cancelAndJoin();
    return;
  }
  stop();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.detach();
  }
}

std::future<void> ScanPool::submit(std::function<void(const std::atomic<bool>& cancelled)> task) {
  State& state = *state_;
  std::packaged_task<void()> packaged(
      [&cancelled = state.cancelled, task = std::move(task)] { task(cancelled); });
  std::future<void> future = packaged.get_future();
  std::unique_lock lock(state.mutex);
  // One idle thread per queued task: a task queued behind a thread that then sticks on a
  // file would otherwise wait for nothing.
  if (state.queue.size() >= state.idle && threads_.size() < cap_)
    threads_.emplace_back([shared = state_] { run(shared); });
  state.queue.push_back(std::move(packaged));
  lock.unlock();
  state.wake.notify_one();
  return future;
}

void ScanPool::cancelAndJoin() {
  state_->cancelled = true;
  stop();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void ScanPool::stop() {
  {
    const std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
}

void ScanPool::run(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    ++state->idle;
    state->wake.wait(lock, [&state] { return state->stopping || !state->queue.empty(); });
    --state->idle;
    if (state->queue.empty()) return;  // stopping, and nothing left to run
    std::packaged_task<void()> task = std::move(state->queue.front());
    state->queue.pop_front();
    lock.unlock();
    task();  // its exception goes into its future
    lock.lock();
  }
}

}  // namespace tlx
