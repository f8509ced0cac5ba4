// Reading and writing learned airport files.
#include "airports/learned_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "airports/airport_file.h"
#include "airports/archive_path.h"
#include "airports/stand_list.h"
#include "airports/stand_reader.h"
#include "airports/visit_settings.h"
#include "core/clock_text.h"
#include "core/display_state.h"
#include "core/geodesy.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/status_line.h"
#include "core/version.h"
#include "core/xml_meta.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

// Files written before this version keep their stand changes but lose their usage records.
const VersionData firstVersionWithUsableRecords{11, 10, 0};

// Characters that no folder name may hold on the simulator's platform.
bool lf_isForbiddenInName(char c) {
  // Plain char may be signed, which would make the bytes of UTF-8 letters negative and so less
  // than 0x20. As unsigned values they pass and stay in the name.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F || std::string_view(":*?\"<>|#").find(c) != std::string_view::npos;
}

// Returns a pointer into the stand list itself, not to a copy, and nullptr when no stand has the
// id.
Stand* lf_findStand(std::string_view id) {
  for (Stand& stand : gf_standList()) {
    if (stand.id == id) return &stand;
  }
  return nullptr;
}

// A stand placed by hand: added when its id is new and its position and radius are set.
void lf_addManualStand(const pugi::xml_node& parkpos, const std::string& id, const std::string& fileName) {
  // The stand already in the list wins; the one from the file is dropped with an error line.
  if (lf_findStand(id) != nullptr) {
    gf_logError("manually created standid {} already exists in {}", id, fileName);
    return;
  }
  const double latitude = parkpos.attribute("latitude").as_double(0.0);
  const double longitude = parkpos.attribute("longitude").as_double(0.0);
  const double radius = parkpos.attribute("radius").as_double(0.0);
  // A missing attribute reads as 0. The position counts as unset only when both coordinates are
  // within 0.0001 of zero, so a stand on the equator at longitude 10 is accepted.
  if (id.empty() || (std::abs(latitude) <= 0.0001 && std::abs(longitude) <= 0.0001) || radius == 0.0) {
    gf_logError("manually created standid {} misses correct attributes in {}", id, fileName);
    return;
  }
  // Relies on readParkpos having put the new stand at the end of the list when it returns true.
  if (readParkpos(parkpos, id, 0, fileName)) gf_standList().back().manual = true;
}

// The stand changes and stands placed by hand of an ordinary learned file.
void lf_mergeStands(const pugi::xml_node& document, bool oldVersion, const std::string& fileName) {
  const pugi::xml_node parkpositions = gf_childUnderRoot(document, "parkpositions");
  for (const pugi::xml_node parkpos : parkpositions.children("parkpos")) {
    const std::string id = gf_getAttributeString(parkpos, "id");
    if (parkpos.attribute("manual").as_bool(false)) {
      lf_addManualStand(parkpos, id, fileName);
      continue;
    }
    bool applied = false;
    for (Stand& stand : gf_standList()) {
      // Returns true as soon as the id matches, so if two stands share an id only the first gets
      // the changes.
      if (readLearnedParkpos(parkpos, id, oldVersion, &stand, fileName)) {
        applied = true;
        break;
      }
    }
    // An ordinary entry only changes a stand that is already loaded; without a match it is logged,
    // not added.
    if (!applied) gf_logLine("learned stand {} in {} not found?", id, fileName);
  }
}

}  // namespace

std::string gf_publisherFolderName(std::string_view publisher) {
  std::string name(publisher);
  for (char& c : name) {
    if (c == '/' || c == '\\') {
      c = ' ';
    } else if (lf_isForbiddenInName(c)) {
      c = '_';
    }
  }
  // Trimming has to follow the replacement, because a slash at either end has just become a blank.
  // "A/B: C." passes through "A B_ C." and ends as "A B_ C", while ".." ends empty.
  name = trimSpaces(name);
  // A name may not end in a dot; "." and ".." are no names at all.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  return name;
}

std::filesystem::path learnedAirportPath(std::string_view code, std::string_view publisher) {
  // An empty path tells the caller that the code cannot name a file; saveLearnedAirportFile tests
  // for it before it creates folders.
  if (!gf_isPlainPathPart(code)) return {};
  const std::filesystem::path file = xmlFileName(code);
  if (publisher == "stock") return learnedStockFolder / file;
  if (publisher == "simaddon") return learnedSimaddonFolder / file;
  const std::string folder = gf_publisherFolderName(publisher);
  // A publisher whose name comes out empty has no folder of its own, and its file lies directly in
  // the third-party folder.
  return folder.empty() ? learnedThirdpartyFolder / file : learnedThirdpartyFolder / folder / file;
}

