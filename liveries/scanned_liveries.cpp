// The scanned livery list: registration data, package priority, sort, and LiveriesScanned.xml.
#include "liveries/scanned_liveries.h"

#include <fmt/format.h>

#include <filesystem>
#include <iterator>
#include <pugixml.hpp>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/user_error.h"
#include "core/version.h"
#include "core/xml_meta.h"
#include "liveries/livery_data.h"
#include "liveries/scan_results.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"
#include "refdata/aircraft_database.h"
#include "refdata/registrations.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Brings the scanned livery list to its final form and carries it to and from its XML file.
// Everything here works on the shared scannedLiveries list in place and without a lock. After a
// scan, registration data is applied first, since it can rewrite the airline and model that the
// package priority groups by; sorting and dropping neighbour duplicates come last, and the result
// is then written. Reading takes the other way in: it refills the list from the file and sorts it,
// without applying registrations or package priority again.
constexpr size_t prefixKeyMaxLength = 5;

std::string_view lf_flagText(bool flag) { return flag ? "true" : "false"; }

// Must run before the field is assigned, because the old value is passed as a view of the livery's
// own string. Titles are padded to 80 columns; longer ones are not cut.
void lf_recordChange(const LiveryData& livery, std::string_view field, std::string_view from,
                     std::string_view to) {
  registrationConversionLines.push_back(
      fmt::format("{:80} {} {} {} => {}", livery.title, livery.atcId, field, from, to));
}

// The cargo flag is taken over in both directions, so a row with a false flag also turns a cargo
// livery into a passenger one. Texts are taken over only when they are filled and differ, which
// keeps unchanged liveries out of the report.
void lf_applyRegistration(const RegistrationInfo& info, LiveryData* livery) {
  if (livery->cargo != info.cargo) {
    lf_recordChange(*livery, "cargo", lf_flagText(livery->cargo), lf_flagText(info.cargo));
    livery->cargo = info.cargo;
  }
  // Operator "BBB" with airline "AAA" gives "BBB"; an empty operator gives "AAA"; with both empty
  // the livery keeps its airline.
  const std::string& airline = info.operatorCode.empty() ? info.airline : info.operatorCode;
  if (!airline.empty() && livery->airline != airline) {
    lf_recordChange(*livery, "airl", livery->airline, airline);
    livery->airline = airline;
  }
  if (!info.type.empty() && livery->model != info.type) {
    lf_recordChange(*livery, "model", livery->model, info.type);
    livery->model = info.type;
  }
}

// Airline and model as one key; the length prefix keeps ("AB", "C") apart from ("A", "BC").
std::string lf_airlineModelKey(const LiveryData& livery) {
  // Airline "AB" with model "C" gives "2:ABC", while "A" with "BC" gives "1:ABC".
  std::string key = std::to_string(livery.airline.size());
  key.reserve(key.size() + 1 + livery.airline.size() + livery.model.size());
  key += ':';
  key += livery.airline;
  key += livery.model;
  return key;
}

[[noreturn]] void lf_throwMissingAttribute(const char* attribute, const pugi::xml_node& node) {
  throw UserErrorException(999,
                           fmt::format("Missing required attribute '{}' in <{}>", attribute, node.name()));
}

// Only the presence of the three required attributes is tested, so an empty value passes. A
// missing atcid reads as empty and a missing cargo as false, matching what the writer leaves out.
LiveryData lf_readLivery(const pugi::xml_node& node) {
  for (const char* required : {"airl", "type", "title"})
    if (!node.attribute(required)) lf_throwMissingAttribute(required, node);
  LiveryData livery;
  livery.airline = node.attribute("airl").as_string();
  livery.model = node.attribute("type").as_string();
  livery.title = node.attribute("title").as_string();
  livery.atcId = node.attribute("atcid").as_string();
  livery.cargo = node.attribute("cargo").as_bool(false);
  return livery;
}

}  // namespace

// The length test comes first, so a text of six characters is refused without a lookup even when
// it is a key of the registrations.
bool gf_isRegistrationPrefixKey(std::string_view text) {
  if (text.empty() || text.size() > prefixKeyMaxLength) return false;
  const auto& registrations = gf_dbase().registrations;
  return registrations.find(std::string(text)) != registrations.end();
}

void applyRegistrationDataToLiveries() {
  for (LiveryData& livery : scannedLiveries) {
    if (livery.atcId.empty()) continue;
    if (gf_isRegistrationPrefixKey(livery.atcId)) {
      // A fleet prefix would rewrite the livery from the fleet's entry and later bind the
      // title to every aircraft of that fleet.
      lf_recordChange(livery, "atcid", livery.atcId, "");
      // Cleared only after the record is made, which still prints the old atcId.
      livery.atcId.clear();
      continue;
    }
    const auto info = gf_findRegistration(livery.atcId);
    if (!info) continue;
    // A row without airline, operator or type tells nothing, its cargo flag included.
    if (info->airline.empty() && info->operatorCode.empty() && info->type.empty()) continue;
    lf_applyRegistration(*info, &livery);
  }
}

