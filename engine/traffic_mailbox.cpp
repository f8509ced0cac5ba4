// The traffic mailbox and the intake of live-traffic batches.
#include "engine/traffic_mailbox.h"

#include <gsl/gsl>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "core/run_state.h"
#include "engine/buffered_dispatch_hooks.h"

namespace tlx {

std::atomic<int32_t> engineTick{0};
std::atomic<int32_t> engineQnh{1013};

namespace {

constexpr int32_t kRegularDelaySeconds = 30;
constexpr int64_t kTicksPerSecond = 100;

std::mutex mailboxMutex;  // the mailbox and runState.engineRunning
std::vector<LiveTrafficRecord> mailbox;
std::atomic<BufferedDispatch> bufferedDispatch{nullptr};

void lf_appendToMailbox(std::vector<LiveTrafficRecord>* batch) {
  std::lock_guard lock(mailboxMutex);
  mailbox.insert(mailbox.end(), std::make_move_iterator(batch->begin()),
                 std::make_move_iterator(batch->end()));
}

// The median report time: index n / 2 of the sorted times, the upper middle for an even n.
double lf_referenceTime(const std::vector<LiveTrafficRecord>& batch) {
  std::vector<double> times;
  times.reserve(batch.size());
  for (const LiveTrafficRecord& record : batch) times.push_back(record.dataTime);
  const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  return *middle;
}

int32_t lf_dueTick(int64_t base, double dataTime, double reference) {
  const double steps = std::trunc(10.0 * (dataTime - reference));
  // Far outside int32 ticks in any case; the check keeps the conversion defined.
  if (!(std::fabs(steps) < 1e15)) throw gsl::narrowing_error();
  return gsl::narrow<int32_t>(base + 10 * static_cast<int64_t>(steps));
}

}  // namespace

void gf_setEngineRunning(bool running) {
  std::lock_guard lock(mailboxMutex);
  runState.engineRunning.store(running);
}

void gf_intakeTrafficBatch(std::vector<LiveTrafficRecord>* batch, int32_t delaySeconds) {
  if (batch->empty()) return;
  const double reference = lf_referenceTime(*batch);
  const int64_t base = delaySeconds * kTicksPerSecond + engineTick.load(std::memory_order_relaxed);
  std::vector<int32_t> due;
  due.reserve(batch->size());
  for (const LiveTrafficRecord& record : *batch) due.push_back(lf_dueTick(base, record.dataTime, reference));
  for (size_t i = 0; i < batch->size(); ++i) (*batch)[i].sample.time = due[i];

  if (delaySeconds == kRegularDelaySeconds) {
    {
      std::lock_guard lock(mailboxMutex);
      // The emptied mailbox's storage comes back with the swap, so nothing is copied.
      if (runState.engineRunning.load() && mailbox.empty()) std::swap(mailbox, *batch);
    }
    batch->clear();  // a dropped batch is freed outside the lock
    return;
  }
  if (const BufferedDispatch dispatch = bufferedDispatch.load()) {
    dispatch(batch);
  } else {
    lf_appendToMailbox(batch);
  }
  batch->clear();
}

std::vector<LiveTrafficRecord> gf_takeMailboxRecords(size_t maxCount) {
  std::vector<LiveTrafficRecord> taken;
  std::lock_guard lock(mailboxMutex);
  while (taken.size() < maxCount && !mailbox.empty()) {
    taken.push_back(std::move(mailbox.back()));
    mailbox.pop_back();
  }
  return taken;
}

void gf_setBufferedDispatch(BufferedDispatch dispatch) { bufferedDispatch.store(dispatch); }

void gf_resetTrafficMailbox() {
  {
    std::lock_guard lock(mailboxMutex);
    mailbox.clear();
  }
  engineQnh = 1013;
}

}  // namespace tlx