// The result says whether the id matched, not whether anything changed: a matching entry with a
// bad radius or no new records still returns true.
bool readLearnedParkpos(const pugi::xml_node& parkpos, std::string_view id, bool oldVersion, Stand* stand,
                        std::string_view fileName) {
  if (stand->id != id) return false;
  if (parkpos.attribute("radius_change").as_bool(false)) {
    const double metres = parkpos.attribute("radius").as_double(0.0);
    // Refuses NaN, infinity and negative values, and then leaves the stand's radius and its
    // changed mark as they were. Zero is accepted here, unlike for a stand placed by hand.
    if (std::isfinite(metres) && metres >= 0.0) {
      stand->radius = metres / kMetresPerNm;
      stand->radiusChanged = true;
    } else {
      gf_logError("learned stand {} in {}: invalid radius {}", id, fileName, metres);
    }
  }
  if (parkpos.attribute("cargo_change").as_bool(false)) {
    stand->cargo = parkpos.attribute("cargo").as_bool(false);
    stand->cargoChanged = true;
  }
  // The radius and cargo changes above are kept for an old file; only its usage records are passed
  // over.
  if (oldVersion) return true;

  // New records continue from the last option's number: after 4 come 5 and 6. Skipped records use
  // up no number.
  int32_t number = stand->options.empty() ? 1 : stand->options.back().number + 1;
  for (const pugi::xml_node opt : parkpos.children("opt")) {
    const HalfHourSet hours = gf_hours2bitset(gf_getAttributeString(opt, "hh"));
    if (hours.none()) {
      gf_logError("empty bit set");
      continue;
    }
    const int32_t day = opt.attribute("day").as_int(0);
    // A missing day reads as 0 and is refused here.
    if (day < 1 || day > 7) {
      gf_logError("learned stand {} in {}: day {} is not 1 to 7, usage record skipped", id, fileName, day);
      continue;
    }
    StandOption option = readOptRecord(opt, hours, number, day, 0);
    // The comparison includes records added earlier in this loop, so a repeat within the file is
    // dropped as well.
    const bool known =
        std::any_of(stand->options.begin(), stand->options.end(),
                    [&option](const StandOption& existing) { return sameOption(existing, option); });
    if (known) continue;
    stand->options.push_back(std::move(option));
    ++number;
  }
  return true;
}

void lf_readLearned(const std::filesystem::path& path, const ParkAirportInfo& info) {
  const std::string fileName = gf_pathToUtf8(path);
  // A standard exception ends the reading with a log line and does not reach the caller; changes
  // already made to the stands or settings stay.
  try {
    pugi::xml_document document;
    const pugi::xml_parse_result loaded = document.load_file(path.c_str());
    if (!loaded) {
      gf_save1GenerationOf(path);
      gf_logError("{} found, but could not be loaded, saved as *.0.xml: {}", fileName, loaded.description());
      return;
    }
    gf_logAndFlush("Read from learned airport file: '{}'", fileName);
    const MetaInfo meta = gf_readMetaHeader(document, true);
    // Returns before any setting, stand or the handmade mark is touched.
    if (!meta.ok) return;
    const bool oldVersion = firstVersionWithUsableRecords.newerThan(VersionData(meta.version));
    if (oldVersion) {
      gf_logLine(
          "\nThis learned file was created with and older ORVA version than 11.10.0,\nAll flights will be "
          "cleared, except for a handmade file\n");
    }
    const std::string airportName = gf_findStringParameter(document, "airport_name").value_or("");
    // Differing names only raise a warning; the file is still applied.
    if (airportName != info.airportName) {
      gf_setStatusText(fmt::format("Warning: learned file airport name: '{}' differs from archived file "
                                   "airport name: '{}'",
                                   airportName, info.airportName),
                       true);
    }
    gf_applyLearnedSettings(document);

    // The presence of the parameter decides, and its value is only logged. A handmade file
    // replaces the loaded stands instead of changing them, and its version plays no part in how
    // they are read.
    if (const auto handmade = gf_findStringParameter(document, "handmade")) {
      parkFileHandmade = true;
      gf_clearStands();
      readParkpositions(document, fileName);
      gf_logLine("{:24}: {}", "handmade", *handmade);
      return;
    }
    // saveLearnedAirportFile reads this mark to choose what it writes, so the value from an
    // earlier handmade file must not remain.
    parkFileHandmade = false;
    // Works on the stands already in the list, so the airport's stand file has to be loaded
    // before.
    lf_mergeStands(document, oldVersion, fileName);
  } catch (const std::exception& e) {
    gf_logLine("{}: {}", "lf_readLearned", e.what());
  }
}

void saveLearnedAirportFile() {
  const ParkAirportInfo& info = gf_parkAirportInfo();
  AirportFile file;
  file.code = gf_visitedAirportCode();
  file.airportName = info.airportName;
  file.altitude = info.altitude;
  file.publisher = info.publisher;
  file.handmade = parkFileHandmade;
  file.visitSettings = gf_visitSettingsInForce();
  // The loop refers to the list's own stands, so records erased below leave the list too, not just
  // the copy that is saved.
  for (Stand& stand : gf_standList()) {
    if (!file.handmade) {
      // The stand file keeps its own records; the learned file holds only what was learned.
      std::erase_if(stand.options, [](const StandOption& option) { return option.source == 1; });
      // A stand without learned records or changes is left out, unless it was placed by hand: then
      // this file has to keep it.
      if (!stand.manual && stand.options.empty() && !stand.radiusChanged && !stand.cargoChanged) continue;
    }
    file.stands.push_back(stand);
  }
  if (file.handmade) {
    const QualityFactor factor = computeQualityFactor();
    file.qfReal = factor.real;
    file.qfSoft = factor.soft;
  }

  const std::filesystem::path path = learnedAirportPath(file.code, file.publisher);
  bool saved = false;
  if (!path.empty()) {
    std::filesystem::create_directories(path.parent_path());
    saved = saveAirportFile(file, path, AirportFileMode::Learned, metaSimType);
  }
  // Without a usable path the log line names the airport code instead.
  const std::string pathText = path.empty() ? file.code : gf_pathToUtf8(path);
  if (saved) {
    const int32_t updates = standHistoryUpdates;
    gf_logLine("{}{} '{}' saved with {} update{}", gf_nowClockText(), file.handmade ? " handmade" : "",
               pathText, updates, gf_pluralSuffix(updates));
  } else {
    gf_logLine("{} saving '{}' did not succeed", gf_nowClockText(), pathText);
  }
  // Comes after the log line, which still needs the count, and runs after a failed save too.
  gf_setStandHistoryUpdates(0);
}

}  // namespace tlx
