// Per-category livery summaries, installed type lists and the process's category switch-offs.
#include "liveries/category_liveries.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

#include "core/log.h"
#include "core/number_text.h"
#include "core/settings_table.h"
#include "liveries/livery_indexes.h"
#include "refdata/aircraft_types.h"

namespace tlx {
namespace {

// Counts the liveries of an aircraft category in the passenger and cargo maps, logs the result and
// remembers in switchedOff which switchable categories came out empty. logCategoryLiveries counts,
// sets the flag and passes the types it found to storeCategoryTypeList, which logGenericLiveries
// uses for logging alone. gf_categoryEnabled later combines the flag with the current setting.
// Only gf_clearCategorySwitchOffs takes a flag back, so it has to run before the categories are
// counted anew.
constexpr size_t typesPerLine = 20;

// The categories that a missing livery switches off, with their setting and its text.
struct SwitchableCategory {
  AircraftCategory category;
  const char* settingKey;
  // Selects the field in the CategorySwitches that the caller passes in, while parameter below
  // leads to the current setting that gf_categoryEnabled reads.
  bool CategorySwitches::*setting;
  const char* installedText;
  const BoolCheckBoxParameter* parameter;
};

constexpr std::array<SwitchableCategory, 3> switchableCategories = {{
    {AircraftCategory::Light, "LIGHT_AIRCRAFT", &CategorySwitches::lightAircraft, "light aircraft",
     &LIGHT_AIRCRAFT},
    {AircraftCategory::Rotorcraft, "HELICOPTERS", &CategorySwitches::helicopters, "Helicopters",
     &HELICOPTERS},
    {AircraftCategory::HighPerf, "HIGH_PERF_AIRCRAFT", &CategorySwitches::highPerfAircraft,
     "High Perf aircraft", &HIGH_PERF_AIRCRAFT},
}};

// Indexed by the enum's value, so each category must stay below aircraftCategoryCount.
std::array<std::atomic<bool>, aircraftCategoryCount> switchedOff{};

const SwitchableCategory* lf_switchable(AircraftCategory category) {
  for (const SwitchableCategory& entry : switchableCategories)
    if (entry.category == category) return &entry;
  // Null tells the callers that the category has no setting and cannot be switched off.
  return nullptr;
}

// The number of titles of the category's types in the map; their types go to *types.
size_t lf_countTitles(const TextMap<CandidateTitles>& byType, AircraftCategory category,
                      std::vector<std::string>* types) {
  size_t count = 0;
  for (const auto& [type, titles] : byType) {
    if (gf_aircraftCategory(type) != category) continue;
    count += titles.size();
    // A type with both passenger and cargo titles is added once per map, so the shared list can
    // hold it twice until the caller removes duplicates.
    types->push_back(type);
  }
  return count;
}

}  // namespace

CategoryCheckBox logCategoryLiveries(AircraftCategory category, const CategorySwitches& switches) {
  std::vector<std::string> types;
  const size_t pax = lf_countTitles(liveryIndexes.paxByType, category, &types);
  const size_t cargo = lf_countTitles(liveryIndexes.cargoByType, category, &types);
  const SwitchableCategory* switchable = lf_switchable(category);

  if (pax == 0 && cargo == 0) {
    gf_logLine("Category {}: No livery found", gf_aircraftCategoryName(category));
    if (switchable == nullptr) return CategoryCheckBox::Unchanged;
    // For this process only: the user's saved setting stays as it is.
    switchedOff[static_cast<size_t>(category)].store(true);
    // The setting decides only about the message. The flag is already set, so turning the setting
    // on later does not bring the category back.
    if (switches.*(switchable->setting))
      gf_logLine("{} temporarily switched off because you do not have {} installed", switchable->settingKey,
                 switchable->installedText);
    return CategoryCheckBox::Disable;
  }

  const std::string cargoText =
      cargo > 0 ? fmt::format(" and {} cargo liverie{}", cargo, gf_pluralSuffix(cargo)) : std::string();
  gf_logLine("Category {}: {} pax liverie{}{}", gf_aircraftCategoryName(category), pax, gf_pluralSuffix(pax),
             cargoText);
  // std::unique drops only equal neighbours, so the list must be sorted first.
  std::sort(types.begin(), types.end());
  types.erase(std::unique(types.begin(), types.end()), types.end());
  storeCategoryTypeList(category == AircraftCategory::Light, category == AircraftCategory::Buzjets,
                        category == AircraftCategory::Rotorcraft, types);
  return switchable != nullptr ? CategoryCheckBox::Enable : CategoryCheckBox::Unchanged;
}

void storeCategoryTypeList(bool toLight, bool toBuzjet, bool toRotorcraft,
                           const std::vector<std::string>& types) {
  std::vector<std::string>* target = toLight        ? &liveryIndexes.lightTypes
                                     : toBuzjet     ? &liveryIndexes.buzjetTypes
                                     : toRotorcraft ? &liveryIndexes.rotorcraftTypes
                                                    : nullptr;
  // Appends without looking for types already there: a second run for the same category would list
  // them twice unless the indexes were cleared in between.
  if (target != nullptr) target->insert(target->end(), types.begin(), types.end());

  std::string line = "  ";
  for (size_t i = 0; i < types.size(); ++i) {
    line += types[i];
    // With 45 types the lines hold 20, 20 and 5. With 40, both conditions meet at the last type,
    // so it is logged once and no blank line follows. An empty list logs nothing.
    if ((i + 1) % typesPerLine == 0 || i + 1 == types.size()) {
      gf_logLine(line);
      line = "  ";
    } else {
      line += ',';
    }
  }
}

void logGenericLiveries() {
  std::optional<std::vector<std::string>> types = typesOfGenericAirline();
  if (!types) {
    gf_logLine("No generic liveries");
    return;
  }
  std::sort(types->begin(), types->end());
  types->erase(std::unique(types->begin(), types->end()), types->end());
  gf_logLine("{} model{} have a generic livery", types->size(), gf_pluralSuffix(types->size()));
  // With all three flags false the types are logged but enter no index list.
  storeCategoryTypeList(false, false, false, *types);
}

bool gf_categorySwitchedOff(AircraftCategory category) {
  // at() throws std::out_of_range for a value outside the array instead of reading past it.
  return switchedOff.at(static_cast<size_t>(category)).load();
}

bool gf_categoryEnabled(AircraftCategory category) {
  const SwitchableCategory* switchable = lf_switchable(category);
  if (switchable == nullptr) return true;
  // Both values are read anew on each call, so a changed setting counts from the next question on.
  return switchable->parameter->current.load() && !gf_categorySwitchedOff(category);
}

void gf_clearCategorySwitchOffs() {
  for (auto& flag : switchedOff) flag.store(false);
}

}  // namespace tlx
