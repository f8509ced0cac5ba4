// A fixed pool of scan worker threads (airport and livery scans): each task is one file,
// its future carries the task's exception to the walk that waits for it.
//
// Use: submit tasks from one thread (the walk, after gf_waitForWorkerSlot). The pool's end
// is chosen when it is made. PoolEnd::join: cancelAndJoin (or the destructor) raises the
// cancel flag that every task reads, runs what is still queued (the tasks see the flag and
// return) and joins every thread, so that no worker outlives the scan. PoolEnd::letRunOn:
// the destructor stops the pool without waiting; an idle thread ends at once, a thread busy
// on a task given up by the walk ends after that task. Threads are started on demand,
// never more than the cap.
// Threads: the queue and its counts under one lock; a thread that is let run on holds the
// pool's state, so it may outlive the pool object.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tlx {

enum class PoolEnd : uint8_t { join, letRunOn };

class ScanPool {
 public:
  explicit ScanPool(int32_t threads, PoolEnd end = PoolEnd::join);  // at least 1 thread
  ~ScanPool();
  ScanPool(const ScanPool&) = delete;
  ScanPool& operator=(const ScanPool&) = delete;

  // Queues the task; raises std::system_error when no thread can be started for it.
  std::future<void> submit(std::function<void(const std::atomic<bool>& cancelled)> task);
  void cancelAndJoin();
  int32_t threadsStarted() const { return static_cast<int32_t>(threads_.size()); }

 private:
  struct State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::packaged_task<void()>> queue;
    size_t idle = 0;
    bool stopping = false;
  };

  static void run(const std::shared_ptr<State>& state);
  void stop();

  const size_t cap_;
  const PoolEnd end_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::vector<std::thread> threads_;
};

}  // namespace tlx
