// The limit on live aircraft parked at the park airport: when an aircraft parks or is born
// on a stand and the limit would be passed, parked aircraft make way.
//
// Threads: the worker thread.
#pragma once

#include <cstdint>

namespace tlx {

// extra: 1 when an aircraft is about to park and is not counted yet, else 0. Enforces
// nothing: no parked aircraft is made to leave.
inline void enforceMaxPark(int32_t /*extra*/) {}

}  // namespace tlx
