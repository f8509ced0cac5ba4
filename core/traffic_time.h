// The time that counts as "now" for traffic, and its half-hour slot of the day.
//
// While the user has shifted the traffic into the past (runState.timeShiftActive), "now"
// is the report time of the
// latest live traffic (the data time, set by the traffic reader); otherwise it is the
// system clock. A data time of 0 means "no traffic yet" and also gives the clock.
// Threads: the reader thread sets the data time; any thread reads. Lock-free.
#pragma once

#include <cstdint>
#include <string>

namespace tlx {

// The traffic reader stores the report time (seconds since 1970) of every live traffic
// line it parses, and 0 when the readers are reset for a new run. Storing 0 also re-arms
// the one log line about an unusable data time.
void gf_setTrafficDataTime(double secondsSince1970);
double gf_trafficDataTime();

// Seconds since 1970: the data time rounded (halves away from zero) while shifted and not
// 0, else the clock. A data time that is not a finite time from 1970 to the year 9999
// gives the clock too, logged once: it never raises.
int64_t gf_trafficTime();

// "<<< hh:mm:ss" of the data time while shifted (as gf_trafficTime takes it), else the
// unmarked "hh:mm:ss" of now.
std::string gf_shiftedClockText();

// The UTC half-hour slot 0..47 of gf_trafficTime: 2 × hour, plus 1 from hh:29:30 on
// (the mid-hour boundary lies 30 s early); -1 when the time cannot be converted.
int32_t gf_halfHourSlot();

// The same slot of a given time (seconds since 1970); -1 when it cannot be converted.
int32_t gf_halfHourSlotOf(int64_t secondsSince1970);

}  // namespace tlx
