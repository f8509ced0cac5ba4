// Reading dbase.enc into the aircraft database tables.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>

#include "core/log.h"
#include "core/string_utils.h"
#include "core/user_error.h"
#include "core/xml_meta.h"
#include "platform/system/utf.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "refdata/data_file.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Written only by the last step of gf_readDbase and handed out by reference through gf_dbase. A
// further successful read would replace the contents under anyone who still holds an iterator,
// pointer or view into them, which is why readers rely on a single read at start-up.
AircraftDatabase currentDbase;

constexpr double metresToNm = 0.0005399568034557236;  // 1/1852

// Full wing spans (m) of a typical aircraft of each category, for a category without any
// valid wingspans entry: a half span of 0 or NaN would switch off every distance check.
constexpr std::array<double, aircraftCategoryCount> fallbackSpanMetres = {11.0, 18.0, 32.0, 60.0, 10.0, 12.0};

// Merges the comma-separated attribute of every matching element into one set, so repeated codes
// collapse. A missing section has no children and ends in the same error as an empty one. *set is
// assigned only after the check and stays unchanged when this throws.
void readCodeSetSection(const pugi::xml_document& document, const char* section, TextSet* set,
                        const char* element, const char* attribute) {
  TextSet items;
  for (const pugi::xml_node node : gf_childUnderRoot(document, section).children(element))
    for (auto& item : gf_splitByComma(node.attribute(attribute).value())) items.insert(std::move(item));
  if (items.empty())
    throw UserErrorException(
        61, fmt::format("In XML file section [{}], element [{}], attribute [{}] is empty.", section, element,
                        attribute));
  *set = std::move(items);
}

void readTypeSetSection(const pugi::xml_document& document, const char* section, TextSet* set,
                        const char* element) {
  readCodeSetSection(document, section, set, element, "types");
}

void readAirlineSetSection(const pugi::xml_document& document, const char* section, TextSet* set) {
  readCodeSetSection(document, section, set, "ICAO", "codes");
}

// Unlike the code sets, a missing or empty section is accepted here and leaves the list empty.
// Entries keep the order of the file, and repeated publishers are not merged.
void readThirdPartySection(const pugi::xml_document& document, const char* section,
                           std::vector<ThirdPartyAirports>* list, const char* element) {
  for (const pugi::xml_node node : gf_childUnderRoot(document, section).children(element))
    list->push_back({node.attribute("pub").value(), gf_splitByComma(node.attribute("arpts").value())});
}

// The groups stay in file order; only the types inside each group are sorted. Repeated types in a
// group are kept.
void lf_readSimilarTypes(const pugi::xml_document& document, AircraftDatabase* dbase) {
  dbase->similarTypeGroups.reserve(64);
  for (const pugi::xml_node node : gf_childUnderRoot(document, "similar_types").children("similar")) {
    auto group = gf_splitByComma(node.attribute("types").value());
    std::sort(group.begin(), group.end());
    group.shrink_to_fit();
    dbase->similarTypeGroups.push_back(std::move(group));
  }
}

void lf_readPublishers(const pugi::xml_document& document, AircraftDatabase* dbase) {
  std::vector<std::string> texts;
  for (const pugi::xml_node node : gf_childUnderRoot(document, "publishers").children("pub"))
    texts.emplace_back(node.attribute("names").value());
  // Sorting and removing duplicates work on the raw attribute text, so only identical lists
  // collapse: "A,B" and "B,A" both stay. The names inside a list must not be sorted, because the
  // first one is the canonical name. The order of the groups matters too, as gf_publisherOf
  // answers with the first group that matches.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  dbase->publisherGroups.reserve(std::max<size_t>(640, texts.size()));
  for (const auto& text : texts) {
    auto group = gf_splitByComma(text);
    // An empty name (a stray comma) would be found in every package name.
    std::erase(group, std::string{});
    group.shrink_to_fit();
    // A list without any usable name still adds an empty group. It counts in publisherCount, but
    // gf_publisherOf has no name to try in it and so never calls front() on it.
    dbase->publisherGroups.push_back(std::move(group));
  }
  gf_logLine("{} publishers read", dbase->publisherGroups.size());
}

// A full span in metres: a finite number above 0, the whole text.
std::optional<double> lf_parseSpanMetres(std::string_view text) {
  const auto value = gf_parseFiniteDouble(text);
  if (!value || *value <= 0.0) return std::nullopt;
  return value;
}

