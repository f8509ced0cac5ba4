// The engine's side of the motion code: one motion context per tick from the engine's
// state (tick, QNH, the user's aircraft, the birth gates), the motion of one live aircraft
// with its requests carried out, and the same for a new report of a known aircraft.
//
// Call order: the update loop calls gf_engineMotionContext once per tick and gf_updateLive
// for every live aircraft; the record dispatch calls gf_decodeReport.
// Threads: the worker thread (the Traffic Reader thread for the buffered start, while no
// tick runs).
#pragma once

#include "engine/aircraft.h"
#include "engine/motion_context.h"
#include "simlink/sim_user.h"

namespace tlx {

// The engine's copy of the user's aircraft as the motion code reads it.
UserView gf_userViewOf(const UserPositionData& user, bool onGround);

// The context of this tick: engineTick, engineQnh (1013 while none is known), the user's
// position copy and processNewSamples as the birth step.
MotionContext gf_engineMotionContext();

// The requests in their order: controls through the client events, stand uses into the stand
// history, the duplicate check, the removal, and a finite pose of a created object onto the
// fill list.
void gf_carryOutRequests(LiveAircraft* aircraft, const MotionRequests& requests);

// One tick of the aircraft with its requests carried out; true when it is to be erased.
bool gf_updateLive(LiveAircraft* aircraft, MotionContext* context);

// A new report of a known aircraft through decodeExisting, its requests carried out.
void gf_decodeReport(LiveAircraft* aircraft, PositionSample sample);

}  // namespace tlx
