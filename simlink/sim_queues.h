// The outgoing side of the simulator link: the poses, client events, creations and removals
// that the engine queues and the frame handler sends, and the creations handed to the
// simulator whose object has not been recognised yet.
//
// Call order: the main run reserves the lists (gf_reserveSimConnectQueues, which also clears
// the link's error flag); the engine queues at any time; on every "Frame" event the SimClient
// thread sends, in this order, the poses, the client events, the creations and the removals
// (onFrame). A creation sent becomes a PendingCreation until its object is recognised
// (sim_recognition.h), the simulator refuses it (matched by its packet id) or the engine
// withdraws it (gf_withdrawCreation). While the error flag is set nothing is sent: the frame
// handler empties the lists.
// Threads: every list is guarded by simConnectLock (sim_link.h). The gf_queue functions,
// releaseAndFreezeAiObject, gf_withdrawCreation, gf_handOverPoses, gf_clearPoseLists and
// gf_reserveSimConnectQueues take the lock themselves: NEVER CALL THEM WITH THE LOCK HELD.
// onFrame runs on the SimClient thread and only tries the lock; a busy lock costs one frame.
// The fill list of poses belongs to the engine's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simconnect/sim_types.h"
#include "simlink/ai_position.h"
#include "simlink/sim_identifiers.h"

namespace tlx {

// One pose for one AI object.
struct PositionUpdate {
  AiPositionData pose;
  int32_t objectId = 0;
  bool operator==(const PositionUpdate&) const = default;
};

// One client event for one AI object.
struct ClientEvent {
  int32_t objectId = 0;
  ClientEventId eventId = NAV_LIGHTS_SET;
  int32_t value = 0;
  bool operator==(const ClientEvent&) const = default;
};

// One creation order: where the object starts, the callsign it gets as its tail number (by
// which it is recognised), the installed livery title it is made of, and the aircraft's hexid
// (live above 10000, static at most 10000).
struct SpawnRequest {
  SimInitialPosition position;
  std::string callsign;
  std::string liveryTitle;
  int32_t hexid = 0;
};

// A creation sent to the simulator whose object has not been recognised yet.
struct PendingCreation {
  int32_t packetId = 0;    // the packet id of the creation call; 0 when it could not be taken
  int32_t hexid = 0;       // live above 10000, static at most 10000
  std::string callsign;    // the tail number given; matched with the new object's ATC ID
  bool withdrawn = false;  // the engine gave it up: its object is removed when it appears
  bool operator==(const PendingCreation&) const = default;
};

// The light switches of one AI object, each 0 (off) or 1 (on).
struct AiLights {
  int32_t nav = 0;
  int32_t beacon = 0;
  int32_t landing = 0;
  int32_t taxi = 0;
  int32_t strobes = 0;
  int32_t logo = 0;
  int32_t cabin = 0;
};

inline constexpr size_t simConnectQueueReserve = 256;
// The simulator keeps at most this many bytes of a tail number as the object's ATC ID.
inline constexpr size_t simAtcIdBytes = 31;
// Above this frame rate the engine waits for a busy lock to hand its poses over.
inline constexpr float poseWaitFrameRate = 50;

// All under simConnectLock.
extern std::vector<PositionUpdate>* poseSendList;  // read and emptied by the frame handler
extern std::vector<ClientEvent> clientEventList;
extern std::vector<SpawnRequest> creationList;
extern std::vector<int32_t> removalList;
extern std::vector<PendingCreation> pendingCreations;

// Engine thread: the list this tick's poses go into. The pointer changes only in
// gf_handOverPoses and the run reset.
extern std::vector<PositionUpdate>* poseFillList;

// Engine, once per tick: exchanges the fill and send lists and empties the new fill list, so
// that whatever the frame handler had not sent yet is replaced. When the lock is busy and the
// simulator runs at poseWaitFrameRate or less, the fill list is emptied instead and this
// tick's poses are dropped; above that rate the engine waits for the lock. True when handed
// over.
bool gf_handOverPoses();

// Both pose lists emptied (while the simulator does not run).
void gf_clearPoseLists();

void gf_queueSpawnRequest(const SpawnRequest& request);
void gf_queueClientEvent(const ClientEvent& event);
void gf_queueRemoval(int32_t objectId);
void gf_queueEngineShutdown(int32_t objectId);  // ENGINE_AUTO_SHUTDOWN 0
void gf_queueEngineStart(int32_t objectId);     // ENGINE_AUTO_START 0
// Seven events: nav, beacon, landing, taxi, strobes, logo, cabin, in this order.
void gf_queueLights(int32_t objectId, const AiLights& lights);
void gf_queueNavLights(int32_t objectId, int32_t value);
void gf_queueCabinLights(int32_t objectId, int32_t value);

// The recognition of a created object: releases the simulator's AI control of it and queues
// the three freeze events (latitude and longitude, altitude, attitude), under one holding of
// the lock.
void releaseAndFreezeAiObject(int32_t objectId);

// Engine: gives up the creation of the aircraft with this hexid. A creation not sent yet is
// dropped; a sent one stays pending as withdrawn, so that its object is removed as soon as
// it appears, and neither its creation nor its refusal is reported. True when there was one.
bool gf_withdrawCreation(int32_t hexid);

// Start of every run: room for simConnectQueueReserve entries in every list (entries kept),
// then the SimConnect error flag cleared, so the run sends again.
void gf_reserveSimConnectQueues();

// Run reset: every list emptied, the pose lists back in their first roles.
void gf_resetSimQueues();

// The callsign as the simulator keeps it as ATC ID: its first simAtcIdBytes bytes, shortened
// so that no UTF-8 sequence is cut.
std::string_view gf_simCallsign(std::string_view callsign);

// Lock held: the pending creation whose callsign, as the simulator keeps it, is the ATC ID;
// one not withdrawn before a withdrawn one, each the first in the list. Null when none.
PendingCreation* findPendingByCallsign(std::string_view atcId);

// Lock held: takes the entry off pendingCreations, the last entry taking its place.
PendingCreation gf_takePending(PendingCreation* entry);

// Takes the pending creation sent in that packet off the list (the last entry takes its
// place). Takes the lock.
std::optional<PendingCreation> gf_takePendingByPacket(uint32_t packetId);

// SimClient thread, on every "Frame" event (sim_frame.cpp). A creation whose callsign is that
// of a pending creation not withdrawn waits in the list until that one is recognised, so
// that no two objects of one callsign are awaited at once.
void onFrame();

// Lock held, frame handler: one creation call, recorded as pending; a failed call requests
// the SIMCONNECT ERROR restart.
void createAiObject(const SpawnRequest& request);

// Lock held, frame handler: one removal call; ids at or below the user's are only logged.
void removeAiObject(int32_t objectId);

}  // namespace tlx