// Works in two passes: first the half span of each listed type, then an average per category from
// those entries. It needs aircraftTypes and the category sets to be filled already, for the
// validity check and for the grouping.
void lf_readWingspans(const pugi::xml_document& document, AircraftDatabase* dbase) {
  for (const pugi::xml_node node : gf_childUnderRoot(document, "wingspans").children("wingspan")) {
    const std::string type = node.attribute("type").value();
    if (type.empty() || !dbase->aircraftTypes.contains(type)) {
      gf_logError("wingspan model {} is not valid, skipped", type);
      continue;
    }
    const char* metres = node.attribute("meters").value();
    const auto span = lf_parseSpanMetres(metres);
    if (!span) {
      gf_logError("wingspan '{}' of model {} is not a positive number, skipped", metres, type);
      continue;
    }
    // The file gives full spans in metres: 36 becomes 18 m, about 0.00972 nm.
    const double halfSpan = *span * 0.5 * metresToNm;
    // The first valid entry of a type wins. A repeated type is ignored here without a log line,
    // though its span still takes part in the maximum below.
    dbase->halfWingspans.try_emplace(type, halfSpan);
    dbase->maxHalfWingspan = std::max(dbase->maxHalfWingspan, halfSpan);
  }

  std::array<double, aircraftCategoryCount> sums{};
  std::array<int, aircraftCategoryCount> counts{};
  for (const auto& [type, halfSpan] : dbase->halfWingspans) {
    // The overload that takes the database is needed here. The short one asks gf_dbase(), which
    // still holds the tables from before this read, empty at start-up, and would sort every type
    // into Light.
    const auto category = static_cast<size_t>(gf_aircraftCategory(*dbase, type));
    sums[category] += halfSpan;
    ++counts[category];
  }
  for (size_t category = 0; category < aircraftCategoryCount; ++category) {
    // Also keeps the division away from a zero count. Each type counts once in the average: half
    // spans of 0.01 and 0.02 nm give 0.015.
    if (counts[category] > 0) {
      dbase->categoryHalfWingspans[category] = sums[category] / counts[category];
      continue;
    }
    const double metres = fallbackSpanMetres[category];
    gf_logError("no valid wingspan for category {}, {} m used",
                gf_aircraftCategoryName(static_cast<AircraftCategory>(category)), metres);
    // The fallback is a full span as well, so it is halved like the entries of the file: 11 m for
    // Light gives about 0.00297 nm.
    dbase->categoryHalfWingspans[category] = metres * 0.5 * metresToNm;
  }
  // The half span of an aircraft of unknown type must not be 0 either.
  if (dbase->halfWingspans.empty())
    dbase->maxHalfWingspan =
        *std::max_element(dbase->categoryHalfWingspans.begin(), dbase->categoryHalfWingspans.end());
}

// Needs aircraftTypes to be filled, since the corrected type must be a known one; the wrong type
// is not checked against that set. The last condition does the insertion itself, so a good row has
// no branch of its own, and the first fix for a wrong type is kept.
void lf_readFixes(const pugi::xml_document& document, AircraftDatabase* dbase) {
  for (const pugi::xml_node node : gf_childUnderRoot(document, "fixes").children("fx")) {
    const std::string wrong = node.attribute("wro").value();
    const std::string correct = node.attribute("cor").value();
    if (correct.empty() || !dbase->aircraftTypes.contains(correct)) {
      gf_logError("wrong fix {} -> {}, the latter is not valid", wrong, correct);
    } else if (wrong.empty()) {
      // It would turn every empty type of the livery scan into the correct one.
      gf_logError("wrong fix {} -> {}, the former is empty", wrong, correct);
    } else if (!dbase->typeFixes.try_emplace(wrong, correct).second) {
      gf_logError("wrong part of fix: '{}', already exists, skipped", wrong);
    }
  }
}

