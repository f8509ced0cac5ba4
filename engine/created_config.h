// Created objects on their way to ACTIVE: each created object waits 200 passes (about 2 s)
// before it is configured (a live one has its lights toggled at 50 and 100), and a live
// creation that the simulator never answers is given up about 30 s after it was sent.
//
// Call order: gf_processSimMessages appends the created-object messages and runs
// configureCreatedObjects and gf_expireStaleCreations once per pass.
// Threads: the worker thread. The light toggles go to the simulator at once (sim_requests.h).
#pragma once

#include <cstdint>
#include <vector>

#include "simlink/sim_messages.h"

namespace tlx {

// LIVE_CREATED and STATIC_CREATED messages of objects not configured yet; in these copies
// `reserved` counts the passes waited.
extern std::vector<SimMessage> pendingStaticConfigurations;

inline constexpr int32_t kConfigurePasses = 200;
inline constexpr int32_t kCreationTimeoutTicks = 3000;

// One pass over the waiting objects. An entry whose aircraft is gone (or now has another
// object) is dropped, so that it never configures a later aircraft of the same hexid.
void configureCreatedObjects();

// A live aircraft in ADDING2SIM without an object kCreationTimeoutTicks after its creation
// was handed to the simulator link (gf_handOverLiveCreation): its creation is withdrawn from
// the link (an object that still appears is removed there) and the record dropped. One still
// waiting in the engine's queues is never timed out. Its livery is not counted as refused.
void gf_expireStaleCreations(int32_t now);

}  // namespace tlx
