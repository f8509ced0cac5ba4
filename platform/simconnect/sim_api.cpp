// The client calls of sim_api.h, answered by the emulated simulator.
#include "platform/simconnect/sim_api.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/simconnect/emu_state.h"

namespace tlx {
namespace {

using namespace emu;

// Handle ids are never reused, so a stale handle stays closed after a restart.
uint32_t nextConnectionId = 1;

// Call with the emulator's mutex held. Noting the calling thread lets a test check which thread
// made each call.
void lf_logCall(State* state, uint32_t connection, std::string_view call, uint32_t packetId) {
  gf_appendCapped(*state, &state->calls,
                  EmuCallRecord{connection, std::string(call), packetId, std::this_thread::get_id()});
}

// Under the mutex: the connection of the handle when calls may go through it.
Connection* lf_liveConnection(State* state, const SimHandle& handle) {
  // Id 0 is what gf_simClose leaves in a handle. A handle from before a restart fails the lookup
  // below, as the new State does not know its id.
  if (!state || handle.id == 0) return nullptr;
  const auto it = state->connections.find(handle.id);
  if (it == state->connections.end() || !it->second.open || it->second.simGone) return nullptr;
  return &it->second;
}

// One call that sends a packet: refused (false, no packet) when the handle cannot take it or
// accepts says no; otherwise the next packet id goes to the body, whose answers are the
// simulator's.
template <typename Body>
bool lf_send(const SimHandle& handle, std::string_view call, Body&& body,
             bool (*accepts)(const Connection&, uint32_t) = nullptr, uint32_t acceptArg = 0) {
  // Held until the body has returned, so a call and its queued answers form one step towards other
  // threads. The body must not call anything that locks this mutex again.
  std::lock_guard lock(gf_emuMutex());
  State* state = gf_emuState();
  Connection* connection = lf_liveConnection(state, handle);
  if (!connection || (accepts && !accepts(*connection, acceptArg))) return false;
  // Counted before the body runs, so an exception it queues names this very packet. Opening used
  // number 1, so the first call after it gets 2.
  const uint32_t packet = ++connection->lastPacketId;
  connection->view.lastPacketId = packet;
  lf_logCall(state, connection->id, call, packet);
  body(state, connection, packet);
  // True means only that the packet was sent. A request the simulator rejects still returns true,
  // and its exception arrives through gf_simDispatch.
  return true;
}

// Has the signature of the accepts check in lf_send, which lets gf_simTransmitClientEvent pass it
// as it is.
bool lf_isMapped(const Connection& connection, uint32_t clientEventId) {
  return connection.eventMap.contains(clientEventId);
}

// The object of an AI call, or null after queueing the simulator's exception.
EmuObject* lf_aiObject(State* state, Connection* connection, uint32_t objectId, uint32_t packet) {
  EmuObject* object = gf_findObject(state, objectId);
  if (!object) {
    gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
    return nullptr;
  }
  // The lookup also resolves simUserObject, so this catches the user under its alias and under its
  // real id.
  if (object->isUser) {
    gf_queueException(connection, SimExceptionCode::operationInvalidForObjectType, packet);
    return nullptr;
  }
  return object;
}

// Checks only that the file parses as XML and that the plan has both end points, not what they
// contain. A missing file or malformed XML gives false. pugixml returns an empty node for a
// missing child, so the chained lookups need no checks in between.
bool lf_isFlightPlanFile(std::string_view path) {
  pugi::xml_document document;
  if (!document.load_file(std::string(path).c_str())) return false;
  const pugi::xml_node plan = document.child("SimBase.Document").child("FlightPlan.FlightPlan");
  return plan && plan.child("DepartureID") && plan.child("DestinationID");
}

void lf_requestData(State* state, Connection* connection, uint32_t packet, const PeriodicRequest& request,
                    SimPeriod period) {
  // A definition exists once a field has been accepted for it, so gf_simAddDataField has to come
  // first.
  if (!connection->definitions.contains(request.definitionId) || !gf_findObject(state, request.objectId)) {
    gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
    return;
  }
  // A new request replaces the standing one with the same request id. Asking again with a period
  // other than everySecond therefore ends the updates after the one answer below.
  std::erase_if(connection->everySecond,
                [&](const PeriodicRequest& earlier) { return earlier.requestId == request.requestId; });
  if (period == SimPeriod::everySecond) connection->everySecond.push_back(request);
  // The first answer is queued at once for any period; the following ones come from the frame step
  // when a whole simulator second has passed.
  gf_queueObjectData(state, connection, request, SimReceivedKind::objectData, 0, 0);
}

std::string lf_applicationName(const EmuScenario& scenario) {
  if (scenario.applicationName) return *scenario.applicationName;
  return scenario.simulatorYear == 2024 ? "SunRise" : "KittyHawk";
}

SimVersion lf_applicationVersion(const EmuScenario& scenario) {
  if (scenario.applicationVersion) return *scenario.applicationVersion;
  return scenario.simulatorYear == 2024 ? SimVersion{12, 1, 282174, 999} : SimVersion{11, 0, 282174, 999};
}

}  // namespace

bool gf_simOpen(std::string_view clientName, SimHandle* handle) {
  std::lock_guard lock(gf_emuMutex());
  State* state = gf_emuState();
  // Before the launch and after a quit the open fails and leaves the handle as it was, so a client
  // can simply try again later.
  if (!state || !state->launched) return false;
  const uint32_t id = nextConnectionId++;
  Connection& connection = state->connections[id];
  connection.id = id;
  connection.clientName = clientName;
  // The open itself counts as packet 1, the number the version-mismatch exception below refers to.
  connection.lastPacketId = 1;
  connection.view.handleId = id;
  connection.view.clientName = clientName;
  connection.view.open = true;
  connection.view.lastPacketId = 1;
  lf_logCall(state, id, "open", 1);
  SimReceived open;
  open.kind = SimReceivedKind::open;
  open.applicationName = lf_applicationName(state->scenario);
  open.applicationVersion = lf_applicationVersion(state->scenario);
  gf_queue(&connection, open);
  // Follows the open message in the inbox and does not close the connection: the client sees both,
  // in this order.
  if (state->scenario.versionMismatch) gf_queueException(&connection, SimExceptionCode::versionMismatch, 1);
  handle->id = id;
  return true;
}

bool gf_simClose(SimHandle* handle) {
  std::lock_guard lock(gf_emuMutex());
  State* state = gf_emuState();
  const uint32_t id = handle->id;
  // Cleared before any check, so the caller's handle is closed even when the function returns
  // false.
  handle->id = 0;
  if (!state || id == 0) return false;
  const auto it = state->connections.find(id);
  if (it == state->connections.end() || !it->second.open) return false;
  lf_logCall(state, id, "close", 0);
  // The entry stays in the map, marked as closed, so that gf_emuConnections can still show it.
  it->second.open = false;
  it->second.view.open = false;
  // Messages not yet dispatched are lost with the close.
  it->second.inbox.clear();
  it->second.everySecond.clear();
  // The client's aircraft go at once, without the delay of gf_simRemoveAiObject. Id 0 was turned
  // away above, which matters because it marks the simulator's own objects.
  gf_removeObjectsOf(state, id);
  return true;
}

// Hands over the messages waiting at the time of the call, in the order they were queued. An empty
// inbox still returns true; false means that the connection is over.
bool gf_simDispatch(const SimHandle& handle, const SimHandler& handler) {
  std::deque<SimReceived> received;
  {
    std::lock_guard lock(gf_emuMutex());
    State* state = gf_emuState();
    if (!state || handle.id == 0) return false;
    const auto it = state->connections.find(handle.id);
    // A connection whose simulator has quit still passes here, unlike in lf_liveConnection, so the
    // quit message can reach the client. Once that has been handed out, the next call returns
    // false.
    if (it == state->connections.end() || !it->second.open || it->second.quitDelivered) return false;
    lf_logCall(state, handle.id, "dispatch", 0);
    // Swapping empties the inbox under the lock. Messages caused by calls from within the handler
    // go into the new inbox and wait for the next dispatch, so the loop below always ends.
    received.swap(it->second.inbox);
    for (const SimReceived& message : received)
      if (message.kind == SimReceivedKind::quit) it->second.quitDelivered = true;
  }
  // Without the lock: the handler may take the program's locks and call the layer again.
  if (handler)
    for (const SimReceived& message : received) handler(message);
  return true;
}

// Gives the number a client needs to match a later exception to its call, so it has to be asked
// before the next call is sent. Asking uses up no packet number itself.
bool gf_simLastSentPacketId(const SimHandle& handle, uint32_t* packetId) {
  std::lock_guard lock(gf_emuMutex());
  State* state = gf_emuState();
  Connection* connection = lf_liveConnection(state, handle);
  if (!connection) return false;
  lf_logCall(state, connection->id, "lastSentPacketId", 0);
  *packetId = connection->lastPacketId;
  return true;
}

bool gf_simAddDataField(const SimHandle& handle, uint32_t definitionId, std::string_view variable,
                        std::string_view units, SimDataType type) {
  return lf_send(handle, "addDataField", [&](State*, Connection* connection, uint32_t packet) {
    const std::optional<Variable> var = gf_variableByName(variable);
    if (!var) return gf_queueException(connection, SimExceptionCode::nameUnrecognized, packet);
    const bool textType = type == SimDataType::string32 || type == SimDataType::stringV;
    // Text variables need a text type and numeric ones a numeric type; a mismatch in either
    // direction is refused.
    if (textType != gf_isTextVariable(*var))
      return gf_queueException(connection, SimExceptionCode::invalidDataType, packet);
    const std::optional<double> factor = gf_unitFactor(*var, units);
    if (!factor) return gf_queueException(connection, SimExceptionCode::nameUnrecognized, packet);
    // Created only after all checks have passed, so a refused first field leaves no empty
    // definition behind.
    Definition& definition = connection->definitions[definitionId];
    // The size so far is where the new field begins, so it has to be read before the field is
    // added.
    const size_t offset = gf_blockSize(definition);
    definition.fields.push_back(Field{std::string(variable), std::string(units), type, *var, *factor});
    connection->view.fields.push_back(
        EmuFieldView{definitionId, std::string(variable), std::string(units), type, offset});
    connection->view.definitionSizes[definitionId] = gf_blockSize(definition);
  });
}

bool gf_simMapClientEvent(const SimHandle& handle, uint32_t clientEventId, std::string_view simEvent) {
  return lf_send(handle, "mapClientEvent", [&](State*, Connection* connection, uint32_t packet) {
    if (!gf_isKnownSimEvent(simEvent))
      return gf_queueException(connection, SimExceptionCode::nameUnrecognized, packet);
    // An id keeps its first mapping; mapping it again is refused, even to the same event.
    if (connection->eventMap.contains(clientEventId))
      return gf_queueException(connection, SimExceptionCode::eventIdDuplicate, packet);
    // Stored in upper case, the form in which the logs and lastEventValues show it, while the view
    // keeps the caller's spelling.
    connection->eventMap[clientEventId] = gf_upper(simEvent);
    connection->view.mappings.push_back(EmuMappingView{clientEventId, std::string(simEvent)});
  });
}

// The event must have been mapped first. Group and maskable flag are only recorded for inspection
// here; transmitting an event does not consult them.
bool gf_simAddClientEventToGroup(const SimHandle& handle, uint32_t groupId, uint32_t clientEventId,
                                 bool maskable) {
  return lf_send(handle, "addClientEventToGroup", [&](State*, Connection* connection, uint32_t packet) {
    if (!lf_isMapped(*connection, clientEventId))
      return gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
    connection->view.groupMembers.push_back(EmuGroupMemberView{groupId, clientEventId, maskable});
  });
}

bool gf_simSetGroupPriority(const SimHandle& handle, uint32_t groupId, uint32_t priority) {
  return lf_send(handle, "setGroupPriority", [&](State*, Connection* connection, uint32_t packet) {
    // A group exists only through its members, so a priority set before the first
    // gf_simAddClientEventToGroup is refused.
    const auto& members = connection->view.groupMembers;
    if (std::none_of(members.begin(), members.end(), [&](const auto& m) { return m.groupId == groupId; }))
      return gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
    connection->view.groupPriorities[groupId] = priority;
  });
}

bool gf_simSubscribeToSystemEvent(const SimHandle& handle, uint32_t clientEventId,
                                  std::string_view systemEvent) {
  return lf_send(handle, "subscribeToSystemEvent",
                 [&](State* state, Connection* connection, uint32_t packet) {
                   // The canonical name is what later events are matched by, and an empty result
                   // means that the name is unknown. The view keeps the name as the client wrote
                   // it.
                   const std::string canonical = gf_canonicalSystemEvent(systemEvent);
                   if (canonical.empty())
                     return gf_queueException(connection, SimExceptionCode::nameUnrecognized, packet);
                   if (connection->subscriptions.contains(clientEventId))
                     return gf_queueException(connection, SimExceptionCode::eventIdDuplicate, packet);
                   connection->subscriptions[clientEventId] = canonical;
                   connection->view.subscriptions.push_back(
                       EmuSubscriptionView{clientEventId, std::string(systemEvent)});
                   if (canonical == "Sim") {  // tells the new subscriber at once whether the flight runs
                     SimReceived sim;
                     sim.kind = SimReceivedKind::event;
                     sim.eventId = clientEventId;
                     sim.eventData = state->scenario.flightRunning ? 1 : 0;
                     gf_queue(connection, sim);
                   }
                 });
}

bool gf_simRequestObjectData(const SimHandle& handle, uint32_t requestId, uint32_t definitionId,
                             uint32_t objectId, SimPeriod period) {
  return lf_send(handle, "requestObjectData", [&](State* state, Connection* connection, uint32_t packet) {
    lf_requestData(state, connection, packet, PeriodicRequest{requestId, definitionId, objectId}, period);
  });
}

bool gf_simRequestUserData(const SimHandle& handle, uint32_t requestId, uint32_t definitionId,
                           SimPeriod period) {
  // Passes the alias instead of a real id, so the user is looked up anew each time the request is
  // served.
  return lf_send(handle, "requestUserData", [&](State* state, Connection* connection, uint32_t packet) {
    lf_requestData(state, connection, packet, PeriodicRequest{requestId, definitionId, simUserObject},
                   period);
  });
}

bool gf_simRequestDataByType(const SimHandle& handle, uint32_t requestId, uint32_t definitionId,
                             uint32_t radiusMeters, SimObjectType type) {
  // Only queues the request: in stepped mode nothing arrives until the test steps a frame.
  return lf_send(handle, "requestDataByType", [&](State* state, Connection* connection, uint32_t packet) {
    const EmuObject* user = gf_findObject(state, simUserObject);
    if (!connection->definitions.contains(definitionId) || !user)
      return gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
    // Answered on the simulator's own time, as a real one does: at the next frame step.
    connection->byTypeRequests.push_back({requestId, definitionId, radiusMeters, type});
  });
}

bool gf_simSetObjectData(const SimHandle& handle, uint32_t definitionId, uint32_t objectId,
                         std::span<const std::byte> data) {
  return lf_send(handle, "setObjectData", [&](State* state, Connection* connection, uint32_t packet) {
    const auto definition = connection->definitions.find(definitionId);
    EmuObject* object = gf_findObject(state, objectId);
    if (definition == connection->definitions.end() || !object)
      return gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
    const size_t size = gf_blockSize(definition->second);
    // Size 0 marks a block of variable length, which has no fixed layout to read the data by.
    if (size == 0) return gf_queueException(connection, SimExceptionCode::invalidDataType, packet);
    // The data must fill the block exactly; neither a shorter nor a longer one is cut or padded.
    if (data.size() != size) return gf_queueException(connection, SimExceptionCode::invalidDataSize, packet);
    // When the block is not accepted, the pose time, the history and the trace stay as they were.
    if (!gf_applyBlock(definition->second, data, object)) return;
    object->pose.timeS = state->simTimeS;
    // The user's flag comes from its track. Its pose does too, so values a client sets for the
    // user last only until the next frame step.
    if (!object->isUser) object->onGround = gf_restsOnGround(*state, *object);
    object->poseHistory.push_back(object->pose);
    // Trimming in batches avoids shifting the history at each call: the 513th pose cuts it back to
    // the latest 256, and the next cut comes 257 poses later.
    if (object->poseHistory.size() > 2 * 256 && state->options.mode == EmuMode::realTime)
      object->poseHistory.erase(object->poseHistory.begin(), object->poseHistory.end() - 256);
    gf_trace(state, gf_tracePose(*state, *object));
  });
}

bool gf_simCreateAiAircraft(const SimHandle& handle, std::string_view title, std::string_view callsign,
                            const SimInitialPosition& position, uint32_t requestId) {
  return lf_send(handle, "createAiAircraft", [&](State* state, Connection* connection, uint32_t packet) {
    if (!gf_findTitle(*state, title))
      return gf_queueException(connection, SimExceptionCode::createObjectFailed, packet);
    // Objects made by the simulator itself and those waiting for removal count towards the limit;
    // the user does not. With maxObjects 1000, the call is refused once 1000 others exist.
    const size_t aiObjects = state->objects.size() - (gf_findObject(state, simUserObject) ? 1 : 0);
    if (aiObjects >= static_cast<size_t>(state->scenario.maxObjects))
      return gf_queueException(connection, SimExceptionCode::tooManyObjects, packet);
    const EmuObject* object =
        gf_addObject(state, title, callsign, SimObjectType::aircraft, position, connection->id);
    SimReceived assigned;
    assigned.kind = SimReceivedKind::assignedObjectId;
    assigned.requestId = requestId;
    // The client learns the id at once, while the ObjectAdded event follows only after the
    // scenario's delay.
    assigned.objectId = object->id;
    gf_queue(connection, assigned);
  });
}

bool gf_simReleaseAiControl(const SimHandle& handle, uint32_t objectId, uint32_t requestId) {
  return lf_send(handle, "releaseAiControl", [&](State* state, Connection* connection, uint32_t packet) {
    EmuObject* object = lf_aiObject(state, connection, objectId, packet);
    if (!object) return;
    // Releasing sets a mark and adds a log entry; the object's pose is left alone, and releasing
    // it twice logs it twice.
    object->aiReleased = true;
    gf_appendCapped(*state, &state->releases, EmuReleaseRecord{state->simTimeS, objectId, requestId});
  });
}

bool gf_simSetAiFlightPlan(const SimHandle& handle, uint32_t objectId, std::string_view planPath,
                           uint32_t requestId) {
  (void)requestId;  // the simulator names a refused plan by the call's packet id
  return lf_send(handle, "setAiFlightPlan", [&](State* state, Connection* connection, uint32_t packet) {
    EmuObject* object = lf_aiObject(state, connection, objectId, packet);
    if (!object) return;
    // The file is read during the call, with the emulator's mutex held. A refused file leaves an
    // earlier plan in place.
    if (!lf_isFlightPlanFile(planPath))
      return gf_queueException(connection, SimExceptionCode::loadFlightPlanFailed, packet);
    object->flightPlanPath = planPath;
  });
}

bool gf_simRemoveAiObject(const SimHandle& handle, uint32_t objectId, uint32_t requestId) {
  (void)requestId;
  return lf_send(handle, "removeAiObject", [&](State* state, Connection* connection, uint32_t packet) {
    EmuObject* object = lf_aiObject(state, connection, objectId, packet);
    // Asking again while the removal is pending does nothing and queues no exception; after it has
    // taken place the id is unknown and the call gets one.
    if (object && !object->removing) gf_scheduleRemoval(state, object);
  });
}

bool gf_simTransmitClientEvent(const SimHandle& handle, uint32_t objectId, uint32_t clientEventId,
                               int32_t value, uint32_t groupId) {
  return lf_send(
      handle, "transmitClientEvent",
      [&](State* state, Connection* connection, uint32_t packet) {
        EmuObject* object = gf_findObject(state, objectId);
        if (!object) return gf_queueException(connection, SimExceptionCode::unrecognizedId, packet);
        // Cannot throw: lf_send has already checked the id with lf_isMapped under the same lock.
        // An unmapped event makes the call return false without using a packet number, rather than
        // queueing an exception.
        const std::string& simEvent = connection->eventMap.at(clientEventId);
        object->lastEventValues[simEvent] = value;
        // Logs the object's real id, so an event sent to the simUserObject alias appears under the
        // user's own id.
        gf_appendCapped(
            *state, &state->clientEvents,
            EmuClientEventRecord{state->simTimeS, object->id, clientEventId, simEvent, value, groupId});
        gf_trace(state, gf_traceEvent(*state, object->id, simEvent, value));
      },
      lf_isMapped, clientEventId);
}

// Gives 0 when the value would reach past the data: at offset 8 in 12 bytes, 16 exceeds 12. The
// copy by memcpy allows offsets that are not aligned for a double.
double gf_simDataFloat64(const SimReceived& message, size_t offset) {
  double value = 0;
  if (offset + sizeof value <= message.data.size())
    std::memcpy(&value, message.data.data() + offset, sizeof value);
  return value;
}

// Same rule as gf_simDataFloat64: a value that does not fit entirely within the data reads as 0,
// which a caller cannot tell from a stored 0.
int64_t gf_simDataInt64(const SimReceived& message, size_t offset) {
  int64_t value = 0;
  if (offset + sizeof value <= message.data.size())
    std::memcpy(&value, message.data.data() + offset, sizeof value);
  return value;
}

std::string gf_simDataString(const SimReceived& message, size_t offset, size_t maxBytes) {
  if (offset >= message.data.size()) return {};
  const auto* first = reinterpret_cast<const char*>(message.data.data() + offset);
  // The end is whichever comes first, the field's or the data's: with 40 bytes, offset 16 and
  // maxBytes 32, only 24 bytes are looked at.
  const char* last = first + std::min(maxBytes, message.data.size() - offset);
  // Stops at the first null byte; a field filled to its end has none, and then the whole range is
  // taken.
  return std::string(first, std::find(first, last, '\0'));
}

}  // namespace tlx
