// Feed-lag extrapolation: when a live aircraft has used up its reports (fewer than two
// samples left) it may go on on synthetic samples within a budget: airborne 8 samples 8 s
// apart at falling speed, on the ground 10 samples 3 s apart (the landing roll slows down,
// the take-off run speeds up, any other stops), parked one sample a week ahead; a taxiing or
// pushed-back aircraft holds in place for a while. When the budget is spent it is removed.
//
// Call order: nextPosMain calls extendWhenFeedLags while fewer than two samples are left; a
// false result makes it remove the aircraft. A real report resets the budget (samples.h).
// Threads: the worker thread; reads liveAircraftList for the taxiing neighbours.
#pragma once

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

bool extendWhenFeedLags(LiveAircraft* aircraft, MotionContext* context);

// Appends one synthetic sample after the front one and sets extrapolationCount to `left`.
void appendExtrapolatedSample(LiveAircraft* aircraft, int32_t left);

}  // namespace tlx
