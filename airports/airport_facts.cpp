// The airport-database lookup: the airport database itself unless a test installs another.
#include "airports/airport_facts.h"

#include <memory>
#include <mutex>
#include <utility>

#include "airports/airport_facts_hooks.h"
#include "refdata/airport_database.h"

namespace tlx {
namespace {

std::mutex lookupMutex;
std::shared_ptr<const AirportFactsLookup> installedLookup;

}  // namespace

void gf_setAirportFactsLookup(AirportFactsLookup lookup) {
  auto installed = lookup ? std::make_shared<const AirportFactsLookup>(std::move(lookup)) : nullptr;
  std::lock_guard guard(lookupMutex);
  installedLookup = std::move(installed);
}

std::optional<AirportFacts> gf_airportFacts(std::string_view code) {
  std::shared_ptr<const AirportFactsLookup> lookup;
  {
    std::lock_guard guard(lookupMutex);
    lookup = installedLookup;
  }
  // Called outside the lock, so a lookup may take its time on several threads at once.
  if (lookup) return (*lookup)(code);
  const Airport* airport = gf_findAirport(code);
  if (airport == nullptr) return std::nullopt;
  return AirportFacts{airport->position, airport->stands};
}

}  // namespace tlx
