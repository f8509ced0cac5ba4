// The configuration of created objects and the time-out of creations that never come.
#include "engine/created_config.h"

#include <algorithm>

#include "core/log.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/client_events.h"
#include "engine/removal.h"
#include "engine/traffic_rules.h"
#include "refdata/flight_texts.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_requests.h"

namespace tlx {

// Brings created objects into service and gives up live creations left unanswered. Each pass of
// configureCreatedObjects advances the waiting entries, looks up their aircraft still in
// ADDING2SIM and, after kConfigurePasses, sets engines and lights to suit its situation. The
// aircraft becomes ACTIVE, and a removal requested meanwhile is carried out.
// gf_expireStaleCreations handles the live aircraft that have no object yet.
std::vector<SimMessage> pendingStaticConfigurations;

namespace {

constexpr int32_t kFirstToggle = 50;
constexpr int32_t kSecondToggle = 100;
constexpr double kLandingLightsBelowFt = 10000;
constexpr double kCabinLightsFromFt = 2000;

void lf_configureAirborne(LiveAircraft* live) {
  gf_queueEngineStart(live->objectId);
  gf_setSpoilers(*live, false);
  AiLights lights;
  lights.nav = 1;
  lights.beacon = 1;
  // At an altitude of 8000 ft and 1500 ft above ground, landing and logo lights are on and the
  // cabin is dark.
  lights.landing = live->pose.altitude <= kLandingLightsBelowFt ? 1 : 0;
  lights.strobes = 1;
  lights.logo = lights.landing;
  lights.cabin = live->heightAboveGround >= kCabinLightsFromFt ? 1 : 0;
  gf_queueLights(live->objectId, lights);
}

void lf_configureOnGround(LiveAircraft* live) {
  gf_setSpoilers(*live, false);
  const bool parked = live->phase == MovementPhase::PARKED;
  AiLights lights;
  if (parked) {
    gf_queueEngineShutdown(live->objectId);
    lights.nav = NAV_LIGHTS_WHILE_PARKED.current.load() ? 1 : 0;
  } else {
    gf_queueEngineStart(live->objectId);
    lights.nav = 1;
  }
  lights.beacon = parked ? 0 : 1;
  lights.taxi = live->phase == MovementPhase::TAXI ? 1 : 0;
  lights.logo = 1;
  lights.cabin = 1;
  gf_queueLights(live->objectId, lights);
  // Step 4 sends 16383 for a rotorcraft, step 0 sends 0 for the rest; gf_setFlaps below skips
  // rotorcraft by itself.
  gf_setThrottle(live, live->category == AircraftCategory::Rotorcraft ? 4 : 0);
  gf_setFlaps(live, live->phase == MovementPhase::TAXI ? 1 : 0);
}

// A removal asked while the creation was with the simulator follows the configuration.
void lf_removeIfAsked(SimAircraft* aircraft) {
  // Both callers set ACTIVE first, so the removal meets a configured object instead of a creation
  // under way. The flag is cleared beforehand so the request is served once.
  if (!aircraft->removeWhenCreated) return;
  aircraft->removeWhenCreated = false;
  removeAircraftFromSim(aircraft);
}

// True when the entry is finished (configured, or its aircraft gone).
bool lf_configureStatic(SimMessage* entry) {
  const auto found = std::find_if(staticAircraftList.begin(), staticAircraftList.end(), [entry](const SimAircraft& s) {
    return s.hexid == entry->hexidOrOnGround && s.state == SimState::ADDING2SIM;
  });
  if (found == staticAircraftList.end()) return true;
  // The count is kept in the stored entry, so the pointer must refer to the list's own element.
  // Passes 1 to 199 leave it waiting and pass 200 configures it.
  if (++entry->reserved < kConfigurePasses) return false;
  found->state = SimState::ACTIVE;
  found->objectId = entry->objectId;
  setParkedConfiguration(&*found);
  gf_logLine("{:8}: {:8} parked", gf_standLabel(found->standNumber), found->callsign);
  lf_removeIfAsked(&*found);
  return true;
}

bool lf_configureLive(SimMessage* entry) {
  const auto found = std::find_if(liveAircraftList.begin(), liveAircraftList.end(), [entry](const LiveAircraft& l) {
    return l.hexid == entry->hexidOrOnGround && l.objectId == entry->objectId && l.state == SimState::ADDING2SIM;
  });
  if (found == liveAircraftList.end()) return true;
  ++entry->reserved;
  if (entry->reserved == kFirstToggle || entry->reserved == kSecondToggle)
    gf_allLightsToggle(entry->objectId);
  if (entry->reserved < kConfigurePasses) return false;
  LiveAircraft& live = *found;
  // An aircraft without samples is configured as on the ground.
  if (!live.samples.empty() && live.samples.front().airborne) {
    lf_configureAirborne(&live);
  } else {
    lf_configureOnGround(&live);
  }
  live.state = SimState::ACTIVE;
  lf_removeIfAsked(&live);
  return true;
}

}  // namespace

void configureCreatedObjects() {
  // In list order; the entries not finished keep their order.
  size_t kept = 0;
  // Unfinished entries are moved down in place, and kept never passes i. With three entries and
  // the middle one finished, the third is copied to slot 1 and the list is cut to two.
  for (size_t i = 0; i < pendingStaticConfigurations.size(); ++i) {
    SimMessage& entry = pendingStaticConfigurations[i];
    const bool finished =
        entry.kind == SimMessageKind::STATIC_CREATED ? lf_configureStatic(&entry) : lf_configureLive(&entry);
    if (!finished) pendingStaticConfigurations[kept++] = entry;
  }
  pendingStaticConfigurations.resize(kept);
}

void gf_expireStaleCreations(int32_t now) {
  for (LiveAircraft& live : liveAircraftList) {
    // A nonzero object id means the creation was answered, and configureCreatedObjects takes it
    // from there.
    if (live.state != SimState::ADDING2SIM || live.objectId != 0 || live.dropped || live.unqueued) continue;
    // Still waiting its turn in the engine's queues: the simulator has not been asked yet.
    if (!live.creationSentTick) continue;
    // A creation sent at tick 5000 is kept at 7999 and given up at 8000.
    if (static_cast<int64_t>(now) - *live.creationSentTick < kCreationTimeoutTicks) continue;
    gf_logError("{} {} no creation after 30 s, given up", "gf_expireStaleCreations", gf_aircraftText(live));
    gf_withdrawCreation(live.hexid);
    // The record is only marked, which keeps this loop over the list valid.
    live.dropped = true;
  }
}

}  // namespace tlx
