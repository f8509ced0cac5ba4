// The handlers of the simulator's data replies on the user's aircraft.
#include "simlink/sim_user.h"

#include <cstring>
#include <mutex>

#include "core/run_state.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"

namespace tlx {

UserPositionData simUserPosition;

void onSimObjectData(const SimReceived& message) {
  switch (message.requestId) {
    case REQ_USER_POSITION: {
      if (message.data.size() != sizeof(UserPositionData)) return;
      UserPositionData position;
      std::memcpy(&position, message.data.data(), sizeof position);
      {
        std::lock_guard lock(simConnectLock);
        simUserPosition = position;
      }
      userObjectId.store(message.objectId);
      return;
    }
    case REQ_USER_ON_GROUND:
      runState.secondTick.store(true);
      return;
    default:
      return;
  }
}

void onSimObjectDataByType(const SimReceived&) {}

void updateUserParkAirport() {}

}  // namespace tlx
