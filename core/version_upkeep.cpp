// The version upkeep of parameters.xml: the running version recorded, obsolete settings and
// files removed, a file too old to convert replaced by defaults.
#include "core/version_upkeep.h"

#include <array>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/version.h"
#include "platform/system/install_checks.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

using std::filesystem::path;

std::mutex testFolderMutex;
std::optional<path> testInstallationFolder;

// The oldest version whose settings can be converted.
const VersionData oldestConvertible{11, 0, 2};

// Removes a file (or a folder with its contents) of the installation folder. Anything that
// is a link, or lies behind one, is left alone, so nothing outside the folder is touched.
void lf_removeFromInstallation(const path& relative, bool withContents) {
  path prefix;
  for (const path& part : relative) {
    prefix /= part;
    if (std::filesystem::is_symlink(prefix)) return;
  }
  if (!std::filesystem::exists(prefix)) return;
  if (withContents) {
    std::filesystem::remove_all(prefix);
  } else {
    std::filesystem::remove(prefix);
  }
}

// Characters of a UTF-8 name: its bytes that begin a character.
size_t lf_characterCount(const std::string& text) {
  size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// The airport files that older versions kept in the installation folder itself: regular
// files "XXXX.xml". Any failure ends this step quietly.
void lf_removeOldAirportFiles() {
  try {
    const path here = std::filesystem::current_path();
    gf_logLine(gf_pathToUtf8(here));
    std::vector<path> old;
    for (const auto& entry : std::filesystem::directory_iterator(here)) {
      const path& file = entry.path();
      if (entry.symlink_status().type() == std::filesystem::file_type::regular &&
          file.extension() == ".xml" && lf_characterCount(file.stem().string()) == 4)
        old.push_back(file);
    }
    for (const path& file : old) std::filesystem::remove(file);
  } catch (const std::exception&) {
  }
}

void lf_removeOldFiles() {
  lf_removeFromInstallation("TO_BE_LEARNED_OFFLINE", true);
  lf_removeFromInstallation("versions.json", false);
  lf_removeOldAirportFiles();
  lf_removeFromInstallation(airportsMsfsXmlPath, false);
  lf_removeFromInstallation(airportsMsfsNamesXmlPath, false);
  lf_removeFromInstallation("new_version", true);
}

// The upkeep proper; true when the stored version is too old to be converted.
bool lf_versionUpdate() {
  const std::string stored = PROGRAM_VERSION.value();
  const std::string running = programVersion.toString();
  if (stored == PROGRAM_VERSION.defaultValue()) {
    PROGRAM_VERSION.setValue(running);
    return false;
  }
  const VersionData version(stored);
  if (version != programVersion) PROGRAM_VERSION.setValue(running);
  if (!programVersion.newerThan(version)) return false;

  gf_logLine("This is a version update from {} -> {}", version.toString(), running);
  if (oldestConvertible.newerThan(version)) return true;

  const bool inInstallation = gf_isInstallationFolder(std::filesystem::current_path());
  static constexpr std::array<std::string_view, 5> obsoleteFirst{"CALLSIGN_OBJECTIDS", "PARK_FAKE",
                                                                 "SUPPRESS_STUB", "LOG", "LEARN_SOFT"};
  static constexpr std::array<std::string_view, 9> obsoleteThen{
      "PROGRAM_INSTALL_PATH",    "LATERAL_RANGE",  "CUSTOM_MAX_PARK", "MAX_LIVE",        "AIRPORT_RANGE",
      "AUTO_RANGE_ABOVE_HEIGHT", "AIRPORT_HEIGHT", "MSFS_2020",       "AI_PACKAGE_ORDER"};
  for (const std::string_view key : obsoleteFirst) gf_removeParameter(key);
  if (inInstallation) lf_removeFromInstallation("Callsign2ObjectId.txt", false);
  for (const std::string_view key : obsoleteThen) gf_removeParameter(key);

  if (inInstallation) {
    lf_removeOldFiles();
  } else {
    gf_logLine("Old files of earlier versions are kept: '{}' is not the installation folder",
               gf_pathToUtf8(std::filesystem::current_path()));
  }
  return false;
}

}  // namespace

bool gf_isInstallationFolder(const path& folder) {
  std::optional<path> expected;
  {
    std::lock_guard lock(testFolderMutex);
    expected = testInstallationFolder;
  }
  if (!expected) expected = gf_executableFolder();
  if (expected->empty()) return false;
  std::error_code error;
  const path here = std::filesystem::canonical(folder, error);
  if (error) return false;
  const path installation = std::filesystem::canonical(*expected, error);
  return !error && here == installation;
}

void gf_setTestInstallationFolder(std::optional<path> folder) {
  std::lock_guard lock(testFolderMutex);
  testInstallationFolder = std::move(folder);
}

void gf_checkParameters() {
  if (loadParameters()) {
    // A new settings file always starts with both scans on.
    gf_setCheckParameter(&SCAN_LIVERIES, true);
    gf_setCheckParameter(&SCAN_AIRPORTS, true);
    return;
  }
  if (!lf_versionUpdate()) return;
  gf_logLine(
      "\nYour previous version was too old to convert the old text box parameters to the newdropbox values.");
  gf_logLine("{} re-starts with default parameter values ...\n", "ORVA");
  // The rebuilt file replaces the old one in one rename; the settings in memory keep their
  // loaded values for this run.
  saveParameters(true);
}

}  // namespace tlx
