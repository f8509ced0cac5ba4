// The time shift of the traffic into the past, as the start-up, the main run and the second
// tick set it, and the stored DESTINATION that the start-up applies again.
//
// Call order: the start-up applies the stored shift (gf_applySimTimeOption or
// gf_setTimeShift quietly), the main run enables the controls, the second tick follows the
// simulator's clock while SIM_TIME is on. Threads: any (settings, atomics and the window
// port only); the traffic itself is restarted by the engine tick.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/geodesy.h"

namespace tlx {

inline constexpr int32_t maxTimeShiftMinutes = 20160;  // two weeks

// The simulator's epoch seconds at the last synchronisation of the time shift.
extern std::atomic<int64_t> lastSimEpoch;

// TIME_SHIFT_DAYS, _HOURS and _MINS from the minutes, each clamped and saved, and selected.
void gf_setTimeShiftCombos(int32_t minutes);

// The shift of both readers, its settings and status; unless quiet the traffic is restarted.
void gf_setTimeShift(int32_t minutes, bool quiet);

// SIM_TIME on: the next second tick takes the simulator's clock; off: back to no shift.
void gf_applySimTimeOption();

// The three time-shift combo boxes and the SIM_TIME and KEEP_SIM_TIME_PAR boxes.
void gf_enableTimeShiftControls(bool enable);

// DESTINATION := code (saved and shown), logged, and the airport first in the park list.
void gf_setDestination(std::string_view code, const GeoPoint& position);

}  // namespace tlx
