// Stand-ins until the parking of live aircraft exists: no stand is found, no flag changes.
#include "engine/live_parking.h"

namespace tlx {

std::optional<Stand> findStandForBirthOnGround(LiveAircraft* /*aircraft*/, MotionContext* /*context*/) {
  return std::nullopt;
}

void clearStandCargoAttribute(LiveAircraft* /*aircraft*/) {}

}  // namespace tlx
