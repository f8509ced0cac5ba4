// The outgoing lists of the simulator link, the functions that fill them, and the creations
// awaiting their object.
#include "simlink/sim_queues.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "core/run_state.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"

namespace tlx {
namespace {

// Two buffers that change roles: one is filled while the frame handler sends the other. The
// pointers below say which is which.
std::array<std::vector<PositionUpdate>, 2> poseLists;

// Takes no lock itself: the caller holds simConnectLock, so several events can be appended in one
// hold.
void lf_append(const ClientEvent& event) { clientEventList.push_back(event); }

}  // namespace

std::vector<PositionUpdate>* poseFillList = &poseLists[0];
std::vector<PositionUpdate>* poseSendList = &poseLists[1];
std::vector<ClientEvent> clientEventList;
std::vector<SpawnRequest> creationList;
std::vector<int32_t> removalList;
std::vector<PendingCreation> pendingCreations;

// Gives the filled poses to the frame handler by exchanging the pointers, without copying. Returns
// false if the poses were dropped instead.
bool gf_handOverPoses() {
  std::unique_lock lock(simConnectLock, std::try_to_lock);
  if (!lock.owns_lock()) {
    // With the lock busy, a low frame rate gives this set of poses up, while a higher one waits
    // for the lock. The fill list can be emptied without the lock because the frame handler
    // touches only the send list.
    if (frameRate.load() <= poseWaitFrameRate) {
      poseFillList->clear();
      return false;
    }
    lock.lock();
  }
  std::swap(poseFillList, poseSendList);
  // This is the former send list. Poses in it that no frame has sent are dropped here, replaced by
  // the newer set.
  poseFillList->clear();
  return true;
}

void gf_clearPoseLists() {
  std::lock_guard lock(simConnectLock);
  poseFillList->clear();
  poseSendList->clear();
}

void gf_queueSpawnRequest(const SpawnRequest& request) {
  std::lock_guard lock(simConnectLock);
  creationList.push_back(request);
}

void gf_queueClientEvent(const ClientEvent& event) {
  std::lock_guard lock(simConnectLock);
  lf_append(event);
}

void gf_queueRemoval(int32_t objectId) {
  std::lock_guard lock(simConnectLock);
  removalList.push_back(objectId);
}

void gf_queueEngineShutdown(int32_t objectId) { gf_queueClientEvent({objectId, ENGINE_AUTO_SHUTDOWN, 0}); }

void gf_queueEngineStart(int32_t objectId) { gf_queueClientEvent({objectId, ENGINE_AUTO_START, 0}); }

void gf_queueLights(int32_t objectId, const AiLights& lights) {
  // One hold for all seven events, so a frame sends the whole set of lights or none of it.
  std::lock_guard lock(simConnectLock);
  lf_append({objectId, NAV_LIGHTS_SET, lights.nav});
  lf_append({objectId, BEACON_LIGHTS_SET, lights.beacon});
  lf_append({objectId, LANDING_LIGHTS_SET, lights.landing});
  lf_append({objectId, TAXI_LIGHTS_SET, lights.taxi});
  lf_append({objectId, STROBES_SET, lights.strobes});
  lf_append({objectId, LOGO_LIGHTS_SET, lights.logo});
  lf_append({objectId, CABIN_LIGHTS_SET, lights.cabin});
}

void gf_queueNavLights(int32_t objectId, int32_t value) {
  gf_queueClientEvent({objectId, NAV_LIGHTS_SET, value});
}

void gf_queueCabinLights(int32_t objectId, int32_t value) {
  gf_queueClientEvent({objectId, CABIN_LIGHTS_SET, value});
}

// The release is sent at once, the three freezes wait for a frame, so the simulator's AI control
// is released before the object is frozen.
void releaseAndFreezeAiObject(int32_t objectId) {
  std::lock_guard lock(simConnectLock);
  // The result is not tested: a refusal comes back as the simulator's exception.
  gf_simReleaseAiControl(simConnectHandle, static_cast<uint32_t>(objectId), REQ_RELEASE_CONTROL);
  lf_append({objectId, FREEZE_LATITUDE_LONGITUDE_SET, 1});
  lf_append({objectId, FREEZE_ALTITUDE_SET, 1});
  lf_append({objectId, FREEZE_ATTITUDE_SET, 1});
}

// Treats the two states of a creation differently: one not yet sent is erased, one already sent is
// only marked, because its object may still appear and must be matched. Returns whether anything
// changed, so a second call for the same hexid gives false unless it was queued again.
bool gf_withdrawCreation(int32_t hexid) {
  std::lock_guard lock(simConnectLock);
  const size_t unsent =
      std::erase_if(creationList, [hexid](const SpawnRequest& request) { return request.hexid == hexid; });
  bool withdrawn = false;
  for (PendingCreation& pending : pendingCreations) {
    if (pending.hexid != hexid || pending.withdrawn) continue;
    pending.withdrawn = true;
    withdrawn = true;
  }
  return unsent > 0 || withdrawn;
}

void gf_reserveSimConnectQueues() {
  {
    std::lock_guard lock(simConnectLock);
    for (std::vector<PositionUpdate>& poses : poseLists) poses.reserve(simConnectQueueReserve);
    clientEventList.reserve(simConnectQueueReserve);
    creationList.reserve(simConnectQueueReserve);
    removalList.reserve(simConnectQueueReserve);
    pendingCreations.reserve(simConnectQueueReserve);
    addedObjectIds.reserve(simConnectQueueReserve);
  }
  // Cleared after the lists have their room; while it is set, onFrame empties the outgoing lists
  // instead of sending them.
  runState.simConnectError.store(false);
}

void gf_resetSimQueues() {
  std::lock_guard lock(simConnectLock);
  for (std::vector<PositionUpdate>& poses : poseLists) poses.clear();
  poseFillList = &poseLists[0];
  poseSendList = &poseLists[1];
  clientEventList.clear();
  creationList.clear();
  removalList.clear();
  pendingCreations.clear();
}

// Cuts a callsign to at most simAtcIdBytes bytes without splitting a UTF-8 character. If a
// two-byte character straddles the limit, callsign[end] is its second byte, so end steps back once
// and the character is left out whole. The result points into the caller's text and must not
// outlive it.
std::string_view gf_simCallsign(std::string_view callsign) {
  if (callsign.size() <= simAtcIdBytes) return callsign;
  size_t end = simAtcIdBytes;
  // Back off over continuation bytes to the start of the sequence that does not fit.
  while (end > 0 && (static_cast<unsigned char>(callsign[end]) & 0xC0) == 0x80) --end;
  return callsign.substr(0, end);
}

// Prefers an active creation and falls back to the first withdrawn one; null if none matches. The
// pointer leads into pendingCreations: hold simConnectLock, and don't use it after the list has
// changed.
PendingCreation* findPendingByCallsign(std::string_view atcId) {
  PendingCreation* withdrawn = nullptr;
  for (PendingCreation& pending : pendingCreations) {
    if (gf_simCallsign(pending.callsign) != atcId) continue;
    if (!pending.withdrawn) return &pending;
    if (!withdrawn) withdrawn = &pending;
  }
  return withdrawn;
}

// Removes without shifting: the last entry fills the gap, so the order is not kept. The entry must
// lie in pendingCreations, and the caller holds simConnectLock.
PendingCreation gf_takePending(PendingCreation* entry) {
  PendingCreation taken = std::move(*entry);
  // The test avoids moving the last entry onto itself.
  if (entry != &pendingCreations.back()) *entry = std::move(pendingCreations.back());
  pendingCreations.pop_back();
  return taken;
}

std::optional<PendingCreation> gf_takePendingByPacket(uint32_t packetId) {
  std::lock_guard lock(simConnectLock);
  const auto found = std::find_if(pendingCreations.begin(), pendingCreations.end(),
                                  [packetId](const PendingCreation& pending) {
                                    // createAiObject stored the id as a signed number; casting it
                                    // back makes ids above 2147483647 match too.
                                    return static_cast<uint32_t>(pending.packetId) == packetId;
                                  });
  if (found == pendingCreations.end()) return std::nullopt;
  return gf_takePending(&*found);
}

}  // namespace tlx
