// The static parking planner: which stands of the park airport get a static parked aircraft
// and which aircraft that is. Its result is the plan, whose back (the youngest positions) the
// placement takes first.
//
// Call order: the parking cycle (engine/parking_cycle.h) reads the park airport's stand file
// with lf_readParkedFile and, when that succeeds, builds the plan with planStaticParking.
// The plan is not calculated yet: planStaticParking prepares one and leaves it empty, so the
// cycle's next step ends the work and enables the controls again.
// Threads: THE WORKER THREAD; the plan and the figures have no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/user_situation.h"

namespace tlx {

// One static aircraft planned for a stand.
struct PlannedPosition {
  int32_t hexid = 0;
  int32_t kind = 0;   // 0 from parked traffic, 1 from stand history
  int32_t stand = 0;  // the stand's number
  int32_t age = 0;    // half-hour slots since the aircraft arrived at the stand
  std::string airline;
  std::string type;
  std::string callsign;
  std::string callsign2;
  std::string registration;
  bool staysNextSlot = false;
};

extern std::vector<PlannedPosition> plannedPositions;

// The last plan used the stand history of any day, not only today's.
extern bool anyDayUsed;

// Run reset: empties the plan (anyDayUsed stays, as between runs so far).
void gf_clearStaticPlan();

// Empties the stand list and loads the park airport's stand file (the active park airport's
// code). On success the user's airport entry goes to the front of the park airports list
// with the stand the user stands on (saved when it changed), the reserved stand of that entry
// becomes the run's reserved stand when the airport has it, and the park airport gets the
// file's elevation. The empty text on success, else the reason: "lf_readParkedFile {code}
// not found" without a usable stand file, or gf_readApf's text.
std::string lf_readParkedFile(const UserSituation& user);

// Prepares a plan: controls disabled, plan emptied, the live flights seen meanwhile forgotten.
void planStaticParking();

}  // namespace tlx
