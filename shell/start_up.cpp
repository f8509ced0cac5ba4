// The start-up of a run.
#include "shell/start_up.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <list>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "airports/park_airports.h"
#include "airports/stand_files.h"
#include "airports/visit_hooks.h"
#include "core/folder_files.h"
#include "core/log.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "core/version.h"
#include "core/version_upkeep.h"
#include "engine/flight_plans.h"
#include "engine/intake.h"
#include "engine/park_airport.h"
#include "engine/parked_traffic_hooks.h"
#include "engine/seen_flights_hooks.h"
#include "engine/stand_lookups.h"
#include "engine/static_planner.h"
#include "platform/gui/window.h"
#include "platform/system/clock.h"
#include "platform/system/utf.h"
#include "refdata/aircraft_database.h"
#include "refdata/airport_database.h"
#include "refdata/sim_install.h"
#include "refdata/updates.h"
#include "shell/auto_range.h"
#include "shell/entry.h"
#include "shell/main_window.h"
#include "shell/run_clock.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "simlink/sim_user.h"
#include "simlink/sim_user_hooks.h"
#include "traffic/parked_request.h"
#include "traffic/traffic_reader.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Brings a run from its stored settings to the point where the simulation can begin. The start-up
// checks the parameters, creates folders, applies the time shift, loads the reference data and
// settles the install path; the hold and the main run's preparation follow as separate steps, with
// scans in between. Failures are thrown and end the run in gf_mainThread, while a stop is only
// requested and must be looked for by the caller. The links between subsystems are installed once
// and serve later runs too.
constexpr int64_t serviceRevisitSeconds = 2;

bool dbaseLoaded = false;  // the aircraft database is read once per process, whatever the result

std::string lf_formatNameTwice(fmt::format_string<const std::string_view&, const std::string_view&> format) {
  return fmt::format(format, programName, programName);
}

// A directory test that raises its own failures, except "not found".
bool lf_isDirectory(const fs::path& path) {
  std::error_code error;
  const bool directory = fs::is_directory(path, error);
  // A missing folder is an ordinary false, but a refused access, for example, is thrown, so that
  // it is not mistaken for a missing folder.
  if (error && error != std::errc::no_such_file_or_directory)
    throw fs::filesystem_error("status", path, error);
  return directory;
}

void lf_repaintStatus() { gf_mainWindow().invalidate(statusBlockRect, false); }

void lf_applyStoredTimeShift() {
  for (const IntComboParameter* combo : {&TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS})
    combo->fillComboBox();
  // The simulator's clock takes precedence over the stored shift. Otherwise the three settings are
  // joined into minutes: 1 day, 2 hours and 30 minutes give (24 + 2) * 60 + 30 = 1590.
  if (SIM_TIME.current) {
    gf_applySimTimeOption();
  } else if (TIME_SHIFT_DAYS.current != TIME_SHIFT_DAYS.defaultValue ||
             TIME_SHIFT_HOURS.current != TIME_SHIFT_HOURS.defaultValue ||
             TIME_SHIFT_MINS.current != TIME_SHIFT_MINS.defaultValue) {
    gf_setTimeShift((TIME_SHIFT_DAYS.current * 24 + TIME_SHIFT_HOURS.current) * 60 + TIME_SHIFT_MINS.current,
                    true);
  }
  gf_enableTimeShiftControls(true);
}

// Shows the path of the selected simulator in the shared field and falls back to detection when it
// is empty. The control is enabled before detection can fail, because the error message asks the
// user to type the path there.
void lf_settleInstallPath() {
  StringParameter& selected = msfs2020Selected ? static_cast<StringParameter&>(MSFS_INSTALL_PATH)
                                               : static_cast<StringParameter&>(MSFS_2024_INSTALL_PATH);
  ALL_INSTALL_PATH.set(selected.value());
  gf_mainWindow().enableControl(ALL_INSTALL_PATH.controlId, true);
  gf_mainWindow().setControlText(ALL_INSTALL_PATH.controlId, ALL_INSTALL_PATH.value());
  if (!ALL_INSTALL_PATH.value().empty()) return;
  const fs::path detected = gf_detectPackagesPath();
  if (detected.empty())
    throw UserErrorException(
        150, "No install path detected, type full path to your Community folder above, and press Enter");
  const std::string path = gf_pathToUtf8(detected);
  // The detected path goes into the selected simulator's own setting as well, as the shared field
  // is filled from that setting at each start-up.
  selected.setValue(path);
  ALL_INSTALL_PATH.set(path);
  gf_mainWindow().setControlText(ALL_INSTALL_PATH.controlId, path);
}

