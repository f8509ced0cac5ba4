// What a park airport's visit asks of the parts above the airports: the run control's
// automatic range (a learned airport file may switch AUTO_RANGE) and the Traffic Reader's
// park elevation, the reference of its ground snapping.
//
// Call order: the run control installs both before the first run; until then, and after
// nullptr, the automatic range is not applied and the elevation goes nowhere.
// Threads: installed on any thread (atomic); called on the worker thread.
#pragma once

#include <optional>

namespace tlx {

using AutoRangeCall = void (*)();
void gf_setAutoRangeCall(AutoRangeCall call);
// Applies the current AUTO_RANGE through the installed call.
void gf_callAutoRange();

// Receives the park airport's elevation in feet, or none when there is no park airport.
using ParkElevationSink = void (*)(std::optional<double> feet);
void gf_setParkElevationSink(ParkElevationSink sink);
void gf_publishParkElevation(std::optional<double> feet);

}  // namespace tlx
