// The engine's creation and removal queues and the AddingStack.
#include "engine/spawn_queues.h"

#include <algorithm>
#include <string>

namespace tlx {

// Holds the creations and removals waiting for their slot toward the simulator, and builds the
// creation order of a live aircraft. An order carries the pose of the moment it was built, so
// later movement does not change it. At hand-over the aircraft is found again by its hexid, which
// is why the order carries one.
SpawnQueue liveSpawnQueue;
SpawnQueue staticSpawnQueue;
std::deque<int32_t> removalQueue;
std::vector<int32_t> addingStack;

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;
}  // namespace

bool gf_dropFromSpawnQueue(SpawnQueue* queue, std::string_view callsign) {
  if (callsign.empty()) return false;
  // The kept requests move to the front in their order; the tail from here on is what goes.
  const auto removed = std::remove_if(queue->begin(), queue->end(),
                                      [callsign](const SpawnRequest& request) { return request.callsign == callsign; });
  const bool found = removed != queue->end();
  queue->erase(removed, queue->end());
  return found;
}

SpawnRequest gf_liveSpawnRequest(const LiveAircraft& aircraft) {
  SpawnRequest request;
  request.position.latitudeDeg = aircraft.pose.latitude;
  request.position.longitudeDeg = aircraft.pose.longitude;
  request.position.altitudeFt = aircraft.pose.altitude;
  // The pose holds radians: 0.5 becomes about 28.65 degrees.
  request.position.pitchDeg = aircraft.pose.pitch * kDegreesPerRadian;
  request.position.bankDeg = aircraft.pose.bank * kDegreesPerRadian;
  request.position.headingDeg = aircraft.pose.heading * kDegreesPerRadian;
  request.position.onGround = false;
  request.position.airspeedKt = 0;
  request.callsign = aircraft.callsign;
  request.liveryTitle = std::string(aircraft.liveryTitle);
  request.hexid = aircraft.hexid;
  return request;
}

void gf_handOverLiveCreation(int32_t now) {
  if (liveSpawnQueue.empty()) return;
  const SpawnRequest& request = liveSpawnQueue.front();
  const auto found =
      std::find_if(liveAircraftList.begin(), liveAircraftList.end(), [&request](const LiveAircraft& a) {
        // With no such aircraft in ADDING2SIM any more, the order still goes out but no tick is
        // noted.
        return a.hexid == request.hexid && a.state == SimState::ADDING2SIM;
      });
  if (found != liveAircraftList.end()) found->creationSentTick = now;
  gf_queueSpawnRequest(request);
  // Popped last, because request refers to the front element.
  liveSpawnQueue.pop_front();
}

void gf_resetSpawnQueues() {
  liveSpawnQueue = {};
  staticSpawnQueue = {};
  removalQueue = {};
  addingStack.clear();
}

}  // namespace tlx
