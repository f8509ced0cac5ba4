// The wall clock of the program, which tests can set. Any thread.
//
// Everything that asks for "now" as a calendar time (log header, clock texts, traffic time)
// goes through gf_systemNow, so a test can fix the date. Steady-clock waits do not.
#pragma once

#include <chrono>
#include <optional>

namespace tlx {

using SystemTime = std::chrono::system_clock::time_point;

// The current time: the system clock, or the time a test set.
SystemTime gf_systemNow();

// Seconds since 1970-01-01 00:00 UTC of gf_systemNow.
long long gf_systemNowSeconds();

// Tests only: fix the clock at a time (nullopt gives the system clock back).
void gf_setTestClock(std::optional<SystemTime> fixed);

}  // namespace tlx