void lf_readRegistrations(const pugi::xml_document& document, AircraftDatabase* dbase) {
  const auto rows = gf_childUnderRoot(document, "dbase").children("db");
  // Walks the rows once just to count them, so that the table gets its size up front and need not
  // rehash while it fills.
  dbase->registrations.reserve(static_cast<size_t>(std::distance(rows.begin(), rows.end())));
  for (const pugi::xml_node node : rows) {
    const std::string registration = node.attribute("reg").value();
    // Built before the key is checked because the message for an empty key quotes the airline and
    // type. try_emplace leaves it unmoved when the key already exists.
    RegistrationInfo info{node.attribute("airl").value(), node.attribute("type").value(),
                          node.attribute("opr").value(), node.attribute("cargo").as_bool(false)};
    if (registration.empty()) {
      // The empty key would be found in every text by the prefix lookup.
      gf_logError("regcode is empty (airl {}, type {}), skipped", info.airline, info.type);
    } else if (!dbase->registrations.try_emplace(registration, std::move(info)).second) {
      gf_logError("regcode {} already exists", registration);
    } else if (registration.size() <= 5) {
      // Reached only after a successful insertion, so a repeated registration cannot enter the
      // list twice. The hyphen counts towards the length: "AB-CD" has five characters and goes in,
      // "AB-CDE" does not.
      dbase->shortRegistrationKeys.push_back(registration);
    }
  }
  // A fixed order, not the hash table's: the longest (most specific) key first, then bytes.
  std::sort(dbase->shortRegistrationKeys.begin(), dbase->shortRegistrationKeys.end(),
            [](const std::string& a, const std::string& b) {
              // The keys are unique, so this order is total and the result does not depend on the
              // sort being stable: "ABC" comes before "AB", and "AB" before "AC".
              return a.size() != b.size() ? a.size() > b.size() : a < b;
            });
}

// Fills a fresh object, so an exception from any section discards the partial result. The type
// sets must come before lf_readWingspans and lf_readFixes, which look types up in them. The
// sections read through readCodeSetSection are required; the others may be empty.
AircraftDatabase lf_readSections(const pugi::xml_document& document) {
  AircraftDatabase dbase;
  readTypeSetSection(document, "aircrafts", &dbase.aircraftTypes, "aircraft");
  readTypeSetSection(document, "high_performance", &dbase.highPerfTypeSet, "hpf");
  readTypeSetSection(document, "heavy", &dbase.heavyTypeSet, "hvy");
  readTypeSetSection(document, "large", &dbase.largeTypeSet, "lar");
  readTypeSetSection(document, "buzjet", &dbase.buzjetTypeSet, "bzj");
  readTypeSetSection(document, "rotorcraft", &dbase.rotorcraftTypeSet, "rot");
  readTypeSetSection(document, "cargo_types", &dbase.cargoTypeSet, "cargo_type");
  lf_readSimilarTypes(document, &dbase);
  readAirlineSetSection(document, "ICAO_airlines", &dbase.icaoAirlines);
  readAirlineSetSection(document, "cargo_operators", &dbase.cargoOperators);
  lf_readPublishers(document, &dbase);
  lf_readWingspans(document, &dbase);
  lf_readFixes(document, &dbase);
  readCodeSetSection(document, "simaddons20", &dbase.simAddonAirports20, "simaddon20", "arpts");
  dbase.thirdPartyAirports20.reserve(600);
  dbase.thirdPartyAirports24.reserve(300);
  readThirdPartySection(document, "thirdparties20", &dbase.thirdPartyAirports20, "thirdpartie20");
  readThirdPartySection(document, "thirdparties24", &dbase.thirdPartyAirports24, "thirdpartie24");
  lf_readRegistrations(document, &dbase);
  return dbase;
}

}  // namespace

const AircraftDatabase& gf_dbase() { return currentDbase; }

bool gf_readDbase(const fs::path& encipheredPath) {
  const std::string shownPath = gf_pathToUtf8(encipheredPath);
  if (!fs::exists(encipheredPath)) throw std::runtime_error(fmt::format("{} not available", shownPath));
  // Deciphered in memory: the plain text never reaches the disk.
  std::optional<std::string> text = gf_streamDecryptToText(encipheredPath);
  if (!text) throw std::runtime_error(fmt::format("{} stream decrypt failed", shownPath));
  pugi::xml_document document;
  // Parsing in place changes the buffer, and the document keeps pointing into it. The text is
  // therefore declared before the document, so that it is destroyed after it. The sections copy
  // what they keep into strings of their own.
  const pugi::xml_parse_result parsed = document.load_buffer_inplace(text->data(), text->size());
  if (!parsed) {
    gf_logError("'{}' not read because of {}", shownPath, parsed.description());
    // Only a parse error is reported by the return value; the other failures leave by exception.
    return false;
  }
  // The assignment happens only once every section has been read, which is what keeps the old
  // tables intact when a section throws.
  currentDbase = lf_readSections(document);
  gf_logAndFlush("{} dbase records read", currentDbase.registrations.size());
  return true;
}

}  // namespace tlx
