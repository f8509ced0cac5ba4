// Traffic time: the shifted data time or the clock, with its clock text and slot.
#include "core/traffic_time.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <optional>

#include "core/clock_text.h"
#include "core/log.h"
#include "core/run_state.h"
#include "platform/system/clock.h"

namespace tlx {
namespace {

// Service input: a reader thread writes it, the engine and the window read it.
std::atomic<double> trafficDataTime{0.0};
std::atomic<bool> badDataTimeLogged{false};

// 9999-12-31 23:59:59 UTC: the last time whose clock text has the usual shape.
constexpr double kLastShowableTime = 253402300799.0;

// The rounded data time while a shift is active and data has arrived; nothing otherwise.
// A value that is no usable time (NaN, infinite, before 1970, past the year 9999) is
// logged once and treated as no data.
std::optional<int64_t> lf_shiftedDataTime() {
  if (!runState.timeShiftActive.load(std::memory_order_relaxed)) return std::nullopt;
  const double raw = trafficDataTime.load(std::memory_order_relaxed);
  const double rounded = std::round(raw);
  if (!(rounded >= 0.0 && rounded <= kLastShowableTime)) {
    if (!badDataTimeLogged.exchange(true)) {
      gf_logError("gf_trafficTime: unusable traffic data time {}, the system clock is used", raw);
    }
    return std::nullopt;
  }
  if (rounded == 0.0) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

// hh:mm:ss cut from the UTC time text, as gf_nowClockText cuts it.
std::string lf_clockTextOf(int64_t secondsSince1970) {
  const std::string text = gf_formatUtcTime(secondsSince1970);
  return text.substr(text.size() - 13, 8);
}

}  // namespace

void gf_setTrafficDataTime(double secondsSince1970) {
  trafficDataTime.store(secondsSince1970, std::memory_order_relaxed);
  if (secondsSince1970 == 0.0) badDataTimeLogged.store(false, std::memory_order_relaxed);
}

double gf_trafficDataTime() { return trafficDataTime.load(std::memory_order_relaxed); }

int64_t gf_trafficTime() {
  if (const auto dataTime = lf_shiftedDataTime()) return *dataTime;
  return gf_systemNowSeconds();
}

std::string gf_shiftedClockText() {
  if (const auto dataTime = lf_shiftedDataTime()) return "<<< " + lf_clockTextOf(*dataTime);
  return gf_nowClockText();
}

int32_t gf_halfHourSlot() { return gf_halfHourSlotOf(gf_trafficTime()); }

int32_t gf_halfHourSlotOf(int64_t secondsSince1970) {
  const std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return -1;
  const bool secondHalf = tm.tm_min >= 30 || (tm.tm_min == 29 && tm.tm_sec >= 30);
  return 2 * tm.tm_hour + (secondHalf ? 1 : 0);
}

}  // namespace tlx
