// The scan as a whole: its folders, the emptying of the output folders, the report and the
// switch-off of SCAN_AIRPORTS.
#include "airports/airport_scan.h"

#include <fmt/format.h>

#include <pugixml.hpp>

#include "airports/generated_airports.h"
#include "airports/scan_report.h"
#include "airports/tblo_zip.h"
#include "core/display_state.h"
#include "core/folder_files.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/scan_pool.h"
#include "core/scan_workers.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/string_utils.h"
#include "core/text_file.h"
#include "platform/gui/window.h"
#include "platform/system/whole_file.h"
#include "refdata/sim_install.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Runs the airport scan from start to end on the calling thread: it prepares the output folders,
// hands the packages folders to a worker pool, and writes the report once the workers are joined.
// gf_airportsScan is the outer frame and runAirportsScan the scan proper, whose result says
// whether airport files were written. Hand-made stand files are moved aside before their folder is
// emptied. The airport count in displayState is set to 0 before the workers start and read at the
// end to decide whether the tblo folder stays.
std::vector<fs::path> lf_scanFolders() {
  std::vector<fs::path> folders;
  folders.reserve(10);
  const SimInstallPaths installPaths{MSFS_INSTALL_PATH.value(), MSFS_2024_INSTALL_PATH.value()};
  if (msfs2020Selected) {
    if (fs::path official = gf_simDataPath(installPaths, officialName); !official.empty())
      folders.push_back(std::move(official));
  }
  if (fs::path community = gf_simDataPath(installPaths, communityName); !community.empty())
    folders.push_back(std::move(community));
  return folders;
}

// A stand file that a scan wrote has "num_parkpos"; any other one was made by hand.
bool lf_isHandmade(const fs::path& file) {
  pugi::xml_document document;
  // A file that cannot be parsed counts as hand-made, so it is moved to the backup folder instead
  // of being removed with the generated ones.
  if (!document.load_file(file.c_str())) return true;
  return !gf_findIntParameter(document, "num_parkpos").has_value();
}

// A name in the backup folder that no file there has yet.
fs::path lf_freeBackupName(const fs::path& backup, const fs::path& name) {
  fs::path target = backup / name;
  // The number goes before the extension: EHAM.xml, then EHAM.1.xml, then EHAM.2.xml. A free name
  // matters because renaming onto an existing file can replace it.
  for (int32_t n = 1; fs::exists(target); ++n)
    target = backup / fmt::format("{}.{}{}", name.stem().string(), n, name.extension().string());
  return target;
}

// The order is fixed: lf_isHandmade has to read the files while they are still in the folder.
void lf_emptyOutputFolder(const fs::path& folder) {
  gf_backUpHandmadeFiles(folder);
  gf_removeFilesFromDirectory(folder);
}

}  // namespace

void gf_backUpHandmadeFiles(const fs::path& folder) {
  try {
    if (!fs::is_directory(folder)) return;
    // The backup folder lies beside the folder, not in it, so emptying the folder does not reach
    // it: my_thirdparty gets my_thirdparty_handmade.
    const fs::path backup = folder.parent_path() / (folder.filename().string() + "_handmade");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      std::string extension = entry.path().extension().string();
      for (char& c : extension) c = gf_toUpperChar(c);
      // The check that parses the file comes last, so it runs just for regular files with an XML
      // ending in any case.
      if (!entry.is_regular_file() || extension != ".XML" || !lf_isHandmade(entry.path())) continue;
      // Made when the first hand-made file turns up, so a folder without one gets no empty backup
      // folder. For later files the call changes nothing.
      fs::create_directories(backup);
      const fs::path target = lf_freeBackupName(backup, entry.path().filename());
      fs::rename(entry.path(), target);
      gf_logLine("Hand-made {} moved to {}", entry.path().string(), target.string());
    }
  } catch (const std::exception& e) {
    gf_logError("gf_backUpHandmadeFiles exception: {}", e.what());
  }
}

void scanAirportFolders(const std::vector<fs::path>& folders, ScanPool* pool) {
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    // A missing folder is reported through the status type, but other errors, such as denied
    // access, throw. Symbolic links are followed, so a link to a folder is scanned like a folder.
    const fs::file_status status = fs::status(folder);
    if (status.type() == fs::file_type::not_found) {
      gf_setStatusText(folder.string() + " does not exist, skipped!", true);
    } else if (status.type() != fs::file_type::directory) {
      gf_setStatusText(folder.string() + " is not a folder name, skipped!", true);
    } else {
      scanFolderForAirports(folder, pool);
    }
  }
}

bool runAirportsScan(const std::vector<fs::path>& folders) {
  gf_logAndFlush("The scan will search {} folder{}", folders.size(), gf_pluralSuffix(folders.size()));
  // Removing a file that does not exist is no error, so a first scan logs nothing here. A real
  // failure is logged and the scan goes on.
  std::error_code error;
  fs::remove(airportsScanLogPath, error);
  if (error) gf_logAndFlush("problems with removing previous files (maybe still open?): " + error.message());
  displayState.tbloAirportCount.set(0);
  gf_reserveScanMessages(2048);
  {
    // Every worker ends here: none writes into my_thirdparty during the zip, nor into the
    // report after it is written.
    ScanPool pool(maxScanWorkers.load());
    scanAirportFolders(folders, &pool);
    pool.cancelAndJoin();
  }
  const std::vector<std::string> lines = gf_takeScanMessages();
  fs::create_directories(airportsScanLogPath.parent_path(), error);
  gf_replaceFile(airportsScanLogPath,
                 [&lines](const fs::path& temp) { return gf_writeLinesToFile(lines, temp); });
  gf_logAndFlush(airportsScanLogPath.string() + " written");
  gf_clearStatusText();
  collectUnrecognisedAirports(gf_listXmlStems(myThirdpartyFolder));
  // False means that no link or stand file was written, not that the scan failed; the report step
  // has run by then in both cases.
  const bool changed = gf_airportFilesChanged();
  if (changed) gf_logAndFlush("Airports scan successful");
  return changed;
}

void gf_airportsScan() {
  gf_setStatusText("Scanning for addon airports ...", false);
  gf_logAndFlush("\n++++++++++++++++++++++++ airports scan {} starts +++++++++++++++++++++++++++++",
                 "automatic ");
  if (fs::exists(tbloFolder)) {
    gf_removeFilesFromDirectory(tbloFolder);
  } else {
    // Creates one level, so the parent folder must exist; otherwise this throws and the scan ends
    // before any output folder is emptied.
    fs::create_directory(tbloFolder);
  }
  const std::vector<fs::path> folders = lf_scanFolders();
  // MSFS 2024's my_simaddon holds the downloaded add-on airport pack: left as it is.
  if (msfs2020Selected) lf_emptyOutputFolder(mySimaddonFolder);
  lf_emptyOutputFolder(myThirdpartyFolder);
  if (!runAirportsScan(folders)) gf_setStatusText("Warning: Scan has not found any add-on airports", true);
  // Reached also when nothing was found, so the next start does not scan again. An exception from
  // the steps above skips this line and leaves the setting on.
  gf_setCheckParameter(&SCAN_AIRPORTS, false);
  gf_mainWindow().invalidate(settingsAreaRect, false);
  // With no airport counted, the folder created or emptied at the start is removed again.
  if (displayState.tbloAirportCount.get() == 0) fs::remove_all(tbloFolder);
  gf_mainWindow().invalidate(statusBlockRect, false);
  gf_logAndFlush("-------------------------- airports scan ends    ----------------------------\n");
}

}  // namespace tlx
