// What gf_findClosestAirport (refdata/airport_database.h) asks of the stand files above it:
// the distance to an airport's nearest stand.
//
// Call order: the run control installs the lookup once at start-up; until then (and after
// an empty one) every airport answers 100.0, so the closest airport always wins.
// Threads: installed on any thread (under its own mutex); called on the look-up's thread.
#pragma once

#include <functional>
#include <string>

namespace tlx {

struct Airport;
struct GeoPoint;

// The distance (nm) from the position to the nearest stand of the airport's stand file and,
// in *standId, that stand's id; 100.0 with *standId unchanged when it has no stands.
using ClosestStandLookup =
    std::function<double(const Airport& airport, const GeoPoint& position, std::string* standId)>;
void gf_installClosestStandLookup(ClosestStandLookup lookup);

}  // namespace tlx
