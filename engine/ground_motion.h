// Motion on the ground as the air motion and the sample intake call it: planning when a
// ground sample is reached, the take-off run and rotation, the release from a stand, the
// arrival at a stand and the ground curve.
//
// Call order: advanceSample calls nextPosGround before the steps are computed and
// nextPosGroundStep after; nextPosAirStep calls groundTurnRate for a hovering rotorcraft;
// decodeExisting calls beginTakeOffRun, checkExtendingSituations resumeFromParked,
// extendWhenFeedLags arrivedAtStand, followCurve curvePositionAt.
// Turn rates: turnRate and maxTurnRate are radians per tick everywhere (the step followCurve
// adds to the heading). The pacing turns a turn angle into seconds at that rate
// (angle in radians / turnRate / 100) and compares it with the segment's seconds.
// Threads: the worker thread.
#pragma once

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx {

void nextPosGround(LiveAircraft* aircraft, MotionContext* context);
void nextPosGroundStep(LiveAircraft* aircraft, MotionContext* context);
void groundTurnRate(LiveAircraft* aircraft, MotionContext* context);

void beginTakeOffRun(LiveAircraft* aircraft, MotionContext* context);
// Rotation: phase TAKE_OFF with the rotation tick counter in groundContactCount.
void startTakeOff(LiveAircraft* aircraft, MotionContext* context);

// A parked aircraft whose reports moved away from its stand is released for moving.
void resumeFromParked(LiveAircraft* aircraft, PositionSample& sample, MotionContext* context);
// A PARKING aircraft has used up its samples.
void arrivedAtStand(LiveAircraft* aircraft, MotionContext* context);

// Leaving a stand: forward to one span ahead of it, or back 2.5 stand radii and then a 90°
// bend toward one side once a report tells the side.
void pullOutOfStand(LiveAircraft* aircraft, MotionContext* context);
void planPushback(LiveAircraft* aircraft, MotionContext* context);

// The ground curve from the pose through sample 1 (erased: it becomes the control point)
// to sample 2. Needs three samples.
void buildCurve(LiveAircraft* aircraft);

// Every sample after the front one is at least the category's take-off speed.
bool allSamplesAboveCategorySpeed(const LiveAircraft& aircraft);

// Position and direction (radians, [0, 2π)) of the ground curve at a parameter; false when
// no curve is set or the parameter lies outside it.
bool curvePositionAt(const LiveAircraft& aircraft, GeoPoint* position, double* heading, double parameter);

}  // namespace tlx
