// The frame handler: what the engine queued goes to the simulator on its next frame.
#include <fmt/format.h>

#include <mutex>

#include "core/clock_text.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user.h"

namespace tlx {
namespace {

bool lf_isAiObject(int32_t objectId) { return static_cast<uint32_t>(objectId) > userObjectId.load(); }

// Expects simConnectLock to be held by onFrame, as do the other senders here. The list is emptied
// after sending, so a frame without a new hand-over sets no pose again.
void lf_sendPoses() {
  for (const PositionUpdate& update : *poseSendList)
    if (lf_isAiObject(update.objectId))
      gf_simSetObjectData(simConnectHandle, DEF_AI_POSITION, static_cast<uint32_t>(update.objectId),
                          update.pose);
  poseSendList->clear();
}

// A flaps event goes between two releases of the simulator's AI control of the aircraft.
void lf_sendClientEvents() {
  for (const ClientEvent& event : clientEventList) {
    const auto objectId = static_cast<uint32_t>(event.objectId);
    const bool flaps = event.eventId == FLAPS_SET;
    if (flaps) gf_simReleaseAiControl(simConnectHandle, objectId, REQ_RELEASE_CONTROL);
    // An event that fails is reported but not kept for another try, since the whole list is
    // cleared below. For flaps, a failure also skips the second release.
    if (!gf_simTransmitClientEvent(simConnectHandle, objectId, event.eventId, event.value, GROUP_AI_EVENTS)) {
      gf_setStatusText(
          fmt::format("SimConnect TransmitClientEvent: {} fails", static_cast<uint32_t>(event.eventId)),
          true);
    } else if (flaps) {
      gf_simReleaseAiControl(simConnectHandle, objectId, REQ_RELEASE_CONTROL);
    }
  }
  clientEventList.clear();
}

// A creation waits while another of its callsign is awaited, so that each object that
// appears names one creation only.
bool lf_mustWait(const SpawnRequest& request) {
  // Both callsigns are cut to the simulator's length first, because two that differ only beyond it
  // would look the same on the object. A withdrawn entry is returned only when no active one
  // matches, so withdrawn creations hold nothing back.
  const PendingCreation* pending = findPendingByCallsign(gf_simCallsign(request.callsign));
  return pending && !pending->withdrawn;
}

// Sends what it can and closes the gaps in place, keeping the order of those that wait. With
// requests A, A, B and nothing pending, the first A is sent and becomes pending, the second moves
// from index 1 to 0, B is sent, and the list shrinks to 1.
void lf_sendCreations() {
  size_t waiting = 0;
  for (size_t i = 0; i < creationList.size(); ++i) {
    if (lf_mustWait(creationList[i])) {
      if (waiting != i) creationList[waiting] = std::move(creationList[i]);
      ++waiting;
      continue;
    }
    createAiObject(creationList[i]);
  }
  creationList.resize(waiting);
}

void lf_sendRemovals() {
  for (const int32_t objectId : removalList) removeAiObject(objectId);
  removalList.clear();
}

}  // namespace

void onFrame() {
  // Never waits, so the simulator's dispatch is not held up by another thread. If the lock is
  // taken, the lists stay as they are for a later frame.
  std::unique_lock lock(simConnectLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  // After a SimConnect error, the queued work is dropped rather than sent, which also keeps the
  // lists from growing. gf_reserveSimConnectQueues clears the flag.
  if (runState.simConnectError.load()) {
    poseSendList->clear();
    clientEventList.clear();
    creationList.clear();
    removalList.clear();
    return;
  }
  lf_sendPoses();
  lf_sendClientEvents();
  lf_sendCreations();
  // Removals go last, so poses and events queued for an object reach it before it disappears in
  // the same frame.
  lf_sendRemovals();
}

void createAiObject(const SpawnRequest& request) {
  if (!gf_simCreateAiAircraft(simConnectHandle, request.liveryTitle, request.callsign, request.position,
                              REQ_CREATE_AI)) {
    gf_logError("! Simcon call to create ac in sim failed, hexid:{}, liv: '{}', callsign: {})", request.hexid,
                request.liveryTitle, request.callsign);
    gf_onSimConnectRequestError();
    return;
  }
  uint32_t packetId = 0;
  // Must follow the creation call directly and under the same lock: another SimConnect call in
  // between would make its packet the last one sent, and a refusal would then be matched to the
  // wrong creation.
  if (!gf_simLastSentPacketId(simConnectHandle, &packetId)) {
    gf_logError("GetLastSentPacketID");
    packetId = 0;
  }
  // Recorded even when the packet id could not be read, so that the creation can still be found by
  // its callsign.
  pendingCreations.push_back({static_cast<int32_t>(packetId), request.hexid, request.callsign});
}

void removeAiObject(int32_t objectId) {
  // Keeps the user's own aircraft from being removed: ids up to userObjectId are logged and
  // refused.
  if (!lf_isAiObject(objectId)) {
    gf_logError("SimConnect call to remove ac with objectid {}",
                gf_objectIdText(static_cast<uint32_t>(objectId)));
    return;
  }
  if (!gf_simRemoveAiObject(simConnectHandle, static_cast<uint32_t>(objectId), REQ_REMOVE_AI)) {
    gf_logError("{} !SimConnect call to remove AI ac from sim failed, id {}?", gf_nowClockText(),
                gf_objectIdText(static_cast<uint32_t>(objectId)));
    gf_onSimConnectRequestError();
  }
}

}  // namespace tlx
