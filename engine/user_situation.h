// Where the user's aircraft is, as the static parking's choices need it: the engine's copy
// of the simulator's user position with its on-ground state and height above the ground.
// A plain record; the run control fills it on the worker thread.
#pragma once

#include <cmath>

#include "core/geodesy.h"

namespace tlx {

struct UserSituation {
  GeoPoint position;  // degrees; 0, 0 until the simulator reported one
  bool onGround = false;
  double heightAboveGroundFt = 0.0;

  // A latitude or longitude of more than 0.0001 degree: 0, 0 means none reported yet.
  bool positionKnown() const {
    return std::abs(position.latitude) > 0.0001 || std::abs(position.longitude) > 0.0001;
  }
};

}  // namespace tlx
