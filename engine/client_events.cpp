// Throttle, flaps, spoilers, gear and lights of AI objects as client events.
#include "engine/client_events.h"

#include <array>

#include "core/log.h"
#include "core/random.h"
#include "core/settings_table.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_queues.h"

namespace tlx {

// Turns configuration steps of AI objects into queued client events and light settings. Throttle
// and flaps remember the last step on the aircraft and stay silent on a repeat, while spoilers and
// gear keep no memory and queue an event even for an unchanged value. setParkedConfiguration
// combines throttle, flaps, engine shutdown and lights for one aircraft; applyParkedNavLights
// touches the nav lights alone.
std::atomic<bool> navLightsRequest{false};

namespace {

constexpr int32_t kNoThrottleSent = 5;
constexpr std::array<int32_t, 5> kThrottleValues{0, 4914, 8191, 11468, 16383};
constexpr std::array<int32_t, 5> kFlapsValues{0, 3072, 10240, 16383, 0};
constexpr int32_t kEventFull = 16383;

bool lf_isRotorcraft(const SimAircraft& aircraft) { return aircraft.category == AircraftCategory::Rotorcraft; }

}  // namespace

void gf_setThrottle(SimAircraft* aircraft, int32_t step) {
  if (step == aircraft->throttleIndex) return;
  aircraft->throttleIndex = step;
  // The step is remembered even when nothing is sent: 2 sends 8191, a second 2 nothing, 5 nothing,
  // and the next 2 sends 8191 again.
  if (step < 0 || step >= kNoThrottleSent) return;
  gf_queueClientEvent({aircraft->objectId, THROTTLE_SET, kThrottleValues[static_cast<size_t>(step)]});
}

void gf_setFlaps(SimAircraft* aircraft, int32_t step) {
  if (step == aircraft->flapsIndex || lf_isRotorcraft(*aircraft)) return;
  // Stored before the range check, so an invalid step repeated in a row is logged once.
  aircraft->flapsIndex = step;
  if (step < 0 || step >= static_cast<int32_t>(kFlapsValues.size())) {
    gf_logError("gf_setFlaps: invalid flaps index");
    return;
  }
  gf_queueClientEvent({aircraft->objectId, FLAPS_SET, kFlapsValues[static_cast<size_t>(step)]});
}

void gf_setSpoilers(const SimAircraft& aircraft, bool extended) {
  if (lf_isRotorcraft(aircraft)) return;
  gf_queueClientEvent({aircraft.objectId, SPOILERS_SET, extended ? kEventFull : 0});
}

void gf_setGear(const SimAircraft& aircraft, bool down) {
  if (lf_isRotorcraft(aircraft)) return;
  gf_queueClientEvent({aircraft.objectId, GEAR_SET, down ? 1 : 0});
}

void setParkedConfiguration(SimAircraft* aircraft) {
  gf_setThrottle(aircraft, 0);
  gf_setFlaps(aircraft, 0);
  gf_queueEngineShutdown(aircraft->objectId);
  AiLights lights;
  lights.nav = NAV_LIGHTS_WHILE_PARKED.current.load() ? 1 : 0;
  lights.logo = 1;
  // Nine of the ten remainders turn the cabin light on; at a cargo stand the number is not even
  // drawn.
  lights.cabin = (!aircraft->standCargo && gf_threadRandom()() % 10 != 9) ? 1 : 0;
  gf_queueLights(aircraft->objectId, lights);
}

void applyParkedNavLights() {
  const int32_t value = NAV_LIGHTS_WHILE_PARKED.current.load() ? 1 : 0;
  for (const SimAircraft& aircraft : staticAircraftList) {
    if (aircraft.state == SimState::ACTIVE) gf_queueNavLights(aircraft.objectId, value);
  }
  for (const LiveAircraft& aircraft : liveAircraftList) {
    if (aircraft.state == SimState::ACTIVE && aircraft.phase == MovementPhase::PARKED) {
      gf_queueNavLights(aircraft.objectId, value);
    }
  }
}

}  // namespace tlx
