// The simulator client calls: open a connection, register data definitions and events, ask
// for data, drive AI objects, and receive the simulator's messages. The records they take
// and give are in sim_types.h.
//
// Call order: gf_simOpen; the registrations (data fields, event mappings, group members and
// priorities, system-event subscriptions); then requests and AI calls at will; gf_simDispatch
// regularly to receive; gf_simClose at the end.
//
// Threads: every call may be made from any thread. MESSAGES REACH THE PROGRAM ONLY INSIDE
// gf_simDispatch, ON THE THREAD THAT CALLS IT. The layer holds none of its own locks while it
// runs the handler, so a handler may take the program's locks and call this layer again, and
// another thread may call the layer while holding those same locks.
//
// Results: every call returns true when it was sent. A call on a null or closed handle, or
// after the simulator has quit, fails and sends nothing. What the simulator refuses later
// comes back as an exception message naming the packet id of the refused call.
//
// Packet ids: gf_simOpen and every request, registration and AI call made on an open handle
// take the next id of their connection, counted from 1 (gf_simOpen is 1); gf_simDispatch,
// gf_simLastSentPacketId and gf_simClose take none.
//
// On this platform the simulator behind these calls is the emulated one (emulator.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/simconnect/sim_types.h"

namespace tlx {

// Opens a connection under the client's name; fails while no simulator runs.
[[nodiscard]] bool gf_simOpen(std::string_view clientName, SimHandle* handle);
// Closes the connection and makes the handle null. The AI objects it created are removed.
bool gf_simClose(SimHandle* handle);
// Runs the handler for every message received since the last dispatch, in order, on this
// thread. Fails on a null or closed handle and after the quit message was delivered.
bool gf_simDispatch(const SimHandle& handle, const SimHandler& handler);
[[nodiscard]] bool gf_simLastSentPacketId(const SimHandle& handle, uint32_t* packetId);

// Registrations. Units are empty for texts.
bool gf_simAddDataField(const SimHandle& handle, uint32_t definitionId, std::string_view variable,
                        std::string_view units, SimDataType type);
bool gf_simMapClientEvent(const SimHandle& handle, uint32_t clientEventId, std::string_view simEvent);
bool gf_simAddClientEventToGroup(const SimHandle& handle, uint32_t groupId, uint32_t clientEventId,
                                 bool maskable);
bool gf_simSetGroupPriority(const SimHandle& handle, uint32_t groupId, uint32_t priority);
bool gf_simSubscribeToSystemEvent(const SimHandle& handle, uint32_t clientEventId,
                                  std::string_view systemEvent);

// Data requests. A request id asked again replaces its earlier periodic request.
bool gf_simRequestObjectData(const SimHandle& handle, uint32_t requestId, uint32_t definitionId,
                             uint32_t objectId, SimPeriod period);
bool gf_simRequestUserData(const SimHandle& handle, uint32_t requestId, uint32_t definitionId,
                           SimPeriod period);
// One reply entry per object of the type within the radius of the user's aircraft, sent on
// the simulator's own time (the emulated one: at its next frame step), not inside the call.
bool gf_simRequestDataByType(const SimHandle& handle, uint32_t requestId, uint32_t definitionId,
                             uint32_t radiusMeters, SimObjectType type);

// Sets the definition's fields on an object; the bytes are the fields packed in their order.
bool gf_simSetObjectData(const SimHandle& handle, uint32_t definitionId, uint32_t objectId,
                         std::span<const std::byte> data);
template <typename Block>
requires std::is_trivially_copyable_v<Block>
bool gf_simSetObjectData(const SimHandle& handle, uint32_t definitionId, uint32_t objectId,
                         const Block& block) {
  return gf_simSetObjectData(handle, definitionId, objectId, std::as_bytes(std::span(&block, 1)));
}

// AI objects. The callsign becomes the new object's ATC ID.
bool gf_simCreateAiAircraft(const SimHandle& handle, std::string_view title, std::string_view callsign,
                            const SimInitialPosition& position, uint32_t requestId);
bool gf_simReleaseAiControl(const SimHandle& handle, uint32_t objectId, uint32_t requestId);
bool gf_simSetAiFlightPlan(const SimHandle& handle, uint32_t objectId, std::string_view planPath,
                           uint32_t requestId);
bool gf_simRemoveAiObject(const SimHandle& handle, uint32_t objectId, uint32_t requestId);
// Fails when the client event was never mapped.
bool gf_simTransmitClientEvent(const SimHandle& handle, uint32_t objectId, uint32_t clientEventId,
                               int32_t value, uint32_t groupId);

// Readers of a data reply's block; a field that lies outside the block reads 0 or "".
double gf_simDataFloat64(const SimReceived& message, size_t offset);
int64_t gf_simDataInt64(const SimReceived& message, size_t offset);
// The text at the offset up to its zero byte, at most maxBytes long.
std::string gf_simDataString(const SimReceived& message, size_t offset, size_t maxBytes);

}  // namespace tlx
