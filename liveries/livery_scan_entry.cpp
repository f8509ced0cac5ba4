// The livery scan from its package folders to LiveriesScanned.xml and the reports.
#include "liveries/livery_scan_entry.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/folder_files.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/parameters.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "core/version.h"
#include "liveries/livery_count.h"
#include "liveries/livery_data.h"
#include "liveries/livery_scan.h"
#include "liveries/regcode_processing.h"
#include "liveries/scan_reports.h"
#include "liveries/scan_results.h"
#include "liveries/scanned_liveries.h"
#include "platform/gui/window.h"
#include "platform/system/utf.h"
#include "refdata/sim_install.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Runs a complete livery scan, from choosing the package folders to writing the XML file and the
// reports. gf_scanForLiveries gathers the folders by automatic or manual mode and turns an empty
// outcome into a user error, while scanLiveryFolders does the scanning between two resets of the
// shared state. Liveries collect in the shared scannedLiveries list, whose growth tells what each
// folder added. Stop requests are looked at between folders and once more before anything is
// written.
constexpr int32_t highestPackageIndex = 10;

// Empties the scan's state when it goes out of scope, however the scan ends.
struct ScanStateReset {
  ScanStateReset() = default;
  // A copy would run the reset a second time when it went out of scope, possibly in the middle of
  // a scan.
  ScanStateReset(const ScanStateReset&) = delete;
  ScanStateReset& operator=(const ScanStateReset&) = delete;
  ~ScanStateReset() { gf_resetLiveryScan(); }
};

void lf_enableSelector(bool enabled) {
  gf_mainWindow().enableControl(AI_PACKAGE_SELECTOR.controlId, enabled);
}

bool lf_stopping() { return gf_stopRequested() || gf_userClosed(); }

// Scans the folders of the list in order; the number of liveries they added.
size_t lf_scanEachFolder(const PackageFolderList& folders, FolderScan* scan) {
  int32_t packageIndex = 0;
  size_t total = 0;
  for (const fs::path& folder : folders) {
    // An empty entry is passed over without a log line and takes no package number.
    if (folder.empty()) continue;
    const fs::file_status status = fs::status(folder);  // raises for anything but a missing path
    if (!fs::exists(status)) {
      gf_logLine("{} does not exist, skipped!", gf_pathToUtf8(folder));
      continue;
    }
    if (!fs::is_directory(status)) {
      gf_logLine("{} is not a folder name, skipped!", gf_pathToUtf8(folder));
      continue;
    }
    // Only existing folders are numbered, so a skipped one leaves no gap: of three folders with
    // the second missing, the first gets 1 and the third gets 2. From the tenth folder on, all
    // share index 10.
    packageIndex = std::min(packageIndex + 1, highestPackageIndex);
    // After a stop the rest of the list is still checked and numbered, but no further folder is
    // walked.
    if (lf_stopping()) continue;
    const size_t before = scannedLiveries.size();
    scanFolderForLiveries(packageIndex, folder, scan);
    // The walk returns nothing and only appends to the list, so the difference in size is this
    // folder's share.
    const size_t added = scannedLiveries.size() - before;
    const std::string where = fmt::format("found in {}", gf_pathToUtf8(folder));
    if (added == 0) {
      gf_logLine("No liveries {}", where);
    } else {
      gf_logLine("{} liverie{} {}", added, gf_pluralSuffix(added), where);
      total += added;
    }
  }
  return total;
}

}  // namespace

void gf_resetLiveryScan() {
  gf_clearScannedLiveries();
  clearLiveryScanResults();
}

void loadDontUseTitles() {
  try {
    // Both reads share one try: when the first raises, the folder is not read either.
    gf_readDontUseTitlesFile();
    if (gf_countDirectoryEntries(myRegcodesFolder) > 0) gf_readDontUseTitlesFolder();
  } catch (const std::exception& error) {
    gf_logError("exception: {}", error.what());
  }
}

