// Motion of a live aircraft: the pose on every tick from its sample deque. When the front
// sample falls due the aircraft has reached it; the next sample becomes the target, its due
// time is recomputed from distance and speed, and per-tick steps that bring the pose there
// are planned (nextPosMain and below). Between samples followCurve adds the steps.
//
// Call order: the update loop calls updateLiveAc once per tick for every live aircraft and
// carries out its requests (motion_context.h); with requests.sendPose set the pose goes to
// the simulator. The rest is called from inside updateLiveAc and the ground motion.
// Threads: the worker thread.
#pragma once

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

// One tick of the aircraft. True when the record is to be erased (dropped or unqueued).
// A failure inside is logged once and the aircraft's removal requested.
bool updateLiveAc(LiveAircraft* aircraft, MotionContext* context);

// Reaches the front sample and plans toward the next one (or asks for synthetic samples).
void nextPosMain(LiveAircraft* aircraft, MotionContext* context);
// Plans one segment and consumes the front sample.
void advanceSample(LiveAircraft* aircraft, MotionContext* context);
// Recomputes the target's due time in the air.
void nextPosAirStep(LiveAircraft* aircraft, MotionContext* context);
// Plans the air steps toward the target.
void nextPosAir(LiveAircraft* aircraft, MotionContext* context);

// bankRate toward the wanted bank (radians; the heading change serves as the wanted bank).
void computeBankRate(LiveAircraft* aircraft, double wantedBank, int32_t ticks);
double targetDescentRate(const LiveAircraft& aircraft, const MotionContext& context);  // ft/min
void climbRateToNextSample(LiveAircraft* aircraft, int32_t ticks);
// At lift-off: skips the ground samples before the first airborne one (index k − 1).
bool retimeGroundSamples(LiveAircraft* aircraft, int32_t k, const MotionContext& context);
double segmentSpeed(const LiveAircraft& aircraft);     // knots from the front to the second sample
double nextSegmentTurn(const LiveAircraft& aircraft);  // radians, [−π, π]

// The per-tick step of the pose.
void followCurve(LiveAircraft* aircraft, MotionContext* context);

// The target pitch (radians) of a vertical rate in ft/min.
double gf_pitchForVerticalRate(double verticalRateFpm);

// Every number of the pose is finite.
bool gf_poseIsFinite(const AiPositionData& pose);

}  // namespace tlx
