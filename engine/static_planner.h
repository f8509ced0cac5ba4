// The static parking planner: which stands of the park airport get a static parked aircraft
// and which aircraft that is. Its result is the plan, sorted by age, oldest first, whose back
// (the youngest positions) the placement takes first. It is fed by the service's parked
// traffic (through the installed source) and by the stand history, searched half hour by
// half hour back from now.
//
// Call order: the parking cycle (engine/parking_cycle.h) reads the park airport's stand file
// with lf_readParkedFile and, when that succeeds, builds the plan with planStaticParking;
// the renewal (engine/parking_renewal.h) uses the steps below it.
// Threads: THE WORKER THREAD; the plan, the snapshots, the stand flags and the figures have
// no lock. The seen flights are taken from the Traffic Reader through the installed taker,
// which swaps them out under the reader's own lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "airports/stand.h"
#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/callsign_set.h"
#include "engine/traffic_records.h"
#include "engine/user_situation.h"

namespace tlx {

// One static aircraft planned for a stand.
struct PlannedPosition {
  int32_t hexid = 0;  // 0 from history; the parked entry's hexid; a kept static's planHexid
  int32_t kind = 0;   // 0 from parked traffic, 1 from stand history
  int32_t stand = 0;  // the stand's number
  int32_t age = 0;    // half-hour slots since the aircraft arrived at the stand
  std::string airline;
  std::string type;
  std::string callsign;
  std::string callsign2;  // history: the departure callsign of a coupled pair
  std::string registration;
  bool staysNextSlot = false;  // still there in the half hour after the current one
};

inline constexpr size_t plannedPositionsReserve = 512;

extern std::vector<PlannedPosition> plannedPositions;

// The flights seen live since the collection started, taken by gf_rebuildCallsignIndex.
extern CallsignSet liveCallsignSnapshot;
extern std::unordered_set<int32_t> liveHexidSnapshot;

// The parked traffic of the last request: age in slots in each record's slot, youngest first.
extern std::vector<ParkedTrafficRecord> parkedTrafficList;

// The slot offsets at which the last passes over hard and soft history stopped (soft -1
// when the last pass was over hard history).
extern int32_t lastRealOffset;
extern int32_t lastSoftOffset;

// The park-airport visit that statics are placed for, raised by each new park airport: the
// statics of an earlier visit still draining from the list are not this airport's.
extern int32_t parkVisit;
bool gf_ofThisVisit(const SimAircraft& parked);

// The installed source's parked traffic (engine/parked_traffic_hooks.h) into
// parkedTrafficList; false when none came or none is installed.
bool gf_fetchParkedTraffic();

// Empties the stand list and loads the park airport's stand file (the active park airport's
// code). On success the user's airport entry goes to the front of the park airports list
// with the stand the user stands on (saved when it changed), the reserved stand of that entry
// becomes the run's reserved stand when the airport has it, and the park airport gets the
// file's elevation. The empty text on success, else the reason: "lf_readParkedFile {code}
// not found" without a usable stand file, or gf_readApf's text.
std::string lf_readParkedFile(const UserSituation& user);

// A new plan from parked traffic and stand history; an empty plan gives the controls back.
void planStaticParking();

// The statics wanted at the park airport (MAX_PARK_SEL 0: none), shown in the window.
int64_t wantedStaticCount();

// "\n{clock} (utc) It is day {d} ({name}), {h} hours"; the time of week it read.
TimeOfWeek logPlanHeader();

// The seen flights become the snapshots; the collection stops.
void gf_rebuildCallsignIndex();

// The run's reserved stand and the stand within 55 m of the user's aircraft as the
// simulator last reported it are excluded from the plan.
void excludeReservedStands();

// The parked record describes the live aircraft (hexid, callsign, with "_", registration).
bool planCallsignMatches(const ParkedTrafficRecord& record, const LiveAircraft& aircraft);

// parkedTrafficList onto free stands within 110 m; a stale static there is replaced.
void mapParkTrafficToStands();

// Up to four history passes (real, week/real, soft, week/soft) while the plan and extra stay
// below wanted.
void fillPositions(TimeOfWeek time, int64_t wanted, int64_t extra);
void fillFromWeekFiles(TimeOfWeek time, int64_t wanted, int64_t extra, bool real, bool sameDay);
// Searches offset after offset up to MAX_FIT; true once wanted stands are taken, with the
// last offset's positions left in *list.
bool collectWeekPositions(TimeOfWeek time, bool real, bool sameDay, int64_t wanted,
                          std::vector<PlannedPosition>* list);

// The static callsign is the text followed by "*".
bool gf_isStaticOf(std::string_view text, std::string_view callsign);

// Sorts the plan by age, oldest first (stable: a seeded engine gives the same plan).
void gf_sortPlanOldestFirst();

// Marks the stand taken and the first stand of each of its conflicts blocked.
void gf_takeStand(Stand* stand);

// The run reset of the planner: plan, snapshots, parked list, figures and visit.
void gf_resetStaticPlanner();

}  // namespace tlx
