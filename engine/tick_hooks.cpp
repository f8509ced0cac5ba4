// Plain stand-ins for the tick's steps that later engine work fills in.
#include "engine/tick_hooks.h"

#include <vector>

#include "simlink/sim_messages.h"
#include "simlink/sim_queues.h"
#include "engine/traffic_mailbox.h"

namespace tlx {

void gf_processSimMessages() {
  static std::vector<SimMessage> drained;
  gf_takeSimMessages(&drained);
  drained.clear();
}

bool updateLiveAc(size_t index) {
  LiveAircraft& aircraft = liveAircraftList[index];
  if (aircraft.dropped || aircraft.unqueued) return true;
  const int32_t now = engineTick.load(std::memory_order_relaxed);
  SampleDeque& samples = aircraft.samples;
  while (!samples.empty() && samples.front().time <= now) {
    const PositionSample& due = samples.front();
    aircraft.pose.latitude = due.lat;
    aircraft.pose.longitude = due.lon;
    aircraft.pose.altitude = due.altitude;
    if (samples.size() == 1) break;  // the newest report is kept
    samples.pop_front();
  }
  if (aircraft.state == SimState::ACTIVE && aircraft.objectId != 0) {
    poseFillList->push_back({aircraft.pose, aircraft.objectId});
  }
  return false;
}

bool respawnIfChanged(size_t /*index*/, const LiveTrafficRecord& /*record*/) { return true; }

void decodeExisting(size_t index, const PositionSample& sample) { liveAircraftList[index].samples.push_back(sample); }

void trimLiveToLimit() {}
void clearForTimeShift() {}

bool gf_staticPlanPending() { return false; }
void gf_placeStaticAircraft() {}

void gf_clearCallsignList() {}

}  // namespace tlx
