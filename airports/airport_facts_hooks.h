// Tests' own answers for gf_airportFacts (airports/airport_facts.h) in place of the airport
// database's.
//
// Call order: a test installs its lookup before the code under test runs and an empty one
// afterwards, which gives the airport database back.
// Threads: installed on any thread; the lookup is called from any thread and must allow that.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "airports/airport_facts.h"

namespace tlx {

using AirportFactsLookup = std::function<std::optional<AirportFacts>(std::string_view code)>;

// Replaces the lookup; an empty one gives the airport database back.
void gf_setAirportFactsLookup(AirportFactsLookup lookup);

}  // namespace tlx
