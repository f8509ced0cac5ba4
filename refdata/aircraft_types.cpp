// Category, type, airline, wing span and publisher lookups in the aircraft database.
#include "refdata/aircraft_types.h"

#include <array>
#include <charconv>

#include "core/log.h"

namespace tlx {
namespace {

char lf_lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view gf_aircraftCategoryName(AircraftCategory category) {
  static constexpr std::array<std::string_view, aircraftCategoryCount> names = {
      "Light", "Buzjets", "Large", "Heavy", "HighPerf", "Rotorcraft"};
  return names.at(static_cast<size_t>(category));
}

AircraftCategory gf_aircraftCategory(const AircraftDatabase& dbase, std::string_view type) {
  // An empty item of a types list may sit in a set; the empty text still is no type.
  if (type.empty()) return AircraftCategory::Light;
  if (dbase.largeTypeSet.contains(type)) return AircraftCategory::Large;
  if (dbase.heavyTypeSet.contains(type)) return AircraftCategory::Heavy;
  if (dbase.buzjetTypeSet.contains(type)) return AircraftCategory::Buzjets;
  if (dbase.rotorcraftTypeSet.contains(type)) return AircraftCategory::Rotorcraft;
  if (dbase.highPerfTypeSet.contains(type)) return AircraftCategory::HighPerf;
  return AircraftCategory::Light;
}

AircraftCategory gf_aircraftCategory(std::string_view type) { return gf_aircraftCategory(gf_dbase(), type); }

bool gf_isKnownAircraftType(std::string_view type) {
  return !type.empty() && gf_dbase().aircraftTypes.contains(type);
}

bool gf_isIcaoAirline(std::string_view airline) {
  return !airline.empty() && gf_dbase().icaoAirlines.contains(airline);
}

double gf_halfWingspanOf(std::string_view type) {
  const AircraftDatabase& dbase = gf_dbase();
  if (const auto entry = dbase.halfWingspans.find(type); entry != dbase.halfWingspans.end())
    return entry->second;
  return dbase.categoryHalfWingspans.at(static_cast<size_t>(gf_aircraftCategory(dbase, type)));
}

bool gf_containsNoCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t start = 0; start + part.size() <= text.size(); ++start) {
    size_t i = 0;
    while (i < part.size() && lf_lowerAscii(text[start + i]) == lf_lowerAscii(part[i])) ++i;
    if (i == part.size()) return true;
  }
  return false;
}

std::optional<std::string> gf_publisherOf(std::string_view text) {
  // Empty names are dropped when the database is read, so no name matches every text. An
  // exact occurrence is also one without regard to case.
  for (const auto& group : gf_dbase().publisherGroups)
    for (const auto& name : group)
      if (gf_containsNoCase(text, name)) return group.front();
  return std::nullopt;
}

size_t publisherCount() { return gf_dbase().publisherGroups.size(); }

bool gf_isPrefixedNumber(std::string_view publisher, std::string_view code, std::string_view entry,
                         int32_t* number) {
  if (!entry.starts_with(code)) return false;
  // The number follows the code, whatever the code's length.
  const std::string_view rest = entry.substr(code.size());
  int32_t value = 0;
  if (std::from_chars(rest.data(), rest.data() + rest.size(), value).ec == std::errc{}) {
    *number = value;
  } else {
    gf_logError("{} {} {} {}", publisher, code, entry, "invalid number");
  }
  return true;
}

}  // namespace tlx
