// Lookups on the airport table: by code, closest to a position, display names and the code
// that a scenery title or path names.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#include "core/geodesy.h"
#include "core/log.h"
#include "core/string_utils.h"
#include "platform/system/utf.h"
#include "refdata/airport_database.h"
#include "refdata/closest_stand_hooks.h"

namespace tlx {
namespace {

std::mutex standLookupMutex;
ClosestStandLookup standLookup;

constexpr double noStandNm = 100.0;

double lf_nearestStandNm(const Airport& airport, const GeoPoint& position, std::string* standId) {
  ClosestStandLookup lookup;
  {
    std::lock_guard lock(standLookupMutex);
    lookup = standLookup;
  }
  return lookup ? lookup(airport, position, standId) : noStandNm;
}

bool lf_equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return gf_toUpperChar(x) == gf_toUpperChar(y);
         });
}

}  // namespace

const Airport* gf_findAirport(std::string_view code) {
  const auto& airports = gf_airportTable().airports;
  const auto found =
      std::lower_bound(airports.begin(), airports.end(), code,
                       [](const Airport& airport, std::string_view c) { return airport.code < c; });
  return found != airports.end() && found->code == code ? &*found : nullptr;
}

bool gf_isKnownAirport(std::string_view code) {
  return gf_airportTable().airportCodes.contains(std::string(code));
}

void gf_installClosestStandLookup(ClosestStandLookup lookup) {
  std::lock_guard lock(standLookupMutex);
  standLookup = std::move(lookup);
}

const Airport* gf_findClosestAirport(const GeoPoint& position) {
  // No great-circle distance is shorter than the difference in latitude (one nautical mile
  // per arc minute), so airports further north or south are passed over without computing
  // it. The margin keeps rounding from dropping an airport at the limit.
  const double latitudeWindow = closestAirportLimitNm / 60.0 * (1.0 + 1e-9);
  const Airport* best = nullptr;
  const Airport* neighbour = nullptr;
  double bestNm = std::numeric_limits<double>::infinity();
  double neighbourNm = bestNm;
  for (const Airport& airport : gf_airportTable().airports) {
    if (std::abs(airport.position.latitude - position.latitude) > latitudeWindow) continue;
    const double nm = gf_distanceNm(position, airport.position);
    if (nm > closestAirportLimitNm) continue;
    // Strictly closer only: of equal distances the earlier code keeps its rank.
    if (nm < bestNm) {
      neighbour = best;
      neighbourNm = bestNm;
      best = &airport;
      bestNm = nm;
    } else if (nm < neighbourNm) {
      neighbour = &airport;
      neighbourNm = nm;
    }
  }
  if (!neighbour) return best;

  gf_logLine("Airport {} is closest, neighbour is {}", best->code, neighbour->code);
  std::string bestStand;
  std::string neighbourStand;
  const double bestStandNm = lf_nearestStandNm(*best, position, &bestStand);
  const double neighbourStandNm = lf_nearestStandNm(*neighbour, position, &neighbourStand);
  if (neighbourStandNm < bestStandNm) {
    gf_logLine(
        "Airport {} is closest, but stand {} at neighbouring airport {} is closer at {:.0F} meters ...",
        best->code, neighbourStand, neighbour->code, neighbourStandNm * kMetresPerNm);
    return neighbour;
  }
  return best;
}

std::string gf_airportDisplayName(std::string_view code, std::string_view iata) {
  std::string name(code.empty() ? "?" : code);
  if (!iata.empty()) name += fmt::format(" ({})", iata);
  return name;
}

std::string gf_airportDisplayName(const Airport& airport) {
  return gf_airportDisplayName(airport.code, airport.iata);
}

std::string gf_airportCodeAtStart(std::string_view text) {
  std::string prefix(text.substr(0, 4));
  for (char& c : prefix) c = gf_toUpperChar(c);
  // In code order a shorter beginning comes before a longer one.
  for (size_t length = 1; length <= prefix.size(); ++length)
    if (const Airport* airport = gf_findAirport(std::string_view(prefix).substr(0, length)))
      return airport->code;
  return {};
}

std::string gf_airportCodeInName(std::string_view utf8Text) {
  // "-code-" can only begin at a hyphen of the text.
  std::vector<size_t> hyphens;
  for (size_t i = 0; i < utf8Text.size(); ++i)
    if (utf8Text[i] == '-') hyphens.push_back(i);
  if (hyphens.size() < 2) return {};
  for (const Airport& airport : gf_airportTable().airports) {
    const std::string& code = airport.code;
    if (code.empty()) continue;  // would match every "--"
    for (const size_t hyphen : hyphens) {
      const size_t end = hyphen + 1 + code.size();
      if (end >= utf8Text.size()) break;
      if (utf8Text[end] == '-' && lf_equalsIgnoringAsciiCase(utf8Text.substr(hyphen + 1, code.size()), code))
        return code;
    }
  }
  return {};
}

std::string gf_airportCodeInName(std::u16string_view text) {
  return gf_airportCodeInName(wide_to_utf8(text));
}

}  // namespace tlx
