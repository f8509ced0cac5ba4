// A settable wall clock: an atomic override, read lock-free on every call.
#include "platform/system/clock.h"

#include <atomic>
#include <limits>

namespace tlx {
namespace {

constexpr long long kUnset = std::numeric_limits<long long>::min();
std::atomic<long long> testClockTicks{kUnset};

}  // namespace

SystemTime gf_systemNow() {
  const long long fixed = testClockTicks.load(std::memory_order_relaxed);
  if (fixed == kUnset) return std::chrono::system_clock::now();
  return SystemTime(SystemTime::duration(fixed));
}

long long gf_systemNowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(gf_systemNow().time_since_epoch()).count();
}

void gf_setTestClock(std::optional<SystemTime> fixed) {
  testClockTicks.store(fixed ? fixed->time_since_epoch().count() : kUnset, std::memory_order_relaxed);
}

}  // namespace tlx
