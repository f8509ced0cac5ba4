// Traffic time under the time shift, its clock text and its half-hour slot.
#include "core/traffic_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/run_state.h"
#include "platform/system/clock.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

// Fixes the clock at 2026-03-05 10:29:29 UTC and resets the shift and the data time.
class TrafficTime : public testing::Test {
 protected:
  // This is 37769 seconds after midnight, one second before the half-hour slot changes from 20 to
  // 21.
  static constexpr long long kNow = 1772706569;

  // The clock override, the shift flag and the data time are global, so each test starts by
  // setting all three and cannot depend on the test before it.
  void SetUp() override {
    gf_setTestClock(SystemTime(std::chrono::seconds(kNow)));
    runState.timeShiftActive = false;
    gf_setTrafficDataTime(0.0);
  }
  // Leaves no fixed clock or shift behind for other tests in the same process.
  void TearDown() override {
    gf_setTrafficDataTime(0.0);
    runState.timeShiftActive = false;
    gf_setTestClock(std::nullopt);
  }
};

TEST_F(TrafficTime, ClockUnlessShiftedWithData) {
  // The sum is 09:29:29.5, so rounding gives kNow - 3599, not kNow - 3600.
  const double earlier = kNow - 3600 + 0.5;  // 09:29:30 (rounded up)
  struct Case {
    bool shifted;
    double dataTime;
    long long expected;
    const char* clockText;
    const char* why;
  } cases[] = {
      {false, 0.0, kNow, "10:29:29", "no shift, no data"},
      {false, earlier, kNow, "10:29:29", "data without a shift is ignored"},
      {true, 0.0, kNow, "10:29:29", "shifted, but no traffic yet"},
      {true, 0.4, kNow, "10:29:29", "rounds to 0: no traffic yet"},
      {true, earlier, kNow - 3599, "<<< 09:29:30", "shifted: the data time, halves rounded up"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The data time counts only when the shift is active and the value does not round to 0. Only
    // then does the clock text carry the "<<< " prefix.
    runState.timeShiftActive = c.shifted;
    gf_setTrafficDataTime(c.dataTime);
    EXPECT_EQ(gf_trafficTime(), c.expected);
    EXPECT_EQ(gf_shiftedClockText(), c.clockText);
  }
}

TEST_F(TrafficTime, UnusableDataTimeFallsBackToTheClockLoggedOnce) {
  runState.timeShiftActive = true;
  test::LogCapture log;
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        1e300, -86400.0, 1e15};
  // Five values are read three times each, yet one line is logged, and it names the first value,
  // nan. Setting another bad value does not re-arm it.
  for (const double value : bad) {
    SCOPED_TRACE(value);
    gf_setTrafficDataTime(value);
    EXPECT_EQ(gf_trafficTime(), kNow);
    EXPECT_EQ(gf_shiftedClockText(), "10:29:29");
    EXPECT_EQ(gf_halfHourSlot(), 20);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "==> gf_trafficTime: unusable traffic data time nan, the system clock is used");

  // The readers' reset for a new run re-arms the line.
  gf_setTrafficDataTime(0.0);
  gf_setTrafficDataTime(-5.0);
  EXPECT_EQ(gf_trafficTime(), kNow);
  EXPECT_EQ(log.lines().size(), 2u);
}

// The slot is twice the hour, plus one from 29:30 past the hour on. The hour itself is never
// rounded up, so 10:59:59 stays in 21 and 23:59:59 in 47, and the result cannot reach 48.
TEST_F(TrafficTime, HalfHourSlotBoundaries) {
  const long long midnight = 1772668800;  // 2026-03-05 00:00:00
  struct Case {
    const char* at;
    long long seconds;
    int slot;
  } cases[] = {
      {"00:00:00", 0, 0},
      {"10:29:29", 10 * 3600 + 29 * 60 + 29, 20},
      {"10:29:30", 10 * 3600 + 29 * 60 + 30, 21},
      {"10:59:59", 10 * 3600 + 59 * 60 + 59, 21},
      {"11:00:00", 11 * 3600, 22},
      {"23:45:00", 23 * 3600 + 45 * 60, 47},
      {"23:59:59", 86399, 47},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    gf_setTestClock(SystemTime(std::chrono::seconds(midnight + c.seconds)));
    // The same moment is checked twice, once through the clock and once passed in directly.
    EXPECT_EQ(gf_halfHourSlot(), c.slot);
    EXPECT_EQ(gf_halfHourSlotOf(midnight + c.seconds), c.slot);
  }
  EXPECT_EQ(gf_halfHourSlotOf(std::numeric_limits<int64_t>::max()), -1);  // no calendar year
}

TEST_F(TrafficTime, HalfHourSlotFollowsTheShiftedTime) {
  runState.timeShiftActive = true;
  gf_setTrafficDataTime(1772668800.0 + 3 * 3600 + 40 * 60);  // 03:40
  // 3 * 2 + 1 = 7, while the fixed clock would give 20.
  EXPECT_EQ(gf_halfHourSlot(), 7);
}

}  // namespace
}  // namespace tlx
