// The engine's reset between runs.
#include "engine/engine_reset.h"

#include <cstdint>
#include <limits>
#include <list>
#include <optional>
#include <vector>

#include "airports/park_airports.h"
#include "airports/stand_list.h"
#include "airports/visit_hooks.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "engine/aircraft.h"
#include "engine/births.h"
#include "engine/created_config.h"
#include "engine/initial_attitude.h"
#include "engine/park_airport.h"
#include "engine/parking_cycle.h"
#include "engine/spawn_queues.h"
#include "engine/static_planner.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "simlink/sim_messages.h"

namespace tlx {

void gf_resetEngine() {
  gf_clearActiveParkAirport();
  gf_publishParkElevation(std::nullopt);
  displayState.liveParkedCount.set(0);
  displayState.staticCount.set(0);

  std::vector<SimMessage> messages;
  gf_takeSimMessages(&messages);
  gf_resetBirths();  // livery memory, ghost callsigns, pending configurations
  plannedPositions.clear();
  gf_withParkAirports([](std::list<ParkAirport>& list) { list.clear(); });

  gf_resetSpawnQueues();  // with the AddingStack
  staticAircraftList.clear();
  gf_takeMailboxRecords(std::numeric_limits<size_t>::max());
  workBusy = false;

  selectedObjectId = 0;
  calculationRequested = false;
  liveAircraftList.clear();
  duplicateCheckHexids.clear();

  gf_clearStands();
  engineQnh = 1013;
  runState.timeOfWeekWord = 0;
  gf_clearNoMatchList();
}

}  // namespace tlx
