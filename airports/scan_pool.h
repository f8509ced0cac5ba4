// A fixed pool of scan worker threads: each task is one BGL file, its future carries the
// task's exception to the walk that waits for it.
//
// Use: submit tasks from one thread (the walk, after gf_waitForWorkerSlot); cancelAndJoin
// (or the destructor) raises the cancel flag that every task reads between records, runs
// what is still queued (the tasks see the flag and return) and joins every thread, so that
// no worker outlives the scan. Threads are started on demand, never more than the cap.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace tlx {

class ScanPool {
 public:
  explicit ScanPool(int32_t threads);  // at least 1
  ~ScanPool();
  ScanPool(const ScanPool&) = delete;
  ScanPool& operator=(const ScanPool&) = delete;

  // Queues the task; raises std::system_error when no thread can be started for it.
  std::future<void> submit(std::function<void(const std::atomic<bool>& cancelled)> task);
  void cancelAndJoin();
  int32_t threadsStarted() const { return static_cast<int32_t>(threads_.size()); }

 private:
  void run();

  const size_t cap_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> queue_;
  size_t idle_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace tlx
