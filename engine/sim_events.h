// What the engine does with the simulator's messages: a created object gets its object id
// (and, on the ground, takes its stand over from a static), a removed object's record goes
// (or comes back to BUFFER for a respawn), ground contact makes a landing aircraft touch
// down, the model's resting height and pitch are stored, blocked callsigns leave and refused
// creations are dropped.
//
// Call order: the engine tick calls gf_processSimMessages first thing after the window's
// requests; the run control's reduced pass calls it while the simulator does not run.
// Threads: the worker thread. The messages are taken out under the sim-message mutex and
// handled after it is released; the calls to the simulator (sim_requests.h) take the link's
// lock for one call each.
#pragma once

#include <cstdint>

#include "engine/aircraft.h"
#include "simlink/sim_messages.h"

namespace tlx {

// Every message posted since the last pass, in order; then the configuration pass and the
// time-out of creations that never came.
void gf_processSimMessages();

// One message.
void gf_handleSimMessage(const SimMessage& message);

// A live aircraft just created on the ground: gear down, on the ground; when PARKED, the
// plan's positions for its stand and a static standing there go.
void parkOverStatic(LiveAircraft* live);

// LIVERYRESPAWN: back to BUFFER with its samples; any other live record erased (its flight
// plan file deleted); else the static with the object erased.
void onObjectRemoved(int32_t objectId);

// The live aircraft whose callsign the service blocks: dropped from the buffer or removed.
void removeBlocked(int32_t hexid);

// The model's resting centre-of-gravity height (1 to 35 ft, else kept) and pitch (outside
// (−1°, 2.5°] replaced by 0.7°).
void gf_storeStaticData(LiveAircraft* live, double cgHeightFt, double pitchRad);

}  // namespace tlx
