// The parked aircraft as the window counts them: the statics in the simulator and the live
// aircraft parked at their stands, each with the mean hours they have been parked.
//
// Times of week are the run state's words (core/run_state.h); they are ordered by the
// index day × 48 + slot − 48, and the slots since one are counted across the week's end.
// Threads: the worker thread (the aircraft lists); the means go to displayState.
#pragma once

#include <cstdint>

namespace tlx {

// Half-hour slots from the first time of week to the second, 0 to 335 (a week earlier when
// the first lies after the second in the week).
int32_t gf_slotsSince(int64_t thenWord, int64_t nowWord);

// The time of week that many half-hour slots before the word's (a negative slot moves to the
// previous day, Monday's being Sunday), as a word.
int64_t gf_weekTimeBefore(int64_t nowWord, int32_t slots);

// The ACTIVE live aircraft in phase PARKED. With withMean, the window's live mean becomes
// their parked slots / (2 × count) + 0.5 hours (0 without any).
int64_t gf_countLiveParked(bool withMean);

// The statics that are ACTIVE or REMOVINGFROMSIM. With update, and unless the plan used the
// history of any day, the window's static mean becomes the parked slots of those not parked
// later in the week than now / (2 × count) + 0.5 hours (0 without any).
int64_t gf_averageStaticParkedHours(bool update);

}  // namespace tlx