// The simulator link's wish to make the stand under the user the reserved stand of its park
// airport: only for the first entry of the list, when that is the current park airport.
void lf_updateUserParkStand(const std::string& standId) {
  const auto park = gf_activeParkAirport();
  if (park->code.empty()) return;
  gf_withParkAirports([&park, &standId](std::list<ParkAirport>& list) {
    // The list may have changed since the park airport was read, so its first entry is compared
    // again here. A stand already reserved ends the call without another update.
    if (list.empty() || list.front().code != park->code || list.front().reservedStand == standId) return;
    list.front().reservedStand = standId;
    gf_updateMyParkAirports();
  });
}

}  // namespace

const std::vector<std::string>& gf_programFolders() {
  // The names are relative and so resolve against the working directory; gf_checkDocsFolder has to
  // pass first, or the folders would appear wherever the program was started.
  static const std::vector<std::string> folders{"output",
                                                "output/info",
                                                "output/errors",
                                                "airports",
                                                "airports/learned",
                                                "airports/learned/stock",
                                                "airports/learned/simaddon",
                                                "airports/learned/thirdparty",
                                                "airports/my_simaddon",
                                                "airports/my_thirdparty",
                                                "input/my_regcodes"};
  return folders;
}

void gf_checkDocsFolder() {
  if (!lf_isDirectory(docsFolder))
    throw UserErrorException(41, lf_formatNameTwice("{} must be run from the {} folder!"));
}

void gf_createProgramFolders() {
  for (const std::string& folder : gf_programFolders()) {
    if (lf_isDirectory(folder)) continue;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw fs::filesystem_error("create_directories", folder, error);
  }
  for (const char* stale : {"AIG-regcodes0.xml", "AIG-regcodes00.xml"}) {
    std::error_code error;
    // Removing a file that does not exist is no error for fs::remove, so this passes on later runs
    // too; only a real failure, such as a locked file, is thrown.
    fs::remove(inputFolder / stale, error);
    if (error) throw fs::filesystem_error("remove", inputFolder / stale, error);
  }
}

// A restart skips the version check through the short circuit. False makes gf_startUp return
// early, before any data is loaded.
bool gf_firstRunUpdateCheck() { return runState.restartFlag || gf_checkVersions(); }

// Cuts a final Community folder and its separator: "D:\Sim\Community" becomes "D:\Sim".
// "D:\MyCommunity" stays, as no separator stands before the word, and so does "\Community", which
// would leave an empty path. The comparison is case-sensitive.
void gf_stripCommunitySuffix(StringParameter* installPath) {
  const std::string value = installPath->value();
  constexpr std::string_view community = "Community";
  if (value.size() <= community.size() + 1 || !value.ends_with(community)) return;
  const char separator = value[value.size() - community.size() - 1];
  if (separator != '\\' && separator != '/') return;
  installPath->setValue(value.substr(0, value.size() - community.size() - 1));
}

// The order matters: the parameters are checked before later steps read them, and the Community
// suffix is cut before lf_settleInstallPath copies the path into the shared field. A normal return
// does not mean that the run may go on; lf_runSteps looks for a stop request itself.
void gf_startUp() {
  gf_checkParameters();
  lf_repaintStatus();
  gf_flushLog();
  gf_enableControlsAfterLoad();
  gf_stripCommunitySuffix(msfs2020Selected ? static_cast<StringParameter*>(&MSFS_INSTALL_PATH)
                                           : static_cast<StringParameter*>(&MSFS_2024_INSTALL_PATH));
  gf_createProgramFolders();
  if (!gf_firstRunUpdateCheck()) return;
  lf_applyStoredTimeShift();
  gf_updateTimeOfWeek();
  if (!dbaseLoaded) {
    dbaseLoaded = true;
    if (!gf_readDbase()) throw std::runtime_error("reading data files failed!");
  }
  if (!gf_readAirports()) throw std::runtime_error("reading airports failed!");
  lf_settleInstallPath();
  lf_repaintStatus();
  gf_stopInProductionMode();
}

