// What the stand files and the park airports list need of the airport database: whether
// it knows a code, where that airport lies, and how many archived stock stands it lists.
//
// The answers come from the airport database (refdata/airport_database.h) once it is read;
// tests install a lookup of their own with gf_setAirportFactsLookup.
// Threads: gf_airportFacts from any thread; the lookup it calls must allow that.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/geodesy.h"

namespace tlx {

struct AirportFacts {
  GeoPoint position;   // degrees
  int32_t stands = 0;  // above 0: an archived stock stand file exists
};

using AirportFactsLookup = std::function<std::optional<AirportFacts>(std::string_view code)>;

// Replaces the lookup; an empty one gives the airport database back.
void gf_setAirportFactsLookup(AirportFactsLookup lookup);

// The facts of the airport with exactly that code, or none.
std::optional<AirportFacts> gf_airportFacts(std::string_view code);

}  // namespace tlx
