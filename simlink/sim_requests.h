// The calls the engine makes of the simulator between frames: the AI aircraft in range, the
// static data of a created object, the AI controls block, the all-lights toggle and the AI
// flight plan. (What goes out on the frame: sim_queues.h; the user's requests: sim_user.h.)
//
// Error flag: while the SimConnect error flag is set (run_state.h) each sends nothing, except
// the flight plan, which is always sent. A refused request logs its line and calls
// gf_onSimConnectRequestError (sim_user.h); the AI controls and the flight plan log nothing.
// Threads: the worker thread. Each takes simConnectLock for its one call: NEVER CALL THEM
// WITH THE LOCK HELD.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tlx {

// Every AI aircraft within the radius of the user's aircraft (REQ_AI_IN_RANGE); the replies
// go to sim_recognition.h. A refusal is logged and handled still under the lock.
void gf_requestAiInRange(uint32_t radiusMetres);

// The resting centre-of-gravity height and pitch of a created object, once (REQ_STATIC_CG).
void gf_requestStaticData(int32_t objectId);

// The AI-controls block of an object (spoilers handle, both throttle levers, in percent),
// set at once; the result is not tested.
void gf_setAiControls(int32_t objectId, double spoilersPercent, double throttlePercent);

// ALL_LIGHTS_TOGGLE to the object, sent at once rather than on the next frame.
void gf_allLightsToggle(int32_t objectId);

// Hands the plan file to the simulator for the object (REQ_FLIGHT_PLAN); true when sent.
bool gf_setAiFlightPlan(int32_t objectId, const std::filesystem::path& planPath);

}  // namespace tlx
