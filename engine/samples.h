// Sample intake and filtering: which reports of a known live aircraft may join its sample
// deque, and the repairs of the deque where the reports would make the aircraft jump, stand
// still in the air or turn back on itself.
//
// Call order: the record dispatch calls decodeExisting for every accepted report of a known
// aircraft (after storing its report time); the birth logic calls dropSamplesNearUser while
// a new aircraft waits for its first due sample; the ground motion calls insertMidSample and
// maybeInsertMidSample. Requests (removal, client events, stand use) go into the context.
// Threads: the worker thread (the Traffic Reader thread for the buffered start).
#pragma once

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

inline constexpr size_t kMaxSamples = 200;

// One new report of an existing aircraft; the sample may be changed before it is appended.
// A report farther from the newest sample than kFastestPlausibleKt (or twice a faster
// reported speed) covers in the time between them (at least 3 s) is a position glitch and
// dropped, except at a stand, where the stand distance decides.
// A standard exception is logged ("decodeExisting exception ...") and thrown on.
void decodeExisting(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context);

// True when the sample may be appended; sets its parked flag and may rewrite it.
bool checkSamePosition(LiveAircraft* aircraft, PositionSample& sample);

// The phase-dependent test of decodeExisting; true when the sample may be appended.
bool checkExtendingSituations(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context);

// The test while onApproach or landingRoll is set.
bool checkNewPosDuringLanding(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context);

// True when the front sample was removed because the aircraft would appear next to the user.
bool dropSamplesNearUser(LiveAircraft* aircraft, const MotionContext& context);

// A midpoint sample between the front and the second sample, inserted at index 1.
void insertMidSample(LiveAircraft* aircraft);
// insertMidSample when the front or second moves, their speeds differ by more than 5 kt
// and they lie at least 100 m apart.
void maybeInsertMidSample(LiveAircraft* aircraft);

}  // namespace tlx