int64_t gf_serviceHoldSeconds(int64_t nowSeconds, int64_t lastEpochSeconds) {
  // In 64 bits a stored time in the future gives a negative difference; never hold longer
  // than the service asks.
  const int64_t since = nowSeconds - lastEpochSeconds;
  if (since >= serviceRevisitSeconds) return 0;
  // With a last call 1 second ago the hold is 2 - 1 = 1 second. A stored time 500 seconds ahead
  // gives 2 + 500 = 502, which the clamp brings down to 2.
  return std::clamp<int64_t>(serviceRevisitSeconds - since, 0, serviceRevisitSeconds);
}

void gf_holdBeforeService(int64_t holdSeconds) {
  if (holdSeconds <= 0) return;
  gf_setStatusText(fmt::format("Holding for {} seconds... (RT API cannot be revisited within {} seconds)",
                               holdSeconds, serviceRevisitSeconds),
                   true);
  // The result can be ignored: a stop or a closed window ends the wait early, and
  // gf_prepareMainRun, called next, tests for both.
  gf_runWaitUnlessStopped(std::chrono::seconds(holdSeconds));
}

// In production mode the start-up ends with a stop request. lf_runSteps still goes through its
// livery steps and then returns before the airport scan and the simulation.
void gf_stopInProductionMode() {
  if (!productionMode) return;
  runState.exitCode = 0;
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
}

void gf_installRunLinks() {
  static std::once_flag installed;
  // Each run calls this, but the links are process-wide and need setting only once. The lambdas
  // capture nothing, so they hold no reference to a run that has ended.
  std::call_once(installed, [] {
    gf_installEngineDispatch();
    gf_installStandLookups();
    gf_installClosestStandLookup();
    gf_setAutoRangeCall(&gf_applyAutoRange);
    gf_setParkElevationSink([](std::optional<double> feet) { trafficReader.parkElevation.set(feet); });
    gf_setSeenCollectionSwitch([](bool collect) {
      trafficReader.collectSeen = collect;
      // Switching the collection off discards what was gathered; the taker below hands it over
      // instead.
      if (!collect) trafficReader.seen.clear();
    });
    gf_setSeenFlightsTaker([](SeenFlightLists* seen) {
      // Collecting is switched off before the sets are taken, so that flights seen afterwards do
      // not start a new collection.
      trafficReader.collectSeen.exchange(false);
      SeenSets taken = trafficReader.seen.take();
      seen->callsigns = std::move(taken.callsigns);
      seen->hexids = std::move(taken.hexids);
    });
    gf_setParkedTrafficSource(
        [](std::vector<ParkedTrafficRecord>* records) { return gf_getParkedTraffic(records); });
    gf_installUserParkStandUpdate(&lf_updateUserParkStand);
  });
}

bool gf_prepareMainRun(AppWindow* window) {
  displayState.simaddonAirportCount.set(gf_countDirectoryEntries(mySimaddonFolder));
  displayState.thirdPartyAirportCount.set(gf_countDirectoryEntries(myThirdpartyFolder));
  lf_repaintStatus();
  if (!gf_runGoesOn()) {
    // A closed window alone sets no exit reason here, so the stop is requested explicitly before
    // the run is abandoned.
    gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
    return false;
  }
  gf_createFlightPlanFolder();
  lf_readMyParkAirports();
  gf_mainWindow().enableControl(reReadButton.controlId, true);
  const std::string destination = DESTINATION.value();
  if (!destination.empty()) {
    // A destination code missing from the airport database is passed over without an error, and
    // the run continues without setting it.
    if (const Airport* airport = gf_findAirport(destination); airport != nullptr)
      gf_setDestination(destination, airport->position);
  }
  window->setAlwaysOnTop(ALWAYS_ON_TOP.current);
  return true;
}

}  // namespace tlx
