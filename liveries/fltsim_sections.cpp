// The [fltsim.x] sections of a standard aircraft.cfg: the splitter and the section reader.
#include "liveries/fltsim_sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "core/log.h"
#include "core/string_utils.h"
#include "liveries/aircraft_cfg_keys.h"
#include "liveries/scan_results.h"
#include "platform/system/utf.h"
#include "refdata/aircraft_category.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "refdata/registrations.h"

namespace tlx {

namespace {

// Cuts the lines of a file into [fltsim.x] sections and turns each into one livery record or none.
// parseFltsimSections drives the splitter, which hands every section to lf_procesFltSimSection.
// There the section is trimmed, its keys are read into FltsimKeys, a missing airline is settled
// and the title is claimed before the record is built. The claim comes last because a section
// dropped earlier must not hold a title that another section could still use.
constexpr size_t reservedSectionLines = 48;
constexpr size_t sectionEndColumns = 6;  // a "[" in these first columns ends a section

// What a section says, while it is read.
struct FltsimKeys {
  std::string title;
  std::string airline;
  std::string parkingTypes;
  std::string registration;
  bool complete = true;
};

struct SectionPlace {
  // The path and the header are references, so a SectionPlace must not outlive the section it
  // describes.
  const std::filesystem::path& cfgPath;
  std::string folder;  // narrow text
  const std::string& header;
};

bool lf_endsSection(const std::string& line, SectionEnd end) {
  const size_t bracket = line.find('[');
  if (bracket == std::string::npos) return false;
  // A bracket at index 5 still ends the section, one at index 6 does not. A line such as
  // title="Foo [x]" has its bracket at index 11 and stays in the section.
  return end == SectionEnd::AnyBracket || bracket < sectionEndColumns;
}

// Takes an icao_airline value as the section's airline when the database knows it; false
// when the section is to be left without an entry (the airline RFO).
bool lf_takeAirline(std::string airline, const SectionPlace& place, FltsimKeys* keys) {
  gf_normaliseCommaList(&airline);
  // A cargo or extra fleet marker behind a three-letter code.
  if (airline.size() == 4 && (airline.back() == 'X' || airline.back() == 'C')) airline.pop_back();
  if (!airline.empty() && gf_dbase().icaoAirlines.contains(airline)) {
    keys->airline = std::move(airline);
    return true;
  }
  if (airline == "RFO") return false;
  addInvalidAirlineCode(airline, place.cfgPath, place.header);
  // True although airline is still empty: the section goes on, a later icao_airline line gets its
  // turn, and lf_settleMissingAirline can fill the gap at the end.
  return true;
}

void lf_takeRegistration(const std::string& value, FltsimKeys* keys) {
  // Text from the first semicolon on is dropped. Without one, find gives npos and the whole value
  // is kept.
  const std::string registration = value.substr(0, value.find(';'));
  // An invalid value is reported but does not drop the section. The entry shows the title read so
  // far, which is empty when atc_id stands above title.
  if (!isValidAtcIdList(registration, &keys->registration))
    addIncompleteSection(fmt::format("invalid atc_id={} in: {}", registration, keys->title));
}

// Reads the keys, first one wins; complete is cleared when the section is left.
void lf_readFltsimKeys(const std::vector<std::string>& section, const SectionPlace& place, FltsimKeys* keys) {
  std::string value;
  // Ends the reading and marks the section as dropped. An empty optional adds no entry, for
  // sections that are passed over silently.
  const auto leave = [&](std::optional<std::string> entry) {
    if (entry) addIncompleteSection(*entry);
    keys->complete = false;
  };
  for (const std::string& line : section) {
    if (keys->title.empty()) {
      if (matchTitle(line, &value)) {
        // A title of blanks only is empty after trimming, so the next title line is still taken as
        // the first.
        keys->title = gf_trimWhitespace(value);
        // Aircraft that the simulator cannot create as AI.
        if (keys->title.find("FenixA320") != std::string::npos ||
            keys->title.find("PMDG 737") != std::string::npos)
          return leave(std::nullopt);
        continue;
      }
    } else if (matchTitle(line, &value)) {
      return leave(fmt::format("{} {} has more than one title key", place.folder, place.header));
    }
    if (keys->airline.empty()) {
      if (matchIcaoAirline(line, &value)) {
        if (!lf_takeAirline(value, place, keys)) return leave(std::nullopt);
        // A line gives at most one key, so a match skips the remaining tests.
        continue;
      }
    } else if (line.find("icao_airline") != std::string::npos) {
      return leave(fmt::format("{} {} has more than one icao_airline key", place.folder, place.header));
    }
    if (keys->parkingTypes.empty()) {
      if (matchAtcParkingTypes(line, &value)) {
        keys->parkingTypes = gf_parkingTypesOf(value);
        continue;
      }
    } else if (hasAtcParkingTypesKey(line)) {
      return leave(fmt::format("{} {} has more than one atc_parking_types key", place.folder, place.header));
    }
    if (keys->registration.empty()) {
      if (matchAtcId(line, &value)) lf_takeRegistration(value, keys);
    } else if (hasAtcIdKey(line)) {
      return leave(fmt::format("{}, {}, has more than one atc_id key", place.folder, place.header));
    }
  }
}

// Fills an empty airline from the registration, or PVT; false when the section gives no
// record (a Heavy type that nothing names an airline of).
bool lf_settleMissingAirline(const std::string& model, const SectionPlace& place, FltsimKeys* keys) {
  // Heavy types need an airline that the data names. Other categories may fall back on PVT.
  const bool heavy = gf_aircraftCategory(model) == AircraftCategory::Heavy;
  if (!keys->registration.empty()) {
    // An entry without an airline names none: taking it would claim the title for an
    // empty record.
    const RegistrationInfo* entry = gf_findRegistration(keys->registration);
    if (entry && !entry->airline.empty()) {
      keys->airline = entry->airline;
      return true;
    }
    if (heavy) {
      addIncompleteSection(fmt::format("'{}' '{}' '{}' has no airline and regcode not in dbase", place.folder,
                                       place.header, keys->title));
      return false;
    }
    keys->airline = "PVT";
    return true;
  }
  if (heavy) {
    addIncompleteSection(fmt::format("'{}' '{}' '{}' has no airline and no regcode info", place.folder,
                                     place.header, keys->title));
    return false;
  }
  keys->airline = "PVT";
  // With no registration in the section, the title is searched for a known prefix. Finding none
  // leaves the registration empty, and the record is still made.
  keys->registration = gf_findRegistrationPrefixEntry(keys->title).value_or("");
  return true;
}

std::list<LiveryData> lf_procesFltSimSectionUnguarded(int32_t packageIndex, std::vector<std::string>* section,
                                                      const std::string& model,
                                                      const std::filesystem::path& cfgPath,
                                                      const std::filesystem::path& folder) {
  gf_dropTrailingCommentLines(section);
  if (section->empty()) return {};
  // Comes after the trimming because header refers to the vector's own first line: the section
  // must not change while place is in use.
  const SectionPlace place{cfgPath, gf_narrowPathText(folder), section->front()};
  FltsimKeys keys;
  lf_readFltsimKeys(*section, place, &keys);
  // This entry alone does not drop the section, as the airline may still come from the
  // registration or become PVT.
  if (keys.airline.empty())
    addIncompleteSection(fmt::format("{} {} icao_airline is missing, or it has invalid info ",
                                     gf_narrowPathText(cfgPath), place.header));
  if (!keys.complete) return {};
  if (keys.title.empty()) {
    addIncompleteSection(fmt::format("{} {} misses title", place.folder, place.header));
    return {};
  }
  // Overrides any airline read from the file, and must precede the ZZZ test below so that these
  // titles lose their registration too.
  if (keys.title.ends_with("-STUB")) keys.airline = "ZZZ";
  if (gf_isDontUseTitle(keys.title)) return {};
  if (keys.airline == "ZZZ") keys.registration.clear();
  if (keys.airline.empty() && !lf_settleMissingAirline(model, place, &keys)) return {};
  const std::string& parking = keys.parkingTypes;
  // RAMP_CARGO alone makes a cargo livery; GATE_SMALL,RAMP_CARGO stays a passenger one, as does an
  // empty value. The search relies on the upper case that gf_parkingTypesOf produces.
  const bool cargo = parking.size() >= 5 && parking.find("CARGO") != std::string::npos &&
                     parking.find("GATE") == std::string::npos;
  // The first claim wins. Between files read by different workers, which one that is depends on
  // timing.
  if (!gf_claimLiveryTitle(
          keys.title, fmt::format("{} {} title '{}' already exists", place.folder, place.header, keys.title)))
    return {};
  std::list<LiveryData> result;
  result.push_back(
      gf_unclaimedLivery(packageIndex, keys.airline, model, !cargo, keys.title, keys.registration));
  return result;
}

std::list<LiveryData> lf_procesFltSimSection(int32_t packageIndex, std::vector<std::string>* section,
                                             const std::string& model, const std::filesystem::path& cfgPath,
                                             const std::filesystem::path& folder) {
  try {
    return lf_procesFltSimSectionUnguarded(packageIndex, section, model, cfgPath, folder);
  } catch (const std::exception& error) {
    gf_logLine("Exception in lf_procesFltSimSection: {}, file: {}", error.what(), gf_pathToUtf8(cfgPath));
    // Raises the same exception again, with its type kept, so the caller can still tell what
    // failed.
    throw;
  }
}

}  // namespace

void gf_forEachFltsimSection(const std::vector<std::string>& lines, SectionEnd end,
                             const std::function<void(std::vector<std::string>*)>& parse) {
  std::vector<std::string> section;
  section.reserve(reservedSectionLines);
  bool inSection = false;
  const auto finish = [&] {
    // Called at each boundary, including the first header, when there is no section to hand over
    // yet.
    if (inSection && !section.empty()) parse(&section);
    section.clear();
  };
  for (const std::string& line : lines) {
    // Tested before the bracket rule, since a header contains a "[" itself and would otherwise
    // only end the section without starting the next.
    if (!matchFltsimHeader(line).empty()) {
      finish();
      inSection = true;
      section.push_back(line);
    } else if (lf_endsSection(line, end)) {
      finish();
      // Lines after another section's header are skipped until the next [fltsim.x] header.
      inSection = false;
    } else if (inSection) {
      section.push_back(line);
    }
  }
  // No bracket follows the last section, so without this call it would be lost.
  finish();
}

std::string gf_parkingTypesOf(std::string value) {
  gf_normaliseCommaList(&value);
  for (char& c : value) c = gf_toUpperChar(c);
  return value;
}

void gf_dropTrailingCommentLines(std::vector<std::string>* section) {
  // Stops at the first line with content, so comments and empty lines further up stay in the
  // section.
  while (!section->empty() && (section->back().empty() || section->back().starts_with("//")))
    section->pop_back();
}

std::list<LiveryData> parseFltsimSections(int32_t packageIndex, const std::vector<std::string>& lines,
                                          const std::string& model, const std::filesystem::path& cfgPath,
                                          const std::filesystem::path& folder) {
  std::list<LiveryData> liveries;
  gf_forEachFltsimSection(lines, SectionEnd::BracketNearStart, [&](std::vector<std::string>* section) {
    // splice moves the record's node into the result without copying it; an empty list adds
    // nothing.
    liveries.splice(liveries.end(), lf_procesFltSimSection(packageIndex, section, model, cfgPath, folder));
  });
  return liveries;
}

}  // namespace tlx
