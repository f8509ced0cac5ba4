// UTC time, clock and date texts.
#include "core/clock_text.h"

#include <gtest/gtest.h>

#include "platform/system/clock.h"

namespace tlx {
namespace {

// Compares formatted UTC texts with fixed second counts, including one before 1970 and one too
// large to convert. The texts of the current time are checked against a test clock, which has to
// be set before the calls and cleared after them.
TEST(ClockText, UtcTimeTexts) {
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "Thu Jan 01 00:00:00 1970"},
      {1797311364, "Tue Dec 15 05:09:24 2026"},
      {1791676800, "Sun Okt 11 00:00:00 2026"},  // October is "Okt"; Sunday is day 7
      {-1, "Wed Dec 31 23:59:59 1969"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(gf_formatUtcTime(c.seconds), c.text);
  }
}

TEST(ClockText, UnconvertibleTimeIsInvalid) {
  EXPECT_EQ(gf_formatUtcTime(std::numeric_limits<long long>::max()), "Invalid time");
}

TEST(ClockText, ClockAndDateOfNow) {
  // 5 March 2026, 07:08:09 UTC.
  gf_setTestClock(SystemTime(std::chrono::seconds(1772694489)));
  EXPECT_EQ(gf_nowClockText(), "07:08:09");
  EXPECT_EQ(gf_dateText(), "Mar 05, 2026");
  // The test clock outlives this test, so it is cleared here; otherwise later tests in the same
  // process would still see March 2026.
  gf_setTestClock(std::nullopt);
}

}  // namespace
}  // namespace tlx
