// The engine's resets, each file's state reset by that file.
#include "engine/engine_reset.h"

#include <optional>

#include "airports/visit_hooks.h"
#include "engine/aircraft.h"
#include "engine/births.h"
#include "engine/flight_plans.h"
#include "engine/initial_attitude.h"
#include "engine/park_airport.h"
#include "engine/parking_cycle.h"
#include "engine/parking_renewal.h"
#include "engine/spawn_queues.h"
#include "engine/static_placement.h"
#include "engine/static_planner.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"

namespace tlx {

void gf_resetEngineState() {
  gf_clearActiveParkAirport();
  gf_publishParkElevation(std::nullopt);
  gf_resetBirths();  // livery memory, ghost callsigns, pending configurations
  gf_resetStaticPlanner();
  gf_resetParkingRenewal();
  gf_resetSpawnQueues();  // with the AddingStack
  gf_clearAircraftLists();
  gf_resetTrafficMailbox();
  gf_resetTickState();
  gf_resetParkingCycle();
  gf_clearDuplicateChecks();
}

void gf_resetEngineKeptState() {
  gf_resetTickRequests();
  gf_forgetFlightPlanFolder();
  gf_resetStaticHexids();
}

}  // namespace tlx
