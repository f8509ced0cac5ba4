// The small rules that the motion steps of a live aircraft share: tick counts from distances
// and speeds, the due-time windows ("leads"), angle wrapping, the same-position test, the
// recorded phase change, the start of a take-off run and the occupied flag of a stand.
//
// Tick counts are clamped, never thrown: a glitch position thousands of miles away at a
// crawl gives the longest planned segment, not an error that freezes the aircraft.
// Threads: the worker thread, on its own records.
#pragma once

#include <cstdint>

#include "engine/aircraft.h"
#include "engine/motion_context.h"
#include "engine/traffic_records.h"

namespace tlx {

inline constexpr int32_t kMinimumSegmentTicks = 25;
inline constexpr int32_t kLongestPlannedTicks = 8640000;  // one day
inline constexpr double kTicksPerHour = 360000.0;
// No aircraft of the feed flies faster; a report that would need more is a glitch.
inline constexpr double kFastestPlausibleKt = 1200.0;

// round(distance × 360000 / speed), clamped to [0, kLongestPlannedTicks]; a speed that is
// not above 0 (or not a number) gives the longest segment, a distance of 0 none.
int32_t gf_ticksToCover(double distanceNm, double speedKt);

// now + ticks, clamped into int32.
int32_t gf_tickAfter(int64_t now, int64_t ticks);

// Due time of the second sample := now + ticks, kept within [its time − earliestLead, its
// time + latestLead] unless the aircraft runs on synthetic samples, but never sooner than
// the pose reaches the sample at kFastestPlausibleKt.
void scheduleNextSampleTime(LiveAircraft* aircraft, int32_t now, int32_t ticks);

// Each lead above 1000 ticks down by 100, not below 1000.
void gf_relaxLeads(LiveAircraft* aircraft);
// earliestLead 3000, latestLead 5000 on the take-off run, else 3000.
void gf_restartLeads(LiveAircraft* aircraft);

double gf_wrapHeading(double radians);         // into [0, 2π)
double gf_wrapAngle(double radians);           // into [−π, π]
double gf_wrapLongitudeDelta(double degrees);  // into [−180, 180]
double gf_normalizeLongitude(double degrees);  // into [−180, 180)

// Both coordinates closer than the tolerance (degrees).
bool gf_samePosition(const PositionSample& a, const PositionSample& b, double toleranceDeg = 1e-8);

inline GeoPoint gf_positionOf(const PositionSample& sample) { return {sample.lat, sample.lon}; }
inline GeoPoint gf_positionOf(const AiPositionData& pose) { return {pose.latitude, pose.longitude}; }

// phase := next, keeping the former phase in previousPhase; nothing when it is already next.
void gf_changePhase(LiveAircraft* aircraft, MovementPhase next);

// The take-off run begins: takeOffRun set, the throttle step and spoilers given, flaps 1,
// approach, tow decision and clean configuration cleared, every light but the cabin's on,
// leads 3000 and 5000.
void gf_setTakeOffRun(LiveAircraft* aircraft, MotionContext* context, int32_t throttleStep, bool spoilersOut);

// The first stand of the park airport's list with the number gets the flag; 0 or no such
// stand: nothing.
void gf_setStandOccupied(int32_t standNumber, bool occupied);

// The system clock in 100-ns units, as parkedSince holds it.
int64_t gf_parkedClockNow();

}  // namespace tlx
