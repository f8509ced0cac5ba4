// What the livery indexes hold per aircraft category: the summary lines of the start-up,
// the installed type lists of Light, Buzjets and Rotorcraft, the generic liveries, and the
// categories switched off for this process because no livery serves them.
//
// Call order: the start-up pipeline calls logCategoryLiveries for Light (0) to Rotorcraft
// (5) once the maps by type are built, then logGenericLiveries; gf_clearLiveryIndexes
// forgets the switch-offs with the indexes. Whoever takes or drops traffic by its category
// asks gf_categoryEnabled, never the category settings themselves.
// Threads: the summaries run on the worker thread; gf_categorySwitchedOff and
// gf_categoryEnabled may be read by any thread.
#pragma once

#include <string>
#include <vector>

#include "refdata/aircraft_category.h"

namespace tlx {

// The category settings as the caller has them: LIGHT_AIRCRAFT, HELICOPTERS and
// HIGH_PERF_AIRCRAFT. They are only read; a switch-off never changes a setting.
struct CategorySwitches {
  bool lightAircraft = false;
  bool helicopters = false;
  bool highPerfAircraft = false;
};

// What the caller does with the category's check box in the window.
enum class CategoryCheckBox { Unchanged, Enable, Disable };

// Logs "Category {}: No livery found" or the category's passenger and cargo counts, and
// hands its installed types to storeCategoryTypeList. Without a livery, Light, Rotorcraft
// and HighPerf are switched off for this process (with a message when their setting is on)
// and their check box is to be disabled; with liveries their check box is to be enabled.
CategoryCheckBox logCategoryLiveries(AircraftCategory category, const CategorySwitches& switches);

// Appends the types to the first list asked for (Light, else Buzjets, else Rotorcraft, else
// none) and logs them, two blanks first, 20 types to a line, separated by commas.
void storeCategoryTypeList(bool toLight, bool toBuzjet, bool toRotorcraft,
                           const std::vector<std::string>& types);

// "{} model{} have a generic livery" and the types of airline "ZZZ", or "No generic liveries".
void logGenericLiveries();

// True when this process found no livery for the category (Light, Rotorcraft and HighPerf
// only): no aircraft of it is to be created, whatever its setting says.
bool gf_categorySwitchedOff(AircraftCategory category);

// Whether traffic of the category is taken: Light, Rotorcraft and HighPerf when their setting
// (LIGHT_AIRCRAFT, HELICOPTERS, HIGH_PERF_AIRCRAFT) is on and they are not switched off for
// this process; Buzjets, Large and Heavy always.
bool gf_categoryEnabled(AircraftCategory category);

// Forgets every switch-off. Called by gf_clearLiveryIndexes.
void gf_clearCategorySwitchOffs();

}  // namespace tlx