// Works in three passes: one key per livery, the smallest packageIndex per key, then the removal.
// If one airline and model occurs in packages 2, 0, 0 and 1, both liveries of package 0 stay and
// the other two go.
void gf_keepFirstPackageLiveries() {
  std::vector<std::string> keys;
  keys.reserve(scannedLiveries.size());  // in full: the map's views of the keys never move
  // The map's keys are views into the strings of keys, so that vector has to outlive the map and
  // stay unchanged while it is used.
  std::unordered_map<std::string_view, int32_t> firstPackage;
  firstPackage.reserve(scannedLiveries.size());
  for (const LiveryData& livery : scannedLiveries) keys.push_back(lf_airlineModelKey(livery));
  // Keys are matched to liveries by position alone; the list must keep its order between the
  // passes.
  auto key = keys.begin();
  for (const LiveryData& livery : scannedLiveries) {
    // try_emplace leaves an existing entry as it is, so a later livery can only lower the stored
    // index. The list therefore need not be in package order.
    const auto [entry, added] = firstPackage.try_emplace(*key++, livery.packageIndex);
    if (!added && livery.packageIndex < entry->second) entry->second = livery.packageIndex;
  }
  key = keys.begin();
  // The key advances for erased liveries too, since keys still holds theirs. The lookup cannot
  // fail: the pass before entered every key.
  for (auto livery = scannedLiveries.begin(); livery != scannedLiveries.end(); ++key)
    livery = livery->packageIndex > firstPackage.at(*key) ? scannedLiveries.erase(livery) : std::next(livery);
}

// unique compares neighbours only and keeps the first of each run, so it depends on the sort
// having brought equal liveries together.
void gf_sortScannedLiveries() {
  scannedLiveries.sort(liveryDataLess);  // std::list::sort is stable
  scannedLiveries.unique(liveryEquals);
}

void gf_finishScannedLiveries(const FinalFormOptions& options) {
  // If this step gives a livery of package 3 the same airline and model as one of package 1, the
  // priority step then drops it; in the reverse order both would stay.
  applyRegistrationDataToLiveries();
  if (options.prioritizePackages) gf_keepFirstPackageLiveries();
  gf_sortScannedLiveries();
}

bool writeLiveriesScannedXml() {
  // Nothing to write counts as success, and a file from an earlier run stays in place.
  if (scannedLiveries.empty()) return true;
  pugi::xml_document document;
  MetaInfo meta;
  meta.version = programVersion.toString();
  meta.setSimType(metaSimType.load());
  gf_writeMetaHeader(&document, meta);
  // The root element is looked up here, not created, so the header has to be written first.
  // pugixml ignores appends to a null node without any error.
  pugi::xml_node liveries = document.child("root").append_child("liveries");
  for (const LiveryData& livery : scannedLiveries) {
    pugi::xml_node node = liveries.append_child("liv");
    node.append_attribute("airl").set_value(livery.airline.c_str());
    node.append_attribute("type").set_value(livery.model.c_str());
    if (livery.cargo) node.append_attribute("cargo").set_value("true");
    node.append_attribute("title").set_value(livery.title.c_str());
    if (!livery.atcId.empty()) node.append_attribute("atcid").set_value(livery.atcId.c_str());
  }

  const fs::path& path = liveriesScannedPath;
  const bool written = gf_replaceFile(path, [&document](const fs::path& temporary) {
    return gf_saveXmlWithDeclaration(&document, temporary);
  });
  if (!written) {
    gf_logError("{} could not be written", gf_pathToUtf8(path));
    return false;
  }
  gf_logLine("{} liveries in {}", scannedLiveries.size(), gf_pathToUtf8(path));
  return true;
}

void readScannedLiveriesXml() {
  // Emptied before loading, so after a failed load the list is empty instead of holding the
  // earlier liveries.
  scannedLiveries.clear();
  const std::string pathText = gf_pathToUtf8(liveriesScannedPath);
  pugi::xml_document document;
  if (!document.load_file(liveriesScannedPath.c_str(), pugi::parse_default, pugi::encoding_auto))
    throw UserErrorException(51, fmt::format("File {} not found", pathText));
  gf_readMetaHeader(document, false);

  // A document without a root element skips this block and ends in error 533 below, not in 52.
  if (const pugi::xml_node root = document.child("root")) {
    const pugi::xml_node liveries = root.child("liveries");
    if (!liveries)
      throw UserErrorException(52, fmt::format("{} does not contain a <liveries> section", pathText));
    // Every element is a livery, whatever its name; text between them is not.
    for (const pugi::xml_node node : liveries.children())
      if (node.type() == pugi::node_element) scannedLiveries.push_back(lf_readLivery(node));
  }
  if (scannedLiveries.empty()) throw UserErrorException(533, pathText + " does not contain liveries");
  // Sorted again because the order in the file is not relied on. Equal neighbours are not dropped
  // here, unlike after a scan.
  if (scannedLiveries.size() > 1) scannedLiveries.sort(liveryDataLess);
  gf_logLine("{} liveries read from {}", scannedLiveries.size(), pathText);
}

}  // namespace tlx
