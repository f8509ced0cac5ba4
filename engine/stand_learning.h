// Stand history learning: each time a live aircraft arrives at a stand, is born on one,
// leaves one or changes type on one, the half hours of its stay are recorded in a learned
// option of the stand, so that the static parking can later park such aircraft there.
//
// Modes: 0 arrived, 1 born on the stand, 2 left it, 3 jumped away from it (removed).
// Call order: the live parking, the births and the ground motion call it (the tick carries
// out StandUse requests with it). Threads: the worker thread (owner of the stand list).
#pragma once

#include <cstdint>

#include "engine/aircraft.h"

namespace tlx {

void lf_addRealStandOption(int32_t standNumber, const SimAircraft& aircraft, int32_t mode);

}  // namespace tlx
