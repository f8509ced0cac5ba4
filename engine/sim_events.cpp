// The engine's handling of the simulator's messages.
#include "engine/sim_events.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "core/log.h"
#include "core/run_state.h"
#include "engine/client_events.h"
#include "engine/created_config.h"
#include "engine/flight_plans.h"
#include "engine/initial_attitude.h"
#include "engine/removal.h"
#include "engine/static_planner.h"
#include "engine/traffic_mailbox.h"
#include "engine/traffic_rules.h"
#include "liveries/matching_summary.h"
#include "refdata/flight_texts.h"
#include "simlink/sim_link.h"
#include "simlink/sim_requests.h"

namespace tlx {
namespace {

// Heights outside 1 to 35 ft are not stored by gf_storeStaticData; the height held before stays.
constexpr double kMinCgHeightFt = 1;
constexpr double kMaxCgHeightFt = 35;
constexpr double kLowestStaticPitchRad = -0.017453292519943295;  // −1°
constexpr double kHighestStaticPitchRad = 0.04363323129985824;   // 2.5°
constexpr double kDefaultStaticPitchRad = 0.012217304763960306;  // 0.7°
constexpr double kFullPercent = 100;
// The em dash of the log's code page.
constexpr std::string_view kLogDash{"\x97", 1};

// The pointer leads into the vector, so it is good only until an aircraft is added or erased.
// Callers must not keep it beyond the message they handle.
LiveAircraft* lf_liveByHexid(int32_t hexid) {
  const auto found = std::find_if(liveAircraftList.begin(), liveAircraftList.end(),
                                  [hexid](const LiveAircraft& live) { return live.hexid == hexid; });
  return found == liveAircraftList.end() ? nullptr : &*found;
}

// Object id 0 stands for "no object" and never names one.
LiveAircraft* lf_liveByObject(int32_t objectId) {
  if (objectId == 0) return nullptr;
  const auto found = std::find_if(liveAircraftList.begin(), liveAircraftList.end(),
                                  [objectId](const LiveAircraft& live) { return live.objectId == objectId; });
  return found == liveAircraftList.end() ? nullptr : &*found;
}

// Constant time, but the order is not kept: the last aircraft takes over the freed index, and
// pointers to it become invalid. Callers stop their loop right after. The test avoids moving an
// element onto itself.
template <typename Aircraft>
void lf_eraseByMovingLast(std::vector<Aircraft>* list, size_t index) {
  if (index + 1 != list->size()) (*list)[index] = std::move(list->back());
  list->pop_back();
}

void lf_setLandingControls(const LiveAircraft& live) {
  gf_setAiControls(live.objectId, kFullPercent, live.fsltlTitle ? -kFullPercent : kFullPercent);
}

void lf_onLiveCreated(const SimMessage& message) {
  LiveAircraft* live = lf_liveByHexid(message.hexidOrOnGround);
  // An aircraft may have left the list before its creation is reported; object ids up to the first
  // user object's are not taken as traffic.
  if (live == nullptr || message.objectId <= static_cast<int32_t>(firstUserObjectId)) return;
  // Stored before the rest, because later messages find the aircraft by its object id only.
  live->objectId = message.objectId;
  live->heightAboveGround = message.value2;
  if (!live->samples.empty() && !live->samples.front().airborne) parkOverStatic(live);
  createFlightPlan(live);
  gf_requestStaticData(message.objectId);
  // Only queued here; gf_processSimMessages configures the created objects after the whole batch
  // has been handled.
  SimMessage entry = message;
  entry.reserved = 0;
  pendingStaticConfigurations.push_back(entry);
}

void lf_touchDown(LiveAircraft* live) {
  live->touchedDown = true;
  live->landingRoll = true;
  live->touchdownHeading = live->pose.heading;
  live->onApproach = false;
  live->towDecisionPending = true;
  gf_setSpoilers(*live, true);
  if (live->category != AircraftCategory::Light) lf_setLandingControls(*live);
  // The remaining bank and the difference to the static pitch are spread evenly over the ticks.
  // With 20 ticks, a bank of 0.04 rad gives -0.002 per tick and is level at the end; a pitch of
  // 0.06 towards 0.01 gives -0.0025. The test also keeps the division from a zero count.
  const int32_t ticks = live->touchdownTicks;
  if (ticks > 0) {
    live->bankRate = -live->pose.bank / ticks;
    live->pitchRate = (live->staticPitch - live->pose.pitch) / ticks;
  } else {
    gf_logLine("{} ! onGround slots {:.1f}", live->callsign, static_cast<double>(ticks));
    live->pitchRate = live->staticPitch;
    live->bankRate = 0;
  }
  duplicateCheckHexids.push_back(live->hexid);
}

void lf_onGroundData(const SimMessage& message) {
  LiveAircraft* live = lf_liveByObject(message.objectId);
  if (live == nullptr) return;
  const bool onGround = message.hexidOrOnGround == 1;
  // Handled once, at the change from air to ground. An aircraft taking off or being removed is
  // left out, so ground contact then does not count as a landing.
  if (onGround && !live->onGround && live->groundContactCount <= 1 && live->state != SimState::REMOVINGFROMSIM &&
      live->phase != MovementPhase::TAKE_OFF) {
    // Without an approach or a landing stage the aircraft is merely set on the ground, with no
    // landing roll.
    if (live->landingStage != 0 || live->onApproach) lf_touchDown(live);
    live->onGround = true;
    live->climbPerTick = 0;
    live->groundContactCount = 1;
  }
  live->heightAboveGround = message.value2;
  // On the ground the height follows the simulator's value instead of the reports: 433 ft with a
  // static height of 12 ft gives 445 ft.
  if (live->onGround || live->groundContactCount >= 2) live->pose.altitude = message.value1 + live->staticCgHeight;
}

void lf_onCreateFailed(int32_t hexid) {
  // The hexid tells which list to search: those above maxStaticHexid are live aircraft, the others
  // static ones.
  if (hexid > maxStaticHexid) {
    for (size_t i = 0; i < liveAircraftList.size(); ++i) {
      if (liveAircraftList[i].hexid != hexid) continue;
      // Must come before the erasure, which overwrites or destroys the record passed here.
      gf_onLiveryNotCreated(liveAircraftList[i]);
      lf_eraseByMovingLast(&liveAircraftList, i);
      return;
    }
    return;
  }
  for (size_t i = 0; i < staticAircraftList.size(); ++i) {
    if (staticAircraftList[i].hexid != hexid) continue;
    gf_onLiveryNotCreated(staticAircraftList[i]);
    lf_eraseByMovingLast(&staticAircraftList, i);
    return;
  }
}

// Taken out under the mutex and handled after: the handling writes files and waits for
// the simulator link's lock, and the link must be able to post meanwhile. Empty between ticks.
std::vector<SimMessage> drained;

}  // namespace

void gf_processSimMessages() {
  // Creations are configured after the loop, so that all of the batch are in the queue, and stale
  // ones expire last. Clearing keeps the vector's storage for the next tick.
  gf_takeSimMessages(&drained);
  for (const SimMessage& message : drained) gf_handleSimMessage(message);
  drained.clear();
  if (!pendingStaticConfigurations.empty()) configureCreatedObjects();
  gf_expireStaleCreations(engineTick.load(std::memory_order_relaxed));
}

void gf_handleSimMessage(const SimMessage& message) {
  switch (message.kind) {
    case SimMessageKind::LIVE_CREATED:
      lf_onLiveCreated(message);
      break;
    case SimMessageKind::STATIC_CREATED: {
      SimMessage entry = message;
      entry.reserved = 0;
      pendingStaticConfigurations.push_back(entry);
      break;
    }
    case SimMessageKind::OBJECT_REMOVED:
      onObjectRemoved(message.objectId);
      break;
    case SimMessageKind::AI_GROUND_DATA:
      lf_onGroundData(message);
      break;
    case SimMessageKind::STATIC_DATA:
      // Data for an object that is no longer in the live list is dropped.
      if (LiveAircraft* live = lf_liveByObject(message.objectId)) gf_storeStaticData(live, message.value1, message.value2);
      break;
    case SimMessageKind::BLOCKED:
      removeBlocked(message.hexidOrOnGround);
      break;
    case SimMessageKind::CREATE_FAILED:
      lf_onCreateFailed(message.hexidOrOnGround);
      break;
  }
}

void gf_storeStaticData(LiveAircraft* live, double cgHeightFt, double pitchRad) {
  if (cgHeightFt >= kMinCgHeightFt && cgHeightFt <= kMaxCgHeightFt) live->staticCgHeight = cgHeightFt;
  // The lower bound is excluded and the upper one allowed: -1 degree is replaced by 0.7, 2.5
  // degrees is kept, 3 degrees becomes 0.7.
  const bool implausible = pitchRad <= kLowestStaticPitchRad || pitchRad > kHighestStaticPitchRad;
  live->staticPitch = implausible ? kDefaultStaticPitchRad : pitchRad;
}

// Ground contact is set for every aircraft passed; the stand is cleared only for one that is
// PARKED. A live aircraft goes before a static one at the same stand.
void parkOverStatic(LiveAircraft* live) {
  live->onGround = true;
  gf_setGear(*live, true);
  live->climbPerTick = 0;
  if (live->phase == MovementPhase::PARKED) {
    live->parkedWeekTime = runState.timeOfWeekWord.load();
    const std::string label = gf_standLabel(live->standNumber);
    gf_logLine("{:8}: {:8} parks", label, live->callsign);
    const int32_t stand = live->standNumber;
    // A static still planned for this stand must not be created on top of the live aircraft.
    std::erase_if(plannedPositions, [stand](const PlannedPosition& planned) { return planned.stand == stand; });
    const auto parked = std::find_if(staticAircraftList.begin(), staticAircraftList.end(), [stand](const SimAircraft& s) {
      return s.state == SimState::ACTIVE && s.standNumber == stand;
    });
    if (parked != staticAircraftList.end()) {
      // Logged first, while the static's record is certain to be unchanged.
      gf_logLine("{:8}: {:8} parks over static {} {} static will be removed", label, live->callsign, parked->callsign,
                 kLogDash);
      removeAircraftFromSim(&*parked);
    }
  }
  live->groundContactCount = 1;
}

void onObjectRemoved(int32_t objectId) {
  if (objectId == 0) return;
  for (size_t i = 0; i < liveAircraftList.size(); ++i) {
    LiveAircraft& live = liveAircraftList[i];
    if (live.objectId != objectId) continue;
    // The removal was the first half of a respawn: the record stays, and with BUFFER and object id
    // 0 it waits to be created again. Erasing it here would lose the aircraft.
    if (live.state == SimState::LIVERYRESPAWN) {
      live.state = SimState::BUFFER;
      live.throttleIndex = 5;
      live.flapsIndex = 4;
      live.objectId = 0;
      return;
    }
    // The file name is built from the object id. This has to happen before the erasure, after
    // which the reference no longer stands for this aircraft.
    if (live.flightPlanWritten) {
      const std::filesystem::path plan = gf_flightPlanFolder() / gf_flightPlanFileName(objectId);
      if (std::filesystem::exists(plan)) std::filesystem::remove(plan);
    }
    eraseLiveAircraft(i);
    return;
  }
  for (size_t i = 0; i < staticAircraftList.size(); ++i) {
    if (staticAircraftList[i].objectId != objectId) continue;
    lf_eraseByMovingLast(&staticAircraftList, i);
    return;
  }
}

void removeBlocked(int32_t hexid) {
  LiveAircraft* live = lf_liveByHexid(hexid);
  if (live == nullptr) return;
  // In the buffer there is no object to remove, so the record is only marked as dropped. In states
  // other than BUFFER and ACTIVE nothing is done.
  if (live->state == SimState::BUFFER) {
    gf_logLine("{} will be removed from buffer while blocked", gf_aircraftText(*live));
    live->dropped = true;
  } else if (live->state == SimState::ACTIVE) {
    gf_logLine("{} removed from simulator immediately while blocked", gf_aircraftText(*live));
    removeAircraftFromSim(live);
  }
}

}  // namespace tlx
