// The configuration of an AI object through client events: throttle, flaps, spoilers and
// gear (each remembered or skipped so nothing is sent twice), the parked configuration, and
// the window's request to switch the nav lights of parked aircraft.
//
// Call order: motion and parking call the setters; the tick serves navLightsRequest.
// Threads: worker thread; each event goes onto the link's client-event list through its
// queue functions (sim_queues.h). The GUI thread only sets navLightsRequest.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/aircraft.h"

namespace tlx {

// Set by the window when NAV_LIGHTS_WHILE_PARKED changes; taken by the tick.
extern std::atomic<bool> navLightsRequest;

// Step 0..4; 5 sends nothing. Skipped when the step is the one last sent.
void gf_setThrottle(SimAircraft* aircraft, int32_t step);
// Step 0..4 (4, the first value, is flaps up). Skipped when the step is the one last sent
// and for rotorcraft; a step above 4 is logged and remembered.
void gf_setFlaps(SimAircraft* aircraft, int32_t step);
// Skipped for rotorcraft.
void gf_setSpoilers(const SimAircraft& aircraft, bool extended);
void gf_setGear(const SimAircraft& aircraft, bool down);

// Throttle and flaps 0, engines off, parked lights (cabin on 9 times in 10, never at a cargo
// stand).
void setParkedConfiguration(SimAircraft* aircraft);

// NAV_LIGHTS_WHILE_PARKED to every ACTIVE static and every ACTIVE parked live aircraft.
void applyParkedNavLights();

}  // namespace tlx
