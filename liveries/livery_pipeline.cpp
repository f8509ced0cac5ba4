// The start-up livery pipeline.
#include "liveries/livery_pipeline.h"

#include <array>

#include "core/log.h"
#include "core/settings_table.h"
#include "liveries/category_liveries.h"
#include "liveries/livery_count.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/regcode_processing.h"
#include "liveries/scanned_liveries.h"
#include "liveries/similar_models.h"

namespace tlx {
namespace {

// Turns the scanned liveries into the lookup indexes in one fixed sequence: read the XML, index by
// airline, split passenger from cargo, handle the registration codes, build the per-type maps and
// similar models, then log the categories and adjust their check boxes. The steps work on the
// shared scannedLiveries and liveryIndexes instead of handing results to one another. The
// indexesBuilt flag guards the sequence, so a later start-up only empties the list.
constexpr std::array<AircraftCategory, aircraftCategoryCount> summaryOrder = {
    AircraftCategory::Light, AircraftCategory::Buzjets,  AircraftCategory::Large,
    AircraftCategory::Heavy, AircraftCategory::HighPerf, AircraftCategory::Rotorcraft};

// The setting whose check box follows the category's liveries; none for the others.
const BoolCheckBoxParameter* lf_categorySetting(AircraftCategory category) {
  switch (category) {
    case AircraftCategory::Light:
      return &LIGHT_AIRCRAFT;
    case AircraftCategory::HighPerf:
      return &HIGH_PERF_AIRCRAFT;
    case AircraftCategory::Rotorcraft:
      return &HELICOPTERS;
    default:
      return nullptr;
  }
}

void lf_logCategories() {
  // The three switches are read once, so every category of the loop is judged by the same values.
  const CategorySwitches switches{.lightAircraft = LIGHT_AIRCRAFT.current,
                                  .helicopters = HELICOPTERS.current,
                                  .highPerfAircraft = HIGH_PERF_AIRCRAFT.current};
  for (const AircraftCategory category : summaryOrder) {
    const CategoryCheckBox checkBox = logCategoryLiveries(category, switches);
    const BoolCheckBoxParameter* setting = lf_categorySetting(category);
    // Unchanged leaves the control as it is; Buzjets, Large and Heavy have no setting and are only
    // logged.
    if (setting != nullptr && checkBox != CategoryCheckBox::Unchanged)
      gf_mainWindow().enableControl(setting->controlId, checkBox == CategoryCheckBox::Enable);
  }
}

}  // namespace

void gf_processScannedLiveries() {
  if (liveryIndexes.indexesBuilt) {
    gf_logLine("Processing scanned liveries skipped; already done in previous start-up");
    scannedLiveries.clear();
    return;
  }
  readScannedLiveriesXml();
  gf_showLiveryCount(static_cast<int64_t>(scannedLiveries.size()));
  buildAirlineIndex();
  splitIndexPaxCargo();
  gf_checkInlineRegcodes();
  gf_processRegcodeFiles();
  gf_logLine("{} registration codes", liveryIndexes.regcodeTitles.size());
  buildGenericByTypeMaps();
  gf_logLine("{} airlines, {} pax aircraft models and {} cargo aircraft models",
             liveryIndexes.airlineIndex.size(), liveryIndexes.paxByType.size(),
             liveryIndexes.cargoByType.size());
  gf_buildSimilarModels();
  lf_logCategories();
  logGenericLiveries();
  // Set only after the building steps: an exception before this point leaves the flag false, so
  // the next start-up runs the steps again instead of skipping them on half-built indexes.
  liveryIndexes.indexesBuilt = true;
  gf_repaintLiveryCounts();
  scannedLiveries.clear();
}

}  // namespace tlx
