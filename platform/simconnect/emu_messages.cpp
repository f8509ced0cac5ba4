// What the emulated simulator sends out: messages into the connections' inboxes and the lines
// of its trace.
#include <fmt/format.h>

#include <numbers>

#include "platform/simconnect/emu_state.h"

namespace tlx::emu {
namespace {

// Builds the messages that go into the connections' inboxes and formats the tab-separated trace
// lines. Each message built here ends in gf_queue, which appends it, so an inbox keeps the order
// of queuing. System events are copied to the matching subscriptions, while object data is packed
// by gf_buildBlock from the object's present state. The trace formatters only return text;
// gf_trace is what stores it.
constexpr double degreesPerRadian = 180.0 / std::numbers::pi;

// A text as one trace field: no tab or line break may split the line.
std::string lf_field(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field;
}

}  // namespace

void gf_queue(Connection* connection, SimReceived message) {
  connection->inbox.push_back(std::move(message));
}

void gf_queueException(Connection* connection, SimExceptionCode code, uint32_t sendId, uint32_t index) {
  SimReceived message;
  message.kind = SimReceivedKind::exception;
  message.exception = code;
  message.sendId = sendId;
  message.index = index;
  gf_queue(connection, std::move(message));
}

// The message comes by value because its eventId is overwritten for each match. A connection that
// subscribed two client events to the same system event gets two messages, one with each id.
void gf_queueSystemEvent(State* state, std::string_view systemEvent, SimReceived message) {
  for (auto& [id, connection] : state->connections) {
    if (!connection.open || connection.simGone) continue;
    for (const auto& [clientEventId, subscribed] : connection.subscriptions) {
      // The comparison is exact, so systemEvent must have the spelling that
      // gf_canonicalSystemEvent returns, such as "ObjectAdded".
      if (subscribed != systemEvent) continue;
      message.eventId = clientEventId;
      // Copied rather than moved, as the next subscription needs the same message again.
      gf_queue(&connection, message);
    }
  }
}

void gf_queueObjectData(State* state, Connection* connection, const PeriodicRequest& request,
                        SimReceivedKind kind, uint32_t entry, uint32_t outOf) {
  const EmuObject* object = gf_findObject(state, request.objectId);
  const auto definition = connection->definitions.find(request.definitionId);
  // A vanished object or an unknown definition ends the request silently: no data and no exception
  // message reach the client.
  if (!object || definition == connection->definitions.end()) return;
  SimReceived message;
  message.kind = kind;
  message.requestId = request.requestId;
  message.definitionId = request.definitionId;
  message.objectId = object->id;
  message.objectType = object->type;
  message.entryNumber = entry;
  message.outOf = outOf;
  // The values are fixed here, at queuing; later changes to the object do not alter a message that
  // already waits.
  message.data = gf_buildBlock(*state, definition->second, *object);
  gf_queue(connection, std::move(message));
}

void gf_answerByTypeRequests(State* state) {
  const EmuObject* user = gf_findObject(state, simUserObject);
  for (auto& [id, connection] : state->connections) {
    std::vector<ByTypeRequest> requests;
    // Taking the list out before the checks below means that a request is answered once at most,
    // and that those of a closed connection are dropped instead of kept.
    requests.swap(connection.byTypeRequests);
    if (!connection.open || connection.simGone || !user) continue;
    for (const ByTypeRequest& request : requests) {
      std::vector<uint32_t> found{user->id};  // the user's aircraft always lies within the radius
      if (request.type == SimObjectType::groundVehicle) found.clear();
      for (const auto& [objectId, object] : state->objects) {
        // For the type "user" this is false for each object, so only the user put into the list
        // above is reported.
        const bool typeFits = request.type == SimObjectType::all ||
                              (request.type != SimObjectType::user && object.type == request.type);
        // The user is in the list already and would otherwise be reported twice.
        if (object.isUser || !typeFits) continue;
        if (gf_distanceMeters(user->pose.latitudeDeg, user->pose.longitudeDeg, object.pose.latitudeDeg,
                              object.pose.longitudeDeg) <= request.radiusMeters)
          found.push_back(objectId);
      }
      // Entries count from 1: three objects give 1 of 3, 2 of 3 and 3 of 3. An empty list sends no
      // message.
      for (size_t i = 0; i < found.size(); ++i)
        gf_queueObjectData(state, &connection,
                           PeriodicRequest{request.requestId, request.definitionId, found[i]},
                           SimReceivedKind::objectDataByType, static_cast<uint32_t>(i + 1),
                           static_cast<uint32_t>(found.size()));
    }
  }
}

void gf_trace(State* state, std::string line) {
  if (state->traceFile.is_open()) state->traceFile << line << '\n';
  // Lines are held in memory only in stepped mode. This must follow the file output, because the
  // move empties the line.
  if (state->options.mode == EmuMode::stepped) state->traceLines.push_back(std::move(line));
}

std::string gf_traceCreate(const State& state, const EmuObject& object) {
  return fmt::format("{:.3f}\tCREATE\t{}\t{}\t{}", state.simTimeS, object.id, lf_field(object.title),
                     lf_field(object.atcId));
}

// Latitude and longitude are stored in degrees, the attitude in radians, so only the latter is
// converted. Seven decimals of a degree of latitude are about one centimetre.
std::string gf_tracePose(const State& state, const EmuObject& object) {
  const EmuPose& p = object.pose;
  return fmt::format("{:.3f}\tPOSE\t{}\t{:.7f}\t{:.7f}\t{:.2f}\t{:.4f}\t{:.4f}\t{:.4f}", state.simTimeS,
                     object.id, p.latitudeDeg, p.longitudeDeg, p.altitudeFt, p.pitchRad * degreesPerRadian,
                     p.bankRad * degreesPerRadian, p.headingRad * degreesPerRadian);
}

std::string gf_traceEvent(const State& state, uint32_t objectId, std::string_view simEvent, int32_t value) {
  return fmt::format("{:.3f}\tEVENT\t{}\t{}\t{}", state.simTimeS, objectId, lf_field(simEvent), value);
}

std::string gf_traceRemove(const State& state, uint32_t objectId) {
  return fmt::format("{:.3f}\tREMOVE\t{}", state.simTimeS, objectId);
}

}  // namespace tlx::emu
