// The livery matcher: gives a live or static aircraft the title of an installed livery, by
// the match steps 0 (unique registration code) to 6 (any airline's livery of a similar type)
// that MATCHING_DEPTH allows, never a title the simulator has refused before.
//
// Call order: once the livery indexes and the similar models are built, the traffic engine
// calls gf_matchLiveryForLiveAc at a live aircraft's birth (only while its title is empty)
// and gf_matchLiveryForStaticAc when it places a static aircraft on a stand.
// Threads: worker thread only (engine tick and static placement), without a lock; draws
// use the worker's random generator.
#pragma once

#include <string_view>

#include "liveries/livery_indexes.h"
#include "refdata/aircraft_data.h"

namespace tlx {

// What the static matcher reads of the stand an aircraft is placed on.
struct StandView {
  std::string_view id;  // the stand's name, for the log
  bool cargo = false;   // a cargo stand: the aircraft takes a cargo livery
};

// Reads the aircraft's airline, type, registration, category and cargo flag; sets its livery
// title (a view into the indexes) or leaves it empty when nothing matches, and on a match
// sets its FSLTL flag, counts the step in stepCounts and logs "          {} ={}= {}".
void gf_matchLiveryForLiveAc(AircraftData* aircraft);

// Sets the aircraft's cargo flag from the stand, then its livery title; true on a match
// (logged as for a live aircraft, not counted). False, with "{:8}: {} no livery match ..."
// logged, when nothing matches. The FSLTL flag is left alone.
bool gf_matchLiveryForStaticAc(AircraftData* aircraft, const StandView& stand);

// The draw of the match steps 2 to 6: a random candidate's title into the aircraft's livery
// title, avoiding reserved titles while any other is left, a reserved one rather than none;
// an empty list changes nothing, a list of one is taken without a draw.
void gf_pickLiveryAvoidingReserved(AircraftData* aircraft, const CandidateTitles& candidates);

}  // namespace tlx
