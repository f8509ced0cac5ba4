// The update check: versions.json item by item, each against what the program has.
#include <fmt/format.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "core/display_state.h"
#include "core/installer_notice.h"
#include "core/log.h"
#include "core/parameters.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/text_file.h"
#include "platform/gui/window.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"
#include "refdata/updates.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace tlx {
namespace {

const fs::path versionsFileName{"versions.json"};

void logUpdated(std::string_view item, const VersionData& version) {
  gf_logLine("{} updated to {}", item, version.toString());
}
void logUpToDate(std::string_view item) { gf_logLine("{} version up-to-date", item); }
void logVersionNotFound(std::string_view item) { gf_logError("{} version not found", item); }

// A member of the triple as a 32-bit number; none for anything else.
std::optional<int32_t> lf_versionPart(const json& item, const char* name) {
  const auto member = item.find(name);
  if (member == item.end() || !member->is_number_integer()) return std::nullopt;
  if (member->is_number_unsigned()) {
    const auto value = member->get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(value);
  }
  const auto value = member->get<int64_t>();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

// The item's published version; none, logged as not found, unless it is an object with a
// whole triple: half a triple could look newer or older at random.
std::optional<VersionData> lf_published(const json& versions, const char* item) {
  if (versions.is_object()) {
    const auto found = versions.find(item);
    if (found != versions.end() && found->is_object()) {
      const auto major = lf_versionPart(*found, "major");
      const auto minor = lf_versionPart(*found, "minor");
      const auto patch = lf_versionPart(*found, "patch");
      if (major && minor && patch) return VersionData(*major, *minor, *patch);
    }
  }
  logVersionNotFound(item);
  return std::nullopt;
}

// Existence that raises every failure but a missing file.
bool lf_exists(const fs::path& path) {
  std::error_code error;
  const bool exists = fs::exists(path, error);
  if (error) throw fs::filesystem_error("exists", path, error);
  return exists;
}

// versions.json downloaded, read and removed; none (logged) when it cannot be had or is not
// JSON, as a captive portal's page would be: the start-up then goes on as offline.
std::optional<json> lf_fetchVersions(const DownloadSite& site) {
  if (!gf_downloadToFile(gf_downloadRoot(site) + versionsFileName.string(), versionsFileName, false, site)) {
    gf_logError("Downloading version info from my web site failed!");
    return std::nullopt;
  }
  std::string text;
  const std::error_code readError = gf_readWholeFile(versionsFileName, &text);
  if (readError) {
    gf_logError("Cannot open versions.json");
    return std::nullopt;
  }
  std::error_code removeError;
  fs::remove(versionsFileName, removeError);
  if (removeError) throw fs::filesystem_error("remove", versionsFileName, removeError);
  json versions = json::parse(text, nullptr, false);
  if (versions.is_discarded()) {
    gf_logError("versions.json is not valid JSON: the version check is skipped");
    return std::nullopt;
  }
  return versions;
}

// The newer program's installer, release notes and README.txt in new_version; false when
// the installer could not be had.
bool lf_fetchNewProgram(const VersionData& version, const DownloadSite& site) {
  if (!downloadInstaller(version, site)) {
    gf_setStatusText(
        "The downloading/unzipping of the new version failed? Try manually via the Tolvaroon website.", true);
    return false;
  }
  const fs::path folder = fs::current_path() / newVersionFolder;
  if (!downloadReleaseNotes(folder / "ReleaseNotes.pdf", site))
    gf_logError("could not download {} to {}", "ReleaseNotes.pdf", gf_pathToUtf8(folder));
  const std::string notice = gf_installerNoticeText(fs::current_path());
  gf_logAndFlush(notice);
  const fs::path readme = newVersionFolder / "README.txt";
  if (!gf_replaceFile(readme,
                      [&notice](const fs::path& temp) { return gf_writeTextFile(notice, temp, true); }))
    gf_logError("Could not write {}", gf_pathToUtf8(readme));
  if (openExplorerAtNewVersion()) {
    gf_flushLog();
  } else {
    gf_setStatusText(
        "Opening file explorer at the new version failed? Try manually via the Tolvaroon website.", true);
  }
  gf_requestStop(ExitReason::NEW_VERSION, 0);
  return true;
}

// A data file of the version folder: downloaded when newer or missing; its version is
// stored only after the download worked, so a failed one is tried at the next start.
void lf_updateDataFile(const json& versions, const char* item, StringParameter* stored, const char* fileName,
                       const fs::path& target, const DownloadSite& site) {
  const auto published = lf_published(versions, item);
  if (!published) return;
  if (!published->newerThan(VersionData(stored->value())) && lf_exists(target)) {
    logUpToDate(item);
    return;
  }
  if (!downloadFromSite(fileName, target, site)) return;
  stored->setValue(published->toString());
  logUpdated(item, *published);
}

// A scan switched on when its published version is newer (or its result is missing).
void lf_updateScan(const json& versions, const char* item, StringParameter* stored,
                   BoolCheckBoxParameter* scan, const std::optional<fs::path>& result) {
  const auto published = lf_published(versions, item);
  if (!published) return;
  if (!published->newerThan(VersionData(stored->value())) && (!result || lf_exists(*result))) {
    logUpToDate(item);
    return;
  }
  gf_setCheckParameter(scan, true);
  gf_mainWindow().invalidate(settingsAreaRect, true);
  stored->setValue(published->toString());
  logUpdated(item, *published);
}

}  // namespace

bool gf_checkVersions() {
  const DownloadSite site = gf_settingsDownloadSite();
  const auto versions = lf_fetchVersions(site);
  if (!versions) return true;

  if (const auto program = lf_published(*versions, "msfs")) {
    gf_logLine("{} program version at web = {}", "msfs", program->toString());
    if (!program->newerThan(programVersion)) {
      logUpToDate("msfs");
    } else if (lf_fetchNewProgram(*program, site)) {
      return false;
    }
  }
  if (!msfs2020Selected) {
    if (const auto pack = lf_published(*versions, "simaddon")) {
      if (updateMySimAddon(*pack, site)) {
        logUpdated("simaddon", *pack);
      } else {
        logUpToDate("simaddon");
      }
    }
  }
  lf_updateDataFile(*versions, "airports", &AIRPORTS_VERSION, "airports.enc", airportsEncPath, site);
  lf_updateDataFile(*versions, "aig", &AIG_VERSION, "AIG-regcodes.enc", aigRegcodesEncPath, site);
  lf_updateScan(*versions, "liveries", &LIV_SCAN_VERSION, &SCAN_LIVERIES, liveriesScannedPath);
  lf_updateScan(*versions, "addons", &ADDONS_SCAN_VERSION, &SCAN_AIRPORTS, std::nullopt);
  lf_updateDataFile(*versions, "dbase", &DBASE_VERSION, "dbase.enc", dbaseEncPath, site);
  return true;
}

}  // namespace tlx
