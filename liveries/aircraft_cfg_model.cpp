// The aircraft type of an aircraft.cfg, from its type line or its stock base container.
#include "liveries/aircraft_cfg_model.h"

#include <fmt/format.h>

#include "liveries/aircraft_cfg_keys.h"
#include "liveries/scan_results.h"
#include "refdata/aircraft_database.h"

namespace tlx {

// Turns a type text into one the aircraft database knows, and decides which line of the file
// supplies that text. modelOfAircraftCfg looks for a type line and falls back on
// modelFromBaseContainer; both pass their first match to gf_settleAircraftType and return its
// answer unchanged. A first match that the database rejects therefore ends the search with an
// empty text: later lines and the base container are not tried.
std::string gf_settleAircraftType(const std::string& type, const std::filesystem::path& path) {
  const AircraftDatabase& dbase = gf_dbase();
  if (dbase.aircraftTypes.contains(type)) return type;
  if (const auto fix = dbase.typeFixes.find(type); fix != dbase.typeFixes.end()) {
    addFix(
        fmt::format("Model fix: {} found in {} changed into {}", type, gf_narrowPathText(path), fix->second));
    // The replacement is not looked up in aircraftTypes again, so an entry of typeFixes must lead
    // straight to a usable type.
    return fix->second;
  }
  addInvalidModelCode(type, path);
  return {};
}

std::string modelOfAircraftCfg(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::string type = matchIcaoTypeDesignator(line);
    if (!type.empty()) return gf_settleAircraftType(type, path);
  }
  return modelFromBaseContainer(path, lines);
}

std::string modelFromBaseContainer(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const std::string type = matchBaseContainer(line);
    if (!type.empty()) return gf_settleAircraftType(type, path);
  }
  const std::string pathText = gf_narrowPathText(path);
  // These two aircraft describe their type elsewhere; their files are no fault.
  if (pathText.find("pmdg-aircraft-7") == std::string::npos &&
      pathText.find("fnx-aircraft-3") == std::string::npos)
    addInvalidCfgFile("Line icao_type_designator= is missing in [General] section of " + pathText);
  return {};
}

}  // namespace tlx
