// The replies on every aircraft in range: the recognition of the objects the program
// created, and the ground data of the other AI aircraft for the engine.
//
// Call order: "ObjectAdded" puts a new aircraft's id into addedObjectIds (sim_dispatch.h);
// the engine's request for the aircraft in range (REQ_AI_IN_RANGE) brings one reply per
// aircraft, routed here. A new object whose ATC ID names a pending creation (sim_queues.h)
// is released and frozen and posted as LIVE_CREATED or STATIC_CREATED; one whose creation
// was withdrawn is removed at once; one with an empty ATC ID waits for the next reply.
// Threads: SimClient thread, inside the dispatch. The lists are read and changed under
// simConnectLock, and the messages posted after it is released.
#pragma once

#include "platform/simconnect/sim_types.h"

namespace tlx {

void onSimObjectDataByType(const SimReceived& message);

// Run reset: the once-only line on the simulator's own traffic is logged again.
void gf_resetRecognition();

}  // namespace tlx
