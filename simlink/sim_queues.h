// The outgoing side of the simulator link: the creations handed to the simulator and not yet
// recognised, and the frame handler that sends what the engine queued.
//
// Call order: a creation is recorded when it is sent; it leaves the list when its object is
// recognised or when the simulator refuses it (the dispatch matches the refusal by packet id).
// Threads: the list is guarded by simConnectLock (sim_link.h); onFrame runs on the SimClient
// thread inside the dispatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tlx {

struct PendingCreation {
  int32_t packetId = 0;  // the packet id of the creation call
  int32_t hexid = 0;     // live above 10000, static at most 10000
  std::string callsign;  // the tail number given; matched with the new object's ATC ID
  bool operator==(const PendingCreation&) const = default;
};

extern std::vector<PendingCreation> pendingCreations;  // under simConnectLock

// On every "Frame" event: sends the queued poses, client events, creations and removals.
// Nothing is queued yet, so a frame sends nothing.
void onFrame();

}  // namespace tlx
