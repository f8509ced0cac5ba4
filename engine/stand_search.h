// The searches of the static planner over the park airport's stand history: one free stand
// per position for a half hour in the past, the test that keeps flights live elsewhere out
// of the plan, the two look-back predicates of the renewal, and the coupled callsigns of a
// newly seen live flight.
//
// Call order: the planner's history passes call lf_searchStands with offsets 0, 1, 2, ...;
// the renewal calls the two predicates; the second tick calls
// lf_searchForCoupledCsAroundThisTime once per live aircraft not yet marked.
// Threads: THE WORKER THREAD; the stand list, the static list, the plan and the snapshots
// are read and changed without a lock (only stand flags and option numbers change, which
// other threads never read).
#pragma once

#include <cstdint>
#include <vector>

#include "airports/stand.h"
#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/static_planner.h"

namespace tlx {

// Appends one position per free stand whose history fits the half hour offset slots before
// the time (hard options when real, soft otherwise; of that day only when sameDay), marks
// each such stand taken and its neighbours blocked. An exception ends only the stand.
void lf_searchStands(TimeOfWeek time, bool real, bool sameDay, int32_t offset,
                     std::vector<PlannedPosition>* list);

// The aircraft of the option flies, stands live or static elsewhere, or is planned already.
bool isHistoryCallsignLive(const StandOption& option);

// Some static's second callsign is a callsign of the option, or its registration the option's.
bool findHistoryCallsignInStatics(const std::vector<SimAircraft>& statics, const StandOption& option);
// Some position's callsign is a callsign of the option, or its registration the option's.
bool findHistoryCallsignInPlan(const std::vector<PlannedPosition>& plan, const StandOption& option);

// The option is the static's (day, registration, airline, type) and holds one of the slots
// from the time's down to max(slot - lookBack, 0). When none does and the look-back reached
// past slot 0, *remaining := min(lookBack - slot, 46) (else -1), for the previous day.
bool gf_standOptionActiveBefore(const SimAircraft& parked, TimeOfWeek time, int32_t lookBack,
                                int32_t* remaining, const StandOption& option);

// The option is the static's on that day and holds one of the slots 47 down to
// max(47 - count, 0).
bool gf_standOptionActiveLately(const SimAircraft& parked, int32_t day, int32_t count,
                                const StandOption& option);

// Gives the live aircraft the callsigns of the first coupled option of its airline naming
// its callsign (less one "_") within ±14 slots (Heavy) or ±10 of the time, on that day.
void lf_searchForCoupledCsAroundThisTime(TimeOfWeek time, LiveAircraft* aircraft);

}  // namespace tlx
