// The steps of the engine tick that later engine work fills in: the handling of the
// simulator's messages, the motion of one aircraft, the identity check and the sample intake
// of a known aircraft, the traffic rules the window asks for and the placement of statics.
// Each has the plainest behaviour that keeps the tick sound until its own code replaces it.
//
// Call order: the tick (tick.h) and the dispatch (intake.h) call them.
// Threads: worker thread (the dispatch also on the Traffic Reader thread during the
// buffered start, while no tick runs).
#pragma once

#include <cstddef>

#include "engine/aircraft.h"
#include "engine/traffic_records.h"

namespace tlx {

// Handles the SimMessages posted since the last tick. For now they are taken and discarded.
void gf_processSimMessages();

// Moves the aircraft at this index one tick; true when it left the record flagged dropped
// or unqueued. For now the pose is held: a sample that fell due only becomes the pose's
// position (its predecessors are consumed), and an ACTIVE object's pose goes to the fill list.
bool updateLiveAc(size_t index);

// The identity check of a report for a known aircraft; true when the report is taken.
// For now every report is taken.
bool respawnIfChanged(size_t index, const LiveTrafficRecord& record);

// A new sample of a known aircraft. For now it is appended.
void decodeExisting(size_t index, const PositionSample& sample);

// The window's MAX_LIVE_SEL and time-shift requests. For now they change nothing.
void trimLiveToLimit();
void clearForTimeShift();

// The static planner: true while its plan holds aircraft to place, and the placement of one.
// For now the plan is always empty.
bool gf_staticPlanPending();
void gf_placeStaticAircraft();

// The window's callsign list, emptied when the selected aircraft goes. For now nothing.
void gf_clearCallsignList();

}  // namespace tlx
