// The renewal of the static parking, every 20 minutes of a run with a park airport: the plan
// is rebuilt and compared with the statics at the airport. Statics the new plan still holds
// stay, statics that no longer belong go, live parked aircraft above the wanted number go,
// and the positions still missing form the new plan that the placement works off.
//
// Call order: the periodic jobs call gf_applyParkTraffic once per renewal; the steps below it
// are its own, public for the tests. Statics are judged only when they were placed for this
// park-airport visit (gf_ofThisVisit).
// Threads: THE WORKER THREAD, between ticks; the lists have no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/static_planner.h"
#include "engine/traffic_rules.h"

namespace tlx {

// A static that the comparison keeps.
struct KeptStatic {
  std::string callsign;   // ends in "*"
  std::string callsign2;  // the callsign of its planned position
  std::string callsign3;  // the second callsign of its planned position
  std::string registration;
  std::string airline;
  std::string type;
  int64_t parkedWeekTime = 0;
  int32_t stand = 0;
  bool departsNow = false;  // its stay ends with this half hour: to show its departure callsign
};

struct StaticRemoval {
  std::string callsign;
  int32_t stand = 0;
};

inline constexpr size_t renewalListReserve = 256;

extern std::vector<KeptStatic> keptStatics;
extern std::vector<StaticRemoval> staticRemovals;
extern std::vector<LiveParkedEntry> liveParkedList;  // minutes parked, shortest first

// The KeptStatic of a static, departsNow false.
KeptStatic gf_keptStatic(const SimAircraft& parked);

// The renewal; fullRefresh replaces every static from stand history.
void gf_applyParkTraffic(bool fullRefresh);

// Removes live parked aircraft above wanted and marks the stands of those that stay.
void parkingAdjustmentsLive(int64_t wanted);
// The fetched parkedTrafficList into the plan; keeps or removes the statics made from
// parked traffic.
void addNewPtPositions();
// Statics from history against the parked-traffic positions.
void dropStalePositions(bool fullRefresh);
// Statics from history against the plan and their stand history.
void matchPlanToParked(TimeOfWeek time);
// The static is kept when it is not older than the position's arrival, else queued to go.
void queueExpiredStatic(const SimAircraft& parked, size_t position);
// Each kept static whose stay ends now is planned again with its departure callsign and
// queued to go.
void gf_replaceDepartingStatics();
// Drops surplus positions, then kept statics, then live parked aircraft.
void trimPlanToQuota(int64_t wanted);
// Removes the queued statics, found by stand number, and empties the queue.
void removeQueuedStatics();

// The run reset of the renewal's lists.
void gf_resetParkingRenewal();

}  // namespace tlx
