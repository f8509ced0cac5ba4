// The removal of an aircraft from the simulator, by the state it has reached.
#include "engine/removal.h"

#include "core/log.h"
#include "engine/callsign_list.h"
#include "engine/live_parking.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "refdata/flight_texts.h"

namespace tlx {

void removeAircraftFromSim(SimAircraft* aircraft) {
  // Whichever way it goes, a live aircraft leaves its stand free (a respawned one may still
  // hold the stand it stood on while it waits in BUFFER or in the queue).
  gf_releaseStand(*aircraft);
  if (aircraft->state == SimState::BUFFER) {
    aircraft->dropped = true;
    return;
  }
  if (aircraft->removeWhenCreated) return;
  if (aircraft->state == SimState::ADDING2SIM) {
    if (gf_dropFromSpawnQueue(&liveSpawnQueue, aircraft->callsign) ||
        gf_dropFromSpawnQueue(&staticSpawnQueue, aircraft->callsign)) {
      aircraft->unqueued = true;
    } else {
      aircraft->removeWhenCreated = true;
    }
    return;
  }
  const bool live = aircraft->hexid > maxStaticHexid;
  aircraft->state = SimState::REMOVINGFROMSIM;
  if (live && aircraft->objectId != 0 && selectedObjectId == aircraft->objectId) {
    selectedObjectId = 0;
    gf_clearCallsignList();
  }
  if (aircraft->objectId != 0) {
    removalQueue.push_back(aircraft->objectId);
  } else {
    gf_logError("{} removing act {}, with objectid=0 ?", "removeAircraftFromSim", gf_aircraftText(*aircraft));
  }
}

}  // namespace tlx
