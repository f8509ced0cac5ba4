// Clock texts: the UTC time, clock and date as the log, the status line and file headers
// write them. Any thread; no state.
#pragma once

#include <string>

namespace tlx {

// "Www Mmm dd hh:mm:ss yyyy" in UTC, Sunday as day 7, October written "Okt";
// "Invalid time" when the calendar conversion fails.
std::string gf_formatUtcTime(long long secondsSince1970);

// The current UTC clock time "hh:mm:ss".
std::string gf_nowClockText();

// The current UTC date "Mmm dd, yyyy".
std::string gf_dateText();

}  // namespace tlx
