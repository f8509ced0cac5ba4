// Stand-ins for what other subsystems will provide to the main window and are not built yet:
// the engine's counts of live and static aircraft. Each answers as a run without such aircraft would. Kept in their own namespace
// so that every caller is found and switched when the real ones arrive.
// Threads: any; no state.
#pragma once

#include <cstdint>

namespace tlx::pending {

// The active live aircraft in phase PARKED; with refreshHours set the real one also
// refreshes their mean parked hours.
inline int64_t gf_countLiveParked(bool /*refreshHours*/) { return 0; }

// The active live aircraft that are not parked.
inline int64_t gf_countMovingLive() { return 0; }

// The static parked aircraft; with refreshHours set the real one also refreshes their mean
// parked hours.
inline int64_t gf_averageStaticParkedHours(bool /*refreshHours*/) { return 0; }

}  // namespace tlx::pending
