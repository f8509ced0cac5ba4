// The simulator link's shared state.
#include "simlink/sim_link.h"

#include <cmath>
#include <mutex>

#include "core/display_state.h"
#include "simlink/sim_connection.h"

namespace tlx {
namespace {

// Apart from simConnectLock, so that reading the text never waits for a SimConnect call.
std::mutex simulatorTextMutex;
std::string simulatorText;  // guarded by simulatorTextMutex

}  // namespace

std::mutex simConnectLock;
SimHandle simConnectHandle;
std::atomic<uint32_t> userObjectId{firstUserObjectId};
std::vector<int32_t> addedObjectIds;
int32_t frameCounter = 0;
std::atomic<float> frameRate{0};
std::atomic<bool> awaitingSimConnect{true};
std::atomic<bool> simConnected{false};

std::string gf_simulatorText() {
  std::lock_guard lock(simulatorTextMutex);
  return simulatorText;
}

void gf_setSimulatorText(std::string_view text) {
  std::lock_guard lock(simulatorTextMutex);
  simulatorText = text;
}

void gf_repaintSimStatus() { gf_mainWindow().invalidate(statusBlockRect, true); }

// One coordinate is enough: 0, 10 on the equator is known, while 0.00005, 0.00005 is not. A NaN
// fails its comparison and does not count.
bool gf_isKnownPosition(double latitudeDeg, double longitudeDeg) {
  return std::abs(latitudeDeg) > 0.0001 || std::abs(longitudeDeg) > 0.0001;
}

void gf_resetLinkValues() {
  {
    // The inner braces release this lock before gf_setSimulatorText takes the text's mutex, so the
    // two are never held together.
    std::lock_guard lock(simConnectLock);
    simConnectHandle = SimHandle{};
    addedObjectIds.clear();
  }
  userObjectId.store(firstUserObjectId);
  simConnected.store(false);
  frameCounter = 0;
  gf_setSimulatorText({});
  awaitingSimConnect.store(true);
}

}  // namespace tlx
