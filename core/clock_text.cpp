// Clock texts, built on the settable wall clock so tests can fix "now".
#include "core/clock_text.h"

#include <fmt/format.h>

#include <ctime>

#include "platform/system/clock.h"

namespace tlx {
namespace {

// Days 1 to 7, Monday first; index 0 is unused.
constexpr const char* kDayNames[] = {"???", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"};

const char* lf_dayName(int day) { return day >= 1 && day <= 7 ? kDayNames[day] : "???"; }
const char* lf_monthName(int month) { return month >= 0 && month < 12 ? kMonthNames[month] : "???"; }

}  // namespace

std::string gf_formatUtcTime(long long secondsSince1970) {
  const std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr) return "Invalid time";
  // tm_wday has Sunday as 0, the table's unused slot, so it moves to 7.
  const int day = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  // The widths are fixed because the functions below cut by position: month at 4, clock at 11, a
  // four-digit year at 20.
  return fmt::format("{:3} {:3} {:02} {:02}:{:02}:{:02} {:4}", lf_dayName(day), lf_monthName(tm.tm_mon),
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900LL);
}

std::string gf_nowClockText() {
  const std::string text = gf_formatUtcTime(gf_systemNowSeconds());
  // Of 24 characters, 24 - 13 = 11 is where hh:mm:ss begins.
  return text.substr(text.size() - 13, 8);
}

std::string gf_dateText() {
  const std::string text = gf_formatUtcTime(gf_systemNowSeconds());
  // "Sun Okt 05 12:34:56 2025" gives "Okt 05, 2025".
  return fmt::format("{}, {}", text.substr(4, 6), text.substr(20, 4));
}

}  // namespace tlx