bool scanLiveryFolders(const PackageFolderList& folders) {
  // A scan that ended early, or one of an earlier run, must not leave claims or lines behind.
  gf_resetLiveryScan();
  // Stands before the steps that can raise, so every return and exception below empties the state
  // again.
  const ScanStateReset resetOnExit;
  removeLiveryScanFiles();
  loadDontUseTitles();
  // Must follow loadDontUseTitles: the scan takes its own copy of dontUseTitles for the workers,
  // and titles added later would not reach them.
  FolderScan scan = gf_newFolderScan();
  const size_t total = lf_scanEachFolder(folders, &scan);
  // Tested before the empty list: a scan stopped early may have found nothing yet, and that must
  // not be reported as a scan without liveries.
  if (lf_stopping()) return true;
  if (scannedLiveries.empty()) {
    gf_showLiveryCount(0);
    return false;
  }
  if (folders.size() > 1) gf_logLine("{} in total", total);
  if (scan.givenUp > 0)
    gf_logError("{} aircraft.cfg file{} given up, see {}", scan.givenUp, gf_pluralSuffix(scan.givenUp),
                gf_pathToUtf8(invalidAircraftCfgFilesPath));
  gf_finishScannedLiveries({.prioritizePackages = LIG_PRIORITIZE.current.load()});
  const bool written = writeLiveriesScannedXml();
  // The start-up pipeline reads the liveries back from the XML file, so the list can go before the
  // reports are written.
  scannedLiveries.clear();
  // Written before a failed XML file is raised below, so the reports are attempted in that case
  // too.
  writeLiveryScanReports();
  // Counted as a failure, so that the scan stays on until the file is there.
  if (!written)
    throw std::runtime_error(fmt::format("{} could not be written", gf_pathToUtf8(liveriesScannedPath)));
  gf_clearStatusText();
  return true;
}

bool gf_liveryScanNeeded() {
  if (SCAN_LIVERIES.current) return true;
  std::error_code error;
  // A failed existence test counts as no reason to scan; only a file known to be missing switches
  // the setting on.
  if (fs::exists(liveriesScannedPath, error) || error) return false;
  gf_logLine("{} is missing: the liveries are scanned", gf_pathToUtf8(liveriesScannedPath));
  gf_setCheckParameter(&SCAN_LIVERIES, true);
  return true;
}

void gf_scanForLiveries() {
  // Read once, so that the choice of folders and the choice of error message below follow the same
  // mode.
  const bool automatic = LIG_AUTOMATIC.current;
  lf_enableSelector(false);
  gf_setStatusText(fmt::format("Scanning {}for liveries ...", LIG_PRIORITIZE.current ? "prioritized " : ""),
                   false);
  gf_logLine("\n++++++++++++++++++++++++ liveries scan {} starts ++++++++++++++++++++++++++++++++",
             automatic ? "automatic" : "manual");
  PackageFolderList folders;
  folders.reserve(highestPackageIndex);
  if (automatic) {
    const fs::path community =
        gf_simDataPath({MSFS_INSTALL_PATH.value(), MSFS_2024_INSTALL_PATH.value()}, "Community");
    // Without a Community path the list stays empty, which ends in error 43 below.
    if (!community.empty()) runAutomaticPackageScans(community, &folders);
  } else {
    collectManualLiveryFolders(&folders);
  }
  if (folders.empty()) {
    if (automatic) {
      // The message asks for a different selection, so the selector must be usable again before
      // the exception leaves.
      lf_enableSelector(true);
      throw UserErrorException(
          43,
          "Automatic scan has not found any AI packages, choose a different selection (or go "
          "to Manual mode, see Manual 5.2)");
    }
    gf_openManualFolder();
    gf_openParametersFolder();
    throw UserErrorException(
        48, fmt::format(
                "Exit {} first!   Then set one or more lfolder parameters to your liveries, see Manual 5.2",
                programName));
  }
  if (!scanLiveryFolders(folders)) {
    if (!automatic) throw UserErrorException(53, "no liveries found");
    lf_enableSelector(true);
    throw UserErrorException(143,
                             "Automatic scan has not found any liveries, choose a different selection, or "
                             "switch off automatic and set lfolder parameter(-s)");
  }
  // Also reached after a stop request, for which scanLiveryFolders answers true; any exception
  // above passes this line by and leaves the setting on.
  gf_setCheckParameter(&SCAN_LIVERIES, false);
  gf_mainWindow().invalidate(settingsAreaRect, true);
  lf_enableSelector(true);
  gf_repaintLiveryCounts();
  gf_logAndFlush("\n++++++++++++++++++++++++ liveries scan ends ++++++++++++++++++++++++++++++++\n");
}

}  // namespace tlx
