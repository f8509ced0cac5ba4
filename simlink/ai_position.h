// AiPositionData: the pose of one AI aircraft in the block layout of the simulator's data
// definition 402, as the engine computes it and the simulator link sends it. A plain
// record; any thread.
#pragma once

namespace tlx {

struct AiPositionData {
  double latitude = 0.0;       // degrees
  double longitude = 0.0;      // degrees
  double pitch = 0.0;          // radians, negative is nose up
  double bank = 0.0;           // radians
  double heading = 0.0;        // radians true, [0, 2π)
  double altitude = 0.0;       // feet
  double verticalSpeed = 0.0;  // feet per second
  double trueAirspeed = 0.0;   // knots
  bool operator==(const AiPositionData&) const = default;
};

// The simulator takes the block as eight packed doubles.
static_assert(sizeof(AiPositionData) == 64);

}  // namespace tlx
