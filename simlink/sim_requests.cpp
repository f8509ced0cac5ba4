// The engine's calls to the simulator between frames, each under the SimConnect lock.
#include "simlink/sim_requests.h"

#include <array>
#include <mutex>
#include <string_view>

#include "core/log.h"
#include "core/run_state.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_user.h"

namespace tlx {
namespace {

// The call under the lock unless the error flag is set; true when it was made and failed.
template <typename Call>
bool lf_failedUnlessError(Call call) {
  std::lock_guard lock(simConnectLock);
  return !runState.simConnectError.load() && !call();
}

void lf_onRefused(std::string_view line) {
  gf_logError(line);
  gf_onSimConnectRequestError();
}

}  // namespace

// Refused: logged and the error flag set before the lock is released, so that no other call
// goes out in between.
void gf_requestAiInRange(uint32_t radiusMetres) {
  std::lock_guard lock(simConnectLock);
  if (runState.simConnectError.load()) return;
  if (!gf_simRequestDataByType(simConnectHandle, REQ_AI_IN_RANGE, DEF_AI_GROUND, radiusMetres,
                               SimObjectType::aircraft)) {
    lf_onRefused("SimConnect request ac within range fails");
  }
}

void gf_requestStaticData(int32_t objectId) {
  if (lf_failedUnlessError([objectId] {
        return gf_simRequestObjectData(simConnectHandle, REQ_STATIC_CG, DEF_STATIC_CG,
                                       static_cast<uint32_t>(objectId), SimPeriod::once);
      })) {
    lf_onRefused("SimConnect request StaticCG fails");
  }
}

void gf_setAiControls(int32_t objectId, double spoilersPercent, double throttlePercent) {
  const std::array<double, 3> controls{spoilersPercent, throttlePercent, throttlePercent};
  lf_failedUnlessError([objectId, &controls] {
    gf_simSetObjectData(simConnectHandle, DEF_AI_CONTROLS, static_cast<uint32_t>(objectId), controls);
    return true;
  });
}

void gf_allLightsToggle(int32_t objectId) {
  if (lf_failedUnlessError([objectId] {
        return gf_simTransmitClientEvent(simConnectHandle, static_cast<uint32_t>(objectId), ALL_LIGHTS_TOGGLE,
                                         0, GROUP_AI_EVENTS);
      })) {
    lf_onRefused("SimConnect gf_allLightsToggle fails");
  }
}

bool gf_setAiFlightPlan(int32_t objectId, const std::filesystem::path& planPath) {
  std::lock_guard lock(simConnectLock);
  return gf_simSetAiFlightPlan(simConnectHandle, static_cast<uint32_t>(objectId), planPath.string(),
                               REQ_FLIGHT_PLAN);
}

}  // namespace tlx
