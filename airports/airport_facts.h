// What the stand files and the park airports list need of the airport database: whether
// it knows a code, where that airport lies, and how many archived stock stands it lists.
//
// The answers come from the airport database (refdata/airport_database.h) once it is read;
// tests install a lookup of their own (airports/airport_facts_hooks.h).
// Threads: gf_airportFacts from any thread; the lookup it calls must allow that.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/geodesy.h"

namespace tlx {

struct AirportFacts {
  GeoPoint position;   // degrees
  int32_t stands = 0;  // above 0: an archived stock stand file exists
};

// The facts of the airport with exactly that code, or none.
std::optional<AirportFacts> gf_airportFacts(std::string_view code);

}  // namespace tlx
