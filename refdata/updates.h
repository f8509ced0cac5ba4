// The update check against the download site's versions.json, and its two longer actions:
// fetching a newer program's installer for the user, and refreshing the add-on airport pack
// in airports/my_simaddon.
//
// Call order: gf_checkVersions once per process, at the first run's start-up, before any
// reference data is read; it calls the others. Every name is relative to the current
// folder, the installation folder. The installer is only moved into new_version for the user
// to run: nothing downloaded is ever started.
// Threads: the worker thread only, before any other worker of the run exists; the check
// boxes and repaints go to the main window, and the warning box of
// openExplorerAtNewVersion waits for the user.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/version.h"
#include "refdata/download.h"

namespace tlx {

inline const std::filesystem::path newVersionFolder{"new_version"};
inline const std::filesystem::path installerName{"install_new_version.exe"};
inline const std::filesystem::path mySimAddonZipName{"my_simaddon2024.zip"};

// Downloads versions.json, removes it after reading and handles its items in order: "msfs"
// (a newer program: its installer, release notes and README.txt in new_version, then the
// stop NEW VERSION), "simaddon" (MSFS 2024 only), "airports", "aig", "liveries", "addons",
// "dbase". False only when a new installer was fetched and the stop requested; every other
// failure is logged and answers true, also a body that is not JSON and an item without a
// whole version triple (which counts as not found). Raises the file-system error of a
// failed removal of versions.json or of a failed status test.
bool gf_checkVersions();

// Fetches release/setup_ORVA_d_v{version}.zip, unpacks its entries (the last one stays) as
// install_new_version.exe and moves that into an emptied new_version folder. True when
// new_version/install_new_version.exe holds the installer unpacked in this attempt: an
// installer left by an earlier attempt is removed first, and an unzip error fails it. The
// zip is removed in every case. Raises the file-system error of preparing new_version.
bool downloadInstaller(const VersionData& version, const DownloadSite& site);

// Downloads docs/ReleaseNotes.pdf of the site into the target.
bool downloadReleaseNotes(const std::filesystem::path& target, const DownloadSite& site);

// Opens the folder of new_version/install_new_version.exe in the file manager; when the file
// is missing or the opener fails, the warning box "Could not open File Explorer at new
// version" and false.
bool openExplorerAtNewVersion();

// When the version is newer than MYSIMADDON24_VERSION or the add-on folder is missing or
// empty: fetches mysimaddon24/my_simaddon2024.zip and writes each file of it into the
// emptied airports/my_simaddon as "{stem}.txt". True when it did and every file was written
// (MYSIMADDON24_VERSION then set and saved); false when nothing was needed or a step failed,
// so that the next start tries again. The zip is removed afterwards.
bool updateMySimAddon(const VersionData& version, const DownloadSite& site);

// True when airports/my_simaddon is missing, not a folder, or an empty folder. Raises the
// file-system error of any other failure.
bool mySimAddonFolderMissingOrEmpty();

// The file name in airports/my_simaddon for a pack entry's name: the stem of its last part
// (split at "/" and "\") and ".txt" ("sub/KJFK.txt" gives "KJFK.txt", "a.b.c" "a.b.txt").
// None for a folder entry (ending in "/") and for a name with an empty, "." or ".." part:
// such an entry is refused and left out; the rest of the pack still counts as whole.
std::optional<std::string> gf_packEntryFileName(std::string_view entryName);

// The largest pack entry that is read; a larger one is refused and left out.
inline constexpr uint64_t packEntryMaxBytes = 1 << 20;

}  // namespace tlx
