// The engine tick: update loop, pose hand-over, pacing, mailbox intake and periodic requests.
#include "engine/tick.h"

#include <algorithm>
#include <utility>

#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/births.h"
#include "engine/client_events.h"
#include "engine/intake.h"
#include "engine/live_update.h"
#include "engine/sim_events.h"
#include "engine/spawn_queues.h"
#include "engine/static_placement.h"
#include "engine/traffic_mailbox.h"
#include "engine/traffic_rules.h"
#include "refdata/flight_texts.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_requests.h"

namespace tlx {

std::atomic<bool> maxLiveRequest{false};
std::atomic<bool> timeShiftResetRequest{false};
int32_t selectedObjectId = 0;
UserPositionData userPositionCopy;

namespace {

constexpr int32_t kRemovalPeriodTicks = 10;
constexpr int32_t kCreationPeriodTicks = 50;
constexpr int32_t kInRangePeriodTicks = 20;
constexpr int32_t kUserPositionPeriodTicks = 100;

// The births' shared count and ghost index, closed however the loop ends.
struct BirthLoop {
  BirthLoop() { gf_openBirthLoop(); }
  ~BirthLoop() { gf_closeBirthLoop(); }
  BirthLoop(const BirthLoop&) = delete;
  BirthLoop& operator=(const BirthLoop&) = delete;
};

// Every aircraft's first read is its front sample, in a block of its own that the 10 ms
// since the last tick have left cold: asked for a few aircraft ahead, it arrives in time.
constexpr size_t kPrefetchAhead = 4;

void lf_prefetchFrontSample(const LiveAircraft& aircraft) {
  if (!aircraft.samples.empty()) __builtin_prefetch(&aircraft.samples.front());
}

// One context for the tick; its request storage serves every aircraft in turn.
MotionContext tickContext;

void lf_serveWindowRequests() {
  if (navLightsRequest.exchange(false)) applyParkedNavLights();
  if (maxLiveRequest.exchange(false)) trimLiveToLimit(MAX_LIVE_SEL.current.load(), userPositionCopy);
  if (timeShiftResetRequest.exchange(false)) clearForTimeShift();
}

void lf_takeMailboxRecords() {
  // Taken under the mailbox mutex, dispatched after it is released: the dispatch may call the
  // simulator link, which takes its lock.
  for (const LiveTrafficRecord& record : gf_takeMailboxRecords(mailboxRecordsPerTick))
    gf_dispatchCaught(record);
}

void lf_spawnFromAddingStack() {
  if (addingStack.empty()) return;
  const int32_t hexid = addingStack.back();
  addingStack.pop_back();
  const auto found = std::find_if(liveAircraftList.begin(), liveAircraftList.end(),
                                  [hexid](const LiveAircraft& aircraft) { return aircraft.hexid == hexid; });
  if (found == liveAircraftList.end()) return;
  if (found->callsign.empty()) {
    gf_logLine("{} {} objectid = 0?", "lf_handleAddingStack", gf_aircraftText(*found));
    return;
  }
  liveSpawnQueue.push_back(gf_liveSpawnRequest(*found));
}

}  // namespace

void updateAllLive() {
  MotionContext fresh = gf_engineMotionContext();
  fresh.requests.controls.swap(tickContext.requests.controls);
  tickContext = std::move(fresh);
  bool erase = false;
  {
    const BirthLoop births;
    const size_t count = liveAircraftList.size();
    for (size_t i = 0; i < count; ++i) {
      if (i + kPrefetchAhead < count) lf_prefetchFrontSample(liveAircraftList[i + kPrefetchAhead]);
      erase = gf_updateLive(&liveAircraftList[i], &tickContext) || erase;
    }
  }
  if (erase) {
    std::erase_if(liveAircraftList,
                  [](const LiveAircraft& aircraft) { return aircraft.dropped || aircraft.unqueued; });
  }
  gf_handOverPoses();
}

void paceSimObjects() {
  const int32_t tick = engineTick.load(std::memory_order_relaxed);
  if (tick % kRemovalPeriodTicks == 0 && !removalQueue.empty()) {
    gf_queueRemoval(removalQueue.front());
    removalQueue.pop_front();
  }
  if (tick % kCreationPeriodTicks != 0) return;
  if (!liveSpawnQueue.empty()) {
    gf_handOverLiveCreation(tick);
    return;
  }
  if (!staticSpawnQueue.empty()) {
    gf_queueSpawnRequest(staticSpawnQueue.front());
    staticSpawnQueue.pop_front();
  }
  if (gf_staticPlanPending()) gf_placeStaticAircraft();
}

void lf_handleAddingStack() {
  lf_serveWindowRequests();
  gf_processSimMessages();
  updateAllLive();
  paceSimObjects();
  lf_takeMailboxRecords();
  lf_spawnFromAddingStack();
  const int32_t tick = engineTick.load(std::memory_order_relaxed);
  if (tick % kInRangePeriodTicks == 0) gf_requestAiInRange(static_cast<uint32_t>(rangeMetres.load()));
  if (tick % kUserPositionPeriodTicks == 0) userPositionCopy = gf_requestUserPosition();
  engineTick.fetch_add(1, std::memory_order_relaxed);
}

void gf_resetTickState() {
  selectedObjectId = 0;
  userPositionCopy = UserPositionData{};
}

void gf_resetTickRequests() {
  maxLiveRequest = false;
  timeShiftResetRequest = false;
  tickContext = MotionContext{};
}

}  // namespace tlx
