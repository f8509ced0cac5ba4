// The flight configuration of a live aircraft below 10000 ft: lights, gear, flaps and
// throttle from the height above the ground and the vertical rate, and the decision that an
// aircraft is on approach to the park airport (descending within 10 nm of it, low enough).
//
// Call order: nextPosAir calls configByHeight when the reached sample is below 10000 ft; it
// reads the front sample (the one reached), so it runs before that sample is consumed.
// Client events go into the context's requests. Threads: the worker thread.
#pragma once

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

// Approach height: 2050 ft for Buzjets, Large and Heavy, 625 ft for the others.
double gf_approachHeightFt(AircraftCategory category);

void configByHeight(LiveAircraft* aircraft, MotionContext* context);
void setApproachOrCleanConfig(LiveAircraft* aircraft, MotionContext* context);

}  // namespace tlx
