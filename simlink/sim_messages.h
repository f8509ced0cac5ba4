// The messages that the simulator link and the Traffic Reader post for the engine: what they
// learned about an aircraft, as one record in one shared list.
//
// Call order: the engine reserves the list's room at the start of a run
// (gf_reserveSimMessages); writers post at any time; the engine takes the whole list at the
// start of every tick (gf_takeSimMessages) and handles it without holding any lock.
// Threads: posting from the SimClient thread (inside the dispatch) and the Traffic Reader;
// taking on the worker thread. Each call holds the sim-message mutex for one step only.
// A WRITER NEVER POSTS WHILE IT HOLDS THE SIMCONNECT LOCK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tlx {

enum class SimMessageKind : int32_t {
  LIVE_CREATED = 0,    // an object created for a live aircraft (hexid above 10000) was recognised
  STATIC_CREATED = 1,  // an object created for a static aircraft (hexid at most 10000) was recognised
  OBJECT_REMOVED = 2,  // the simulator removed an aircraft object
  AI_GROUND_DATA = 3,  // ground data of an aircraft in range that the engine does not track as new
  STATIC_DATA = 4,     // the resting centre-of-gravity height and pitch of an object
  BLOCKED = 5,         // a live aircraft's callsign is blocked; the engine removes it
  CREATE_FAILED = 6,   // the simulator refused a creation
};

struct SimMessage {
  int32_t objectId = 0;         // 0 for CREATE_FAILED and BLOCKED
  int32_t hexidOrOnGround = 0;  // the hexid; AI_GROUND_DATA: the on-ground flag 0 or 1
  int32_t reserved = 0;         // always 0
  SimMessageKind kind = SimMessageKind::LIVE_CREATED;
  double value1 = 0;  // AI_GROUND_DATA: ground altitude ft; STATIC_DATA: CG height above ground ft
  double value2 = 0;  // AI_GROUND_DATA, LIVE_CREATED: altitude above ground ft; STATIC_DATA: pitch rad
  bool operator==(const SimMessage&) const = default;
};

// Appends a copy of the message at the end of the list.
void gf_postSimMessage(const SimMessage& message);

// Engine: empties *drained and exchanges it with the list, so *drained holds every message
// posted since the last take, in the order of posting, and its room serves the next posts.
void gf_takeSimMessages(std::vector<SimMessage>* drained);

// Run reset: drops every message (the room stays).
void gf_clearSimMessages();

// Engine, at the start of a run: room for at least this many messages (those present kept).
void gf_reserveSimMessages(size_t capacity);

}  // namespace tlx
