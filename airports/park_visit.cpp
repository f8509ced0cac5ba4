// Loading the park airport's stand file and ending its visit.
#include "airports/park_visit.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <exception>
#include <set>

#include "airports/learned_file.h"
#include "airports/stand_files.h"
#include "airports/stand_list.h"
#include "airports/stand_reader.h"
#include "airports/visit_hooks.h"
#include "airports/visit_settings.h"
#include "core/display_state.h"
#include "core/geodesy.h"
#include "core/log.h"
#include "core/parameter_store.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/user_error.h"
#include "core/xml_meta.h"
#include "platform/system/utf.h"

namespace tlx {

// Loads one airport's stand data and later undoes what the visit changed. gf_readApf turns the
// exceptions of lf_readApf into texts; lf_readApf gets the XML, fills the visit's variables, takes
// the settings snapshot, applies the learned file or adapted settings, then numbers the stands and
// links their conflicts. The loaded flag and snapshotTaken are separate marks of how far a load
// came. gf_restoreSettingsSnapshot uses the first to decide about saving and the second to decide
// about putting settings back.
std::atomic<bool> parkAirportLoaded{false};
std::atomic<int32_t> rtTrafficWeek{0};
bool parkFileHandmade = false;
QualityFactor parkQualityFactor{0, 0};

namespace {

std::string visitedCode;
ParkAirportInfo visitedInfo;
// The settings as this visit's stand file found them; put back once, at the visit's end.
SettingsSnapshot snapshot;
// Not the same as the loaded flag: a load can raise an exception after the snapshot was taken, and
// then there is nothing to save but there are settings to put back.
bool snapshotTaken = false;
// The transparent comparison lets contains take a string_view without building a string.
std::set<std::string, std::less<>> refusedCodes;

// Stands overlap when their radii together exceed 1.1 times the distance of their centres.
void lf_findConflicts(std::vector<Stand>* stands) {
  // Goes through every ordered pair, so an overlap is entered at both stands. The numbers must
  // already be distinct, because equal numbers are taken as the stand itself and skipped.
  for (Stand& q : *stands) {
    const GeoPoint at{q.latitude, q.longitude};
    for (const Stand& s : *stands) {
      if (s.number == q.number) continue;
      // Radii have to be in nautical miles like the distance. Two radii of 0.02 give 0.04: at
      // 0.036 between centres the limit is 0.0396 and they conflict, at 0.037 it is 0.0407 and
      // they do not.
      if (q.radius + s.radius > 1.1 * gf_distanceNm(at, {s.latitude, s.longitude}))
        q.conflicts.push_back(s.number);
    }
    q.conflicts.shrink_to_fit();
  }
}

// Numbers start at 1 and follow the list order, so any later change to the list's content or order
// would make them and the conflicts stale.
void lf_numberStands(std::vector<Stand>* stands) {
  int32_t number = 0;
  for (Stand& stand : *stands) stand.number = ++number;
}

std::string lf_readApf(std::string_view standFile, std::string_view parkCode, const DownloadSite& site) {
  if (standFile.empty()) return fmt::format("{}: xml is empty", "gf_readApf");
  if (parkCode.empty()) return fmt::format("{}: no park airport set", "gf_readApf");
  // Set before the download and the parsing, so the visited code names this airport even when the
  // load fails further on.
  visitedCode = parkCode;
  visitedInfo = {};

  // A local file is opened where it lies. Any other text is fetched into one fixed copy, which the
  // next download replaces.
  const bool local = standFile.starts_with("airports");
  const std::filesystem::path file =
      local ? std::filesystem::path(std::string(standFile)) : parkAirportCopyPath;
  if (!local) {
    const std::string error = downloadAirportFile(standFile, parkAirportCopyPath, site);
    if (!error.empty()) return error;
  }
  parkFileHandmade = false;
  pugi::xml_document document;
  if (!document.load_file(file.c_str())) {
    return fmt::format("{}: could not load file: {}", standFile, gf_pathToUtf8(file));
  }
  if (!gf_readMetaHeader(document, false).ok) return fmt::format("{}: refused to load", standFile);

  rtTrafficWeek = gf_findIntParameter(document, "RT_traffic_week").value_or(0);
  visitedInfo.publisher = gf_findStringParameter(document, "publisher").value_or("");
  const auto altitude = gf_findIntParameter(document, "altitude");
  // The altitude is mandatory. Its absence is raised, not returned, so gf_readApf marks the code
  // as refused; the texts returned above leave the code free for another try.
  if (!altitude) throw UserErrorException(65, std::string("Parameter ") + "altitude" + " not found");
  visitedInfo.altitude = *altitude;
  visitedInfo.airportName = gf_findStringParameter(document, "airport_name").value_or("");
  readParkpositions(document, standFile);

  // Both numbers are needed; a file with only one of them is treated like a file with none.
  const auto qfReal = gf_findIntParameter(document, "Qf_real");
  const auto qfSoft = gf_findIntParameter(document, "Qf_soft");
  // A file without its factor gets that of its own stands, never the previous airport's.
  parkQualityFactor = qfReal && qfSoft ? QualityFactor{*qfReal, *qfSoft} : computeQualityFactor();
  // Must come before the learned file or the adaptation below changes settings, or the changed
  // values would be put back at the visit's end.
  snapshot = gf_takeSettingsSnapshot();
  snapshotTaken = true;

  const std::filesystem::path learned = learnedAirportPath(parkCode, visitedInfo.publisher);
  if (!learned.empty() && std::filesystem::exists(learned)) {
    lf_readLearned(learned, visitedInfo);
    // The learned file can change radii or replace the stands, so the factor found above no longer
    // fits and is computed from the current list.
    parkQualityFactor = computeQualityFactor();
    if (parkFileHandmade) gf_logLine("A handmade airport file overruled the archived file!");
  } else {
    gf_logAndFlush("learned does not exist");
    gf_adaptParkingSettings(parkQualityFactor, parkCode);
  }

  std::vector<Stand>& stands = gf_standList();
  displayState.standCount.set(static_cast<int64_t>(stands.size()));
  // Only now is the list final, as a learned file may have replaced it. Numbering comes first
  // because conflicts are stored as stand numbers.
  lf_numberStands(&stands);
  lf_findConflicts(&stands);
  gf_logLine("Airport file read from '{}' for {}",
             parkFileHandmade ? gf_pathToUtf8(learned) : std::string(standFile), visitedInfo.airportName);
  displayState.parkPublisherText.set(visitedInfo.publisher);
  displayState.handmadeFile.set(parkFileHandmade);

  const std::string quality = qualityFactorText(parkQualityFactor);
  gf_logIndentedLine("{:24}: {}", "publisher", visitedInfo.publisher);
  gf_logIndentedLine("{:24}: {} ft", "altitude", visitedInfo.altitude);
  gf_logIndentedLine("{:24}: {}", "num_parkpos", stands.size());
  gf_logIndentedLine("{:24}: {}", "quality factor", quality);
  gf_logIndentedLine("{:24}: {}", "RT traffic week", rtTrafficWeek.load());
  displayState.qualityText.set(quality);

  // Comes after all loading steps, so a load that returned or raised earlier does not set the
  // flag.
  gf_setParkAirportLoaded(true);
  gf_enableControl(flushStaticButton);
  gf_publishParkElevation(static_cast<double>(visitedInfo.altitude));
  return stands.empty() ? "no stands found" : "";
}

}  // namespace

const std::string& gf_visitedAirportCode() { return visitedCode; }
const ParkAirportInfo& gf_parkAirportInfo() { return visitedInfo; }

std::string gf_readApf(std::string_view standFile, std::string_view parkCode, const DownloadSite& site) {
  try {
    return lf_readApf(standFile, parkCode, site);
  } catch (const UserErrorException& e) {
    // Refusing the same file again on every cycle would only download and log it again.
    refusedCodes.emplace(parkCode);
    gf_logError("The stand file '{}' of {} is not used in this run: {}", standFile, parkCode, e.what());
    return e.what();
  } catch (const std::exception& e) {
    // The code is not remembered here, so the same file may be tried again in this run.
    return fmt::format("{}: {}", "gf_readApf", e.what());
  }
}

void gf_setParkAirportLoaded(bool loaded) {
  parkAirportLoaded = loaded;
  // The renewal's countdown and caption read the painted copy.
  displayState.parkAirportLoaded.set(loaded);
}

void gf_restoreSettingsSnapshot() {
  // Has to run before the settings are put back, since the learned file records the settings in
  // force during the visit.
  if (parkAirportLoaded) saveLearnedAirportFile();
  parkFileHandmade = false;
  gf_setParkAirportLoaded(false);
  rtTrafficWeek = 0;
  WindowPort& window = gf_mainWindow();
  if (!INITIAL_LOAD_ONLY.current) window.enableControl(nowButton.controlId, false);
  nowButtonAllowed = true;
  window.enableControl(flushStaticButton.controlId, false);
  if (snapshotTaken) {
    // Cleared first, so a second call without a new load leaves the settings alone.
    snapshotTaken = false;
    gf_putBackSettings(snapshot);
  }
}

bool gf_isStandFileRefused(std::string_view code) { return refusedCodes.contains(code); }

void gf_forgetRefusedStandFiles() { refusedCodes.clear(); }

// Leaves the settings snapshot and the visited code and parameters as they are.
void gf_resetParkVisitValues() {
  gf_forgetRefusedStandFiles();
  parkQualityFactor = {0, 0};
  parkFileHandmade = false;
  gf_setParkAirportLoaded(false);
  rtTrafficWeek = 0;
}

bool isExcludedCreator(std::string_view text) { return text == excludedCreatorName; }

bool hasPublisherInfo(const std::filesystem::path& path) {
  pugi::xml_document document;
  if (!document.load_file(path.c_str())) {
    gf_logError("'{}' not found", gf_pathToUtf8(path));
    return false;
  }
  if (!gf_findStringParameter(document, "publisher").value_or("").empty()) return true;
  const auto usable = [](const std::optional<std::string>& name) {
    // The length counts bytes: "ABC" is too short, "ABCD" passes. The non-empty "publisher"
    // accepted above has no such minimum.
    return name && name->size() >= 4 && !isExcludedCreator(*name);
  };
  return usable(gf_findStringParameter(document, "manufacturer")) ||
         usable(gf_findStringParameter(document, "creator"));
}

}  // namespace tlx
