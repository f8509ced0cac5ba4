// The outgoing lists of the simulator link and the functions that fill them; the frame
// handler that sends them is not built yet.
#include <mutex>
#include <utility>

#include "core/run_state.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user.h"

namespace tlx {

namespace {
std::vector<PositionUpdate> poseListA;
std::vector<PositionUpdate> poseListB;
}  // namespace

std::vector<PositionUpdate>* poseSendList = &poseListA;
std::vector<PositionUpdate>* poseFillList = &poseListB;
std::vector<ClientEvent> clientEventList;
std::vector<SpawnRequest> creationList;
std::vector<int32_t> removalList;

namespace {

// The caller must hold simConnectLock, because the frame handler reads through poseSendList. Only
// the two pointers change places, so no pose is copied. The clear comes after the swap and so hits
// the former send list: a pose still unsent there is discarded, and its storage is reused for the
// next tick.
void lf_exchangePoses() {
  std::swap(poseFillList, poseSendList);
  poseFillList->clear();
}

}  // namespace

bool gf_handOverPoses() {
  std::unique_lock lock(simConnectLock, std::try_to_lock);
  if (!lock.owns_lock()) {
    // At a frame rate of 50 or less a busy lock costs this tick's poses, while at 51 the engine
    // blocks below until the lock is free.
    if (frameRate.load() <= poseWaitFrameRate) {
      poseFillList->clear();
      return false;
    }
    lock.lock();
  }
  lf_exchangePoses();
  return true;
}

// Clears the two vectors by name, so it does not matter which one is the fill list at the moment.
// That list is among them, so this must not run while the engine is filling it.
void gf_clearPoseLists() {
  std::lock_guard lock(simConnectLock);
  poseListA.clear();
  poseListB.clear();
}

void gf_queueSpawnRequest(const SpawnRequest& request) {
  std::lock_guard lock(simConnectLock);
  creationList.push_back(request);
}

void gf_queueClientEvent(const ClientEvent& event) {
  std::lock_guard lock(simConnectLock);
  clientEventList.push_back(event);
}

void gf_queueRemoval(int32_t objectId) {
  std::lock_guard lock(simConnectLock);
  removalList.push_back(objectId);
}

void gf_queueEngineShutdown(int32_t objectId) { gf_queueClientEvent({objectId, ENGINE_AUTO_SHUTDOWN, 0}); }
void gf_queueEngineStart(int32_t objectId) { gf_queueClientEvent({objectId, ENGINE_AUTO_START, 0}); }

// The seven events go in under one holding of the lock, so a frame finds either all of them or
// none, and no other thread's event lands between them.
void gf_queueLights(int32_t objectId, const AiLights& lights) {
  std::lock_guard lock(simConnectLock);
  clientEventList.insert(clientEventList.end(), {{objectId, NAV_LIGHTS_SET, lights.nav},
                                                 {objectId, BEACON_LIGHTS_SET, lights.beacon},
                                                 {objectId, LANDING_LIGHTS_SET, lights.landing},
                                                 {objectId, TAXI_LIGHTS_SET, lights.taxi},
                                                 {objectId, STROBES_SET, lights.strobes},
                                                 {objectId, LOGO_LIGHTS_SET, lights.logo},
                                                 {objectId, CABIN_LIGHTS_SET, lights.cabin}});
}

void gf_queueNavLights(int32_t objectId, int32_t value) { gf_queueClientEvent({objectId, NAV_LIGHTS_SET, value}); }
void gf_queueCabinLights(int32_t objectId, int32_t value) {
  gf_queueClientEvent({objectId, CABIN_LIGHTS_SET, value});
}

// The reserve is no limit: a longer list simply grows. The error flag is cleared last, once every
// list has its room.
void gf_reserveSimConnectQueues() {
  {
    std::lock_guard lock(simConnectLock);
    poseListA.reserve(simConnectQueueReserve);
    poseListB.reserve(simConnectQueueReserve);
    clientEventList.reserve(simConnectQueueReserve);
    creationList.reserve(simConnectQueueReserve);
    removalList.reserve(simConnectQueueReserve);
    pendingCreations.reserve(simConnectQueueReserve);
  }
  runState.simConnectError.store(false);
}

// Besides emptying the lists this undoes any odd number of pose exchanges, so each run starts with
// poseListA as the send list. The error flag is left as it is.
void gf_resetSimQueues() {
  std::lock_guard lock(simConnectLock);
  poseListA.clear();
  poseListB.clear();
  poseSendList = &poseListA;
  poseFillList = &poseListB;
  clientEventList.clear();
  creationList.clear();
  removalList.clear();
  pendingCreations.clear();
}

// Sends no request here: the result is the position last stored.
UserPositionData gf_requestUserPosition() {
  std::lock_guard lock(simConnectLock);
  return simUserPosition;
}

void gf_onSimConnectRequestError() {
  runState.simConnectError.store(true);
  gf_requestStop(ExitReason::SIMCONNECT_ERROR, 9);
}

}  // namespace tlx
