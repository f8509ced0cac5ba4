// The add-on airport pack of MSFS 2024: a zip of link files unpacked into airports/my_simaddon.
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/folder_files.h"
#include "core/log.h"
#include "core/program_paths.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/text_file.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"
#include "platform/zip/zip_archive.h"
#include "refdata/updates.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// The entry's whole content, read only while it stays within the cap: the stated size of a
// downloaded entry is not trusted.
std::optional<std::string> lf_readCapped(const ZipReader& zip, const ZipEntry& entry) {
  std::string text;
  const int result = zip.readInChunks(entry, 65536, [&text](const char* data, size_t size) {
    if (text.size() + size > packEntryMaxBytes) return false;
    text.append(data, size);
    return true;
  });
  if (result != zipReadOk) return std::nullopt;
  return text;
}

// Empties the add-on folder or makes it. False when it cannot be made.
bool lf_prepareAddonFolder() {
  std::error_code error;
  const fs::file_status status = fs::status(mySimaddonFolder, error);
  if (error && error != std::errc::no_such_file_or_directory)
    throw fs::filesystem_error("status", mySimaddonFolder, error);
  if (fs::exists(status)) {
    gf_removeFilesFromDirectory(mySimaddonFolder);
    return true;
  }
  fs::create_directories(mySimaddonFolder, error);
  if (!error) return true;
  gf_logError("Could not create directory {}: {}", gf_pathToUtf8(mySimaddonFolder), error.message());
  return false;
}

// Writes every file of the zip into the add-on folder; true when each one was written.
bool lf_unpackPack(const ZipReader& zip) {
  int files = 0;
  bool whole = true;
  for (const ZipEntry& entry : zip.entries()) {
    if (entry.isFolder()) continue;
    // Neither a bad name nor a bad size gets better by another download: such an entry is
    // left out and the rest of the pack counts.
    const auto name = gf_packEntryFileName(entry.name);
    if (!name) {
      gf_logError("Refused the pack entry '{}': not a plain file name", entry.name);
      continue;
    }
    if (entry.size > packEntryMaxBytes) {
      gf_logError("Refused the pack entry '{}': larger than {} bytes", entry.name, packEntryMaxBytes);
      continue;
    }
    const fs::path target = mySimaddonFolder / *name;
    const auto text = lf_readCapped(zip, entry);
    const bool written = text && gf_replaceFile(target, [&text](const fs::path& temp) {
                           return gf_writeTextFile(*text, temp, false);
                         });
    if (written) {
      ++files;
    } else {
      gf_logError("Failed to write file: {}", gf_pathToUtf8(target));
      whole = false;
    }
  }
  gf_setStatusText(fmt::format("{} unzipped {} files", gf_pathToUtf8(mySimAddonZipName), files), true);
  return whole;
}

}  // namespace

std::optional<std::string> gf_packEntryFileName(std::string_view entryName) {
  std::string_view last;
  while (true) {
    const size_t separator = entryName.find_first_of("/\\");
    last = entryName.substr(0, separator);
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    if (separator == std::string_view::npos) break;
    entryName.remove_prefix(separator + 1);
  }
  const size_t dot = last.rfind('.');
  // A leading dot starts the name, not its extension.
  const std::string_view stem = dot == 0 || dot == std::string_view::npos ? last : last.substr(0, dot);
  return std::string(stem) + ".txt";
}

bool updateMySimAddon(const VersionData& version, const DownloadSite& site) {
  bool updated = false;
  const VersionData stored(MYSIMADDON24_VERSION.value());
  if (version.newerThan(stored) || mySimAddonFolderMissingOrEmpty()) {
    const std::string url = gf_downloadRoot(site) + "mysimaddon24/" + mySimAddonZipName.string();
    if (gf_downloadToFile(url, mySimAddonZipName, true, site)) {
      // A folder that cannot be made keeps the zip, as it is.
      if (!lf_prepareAddonFolder()) return false;
      const ZipReader zip(mySimAddonZipName);
      if (!zip.isOpen()) {
        gf_logError("Could not open {}", gf_pathToUtf8(mySimAddonZipName));
      } else if (lf_unpackPack(zip)) {
        MYSIMADDON24_VERSION.setValue(version.toString());
        updated = true;
      }
    }
  }
  std::error_code error;
  fs::remove(mySimAddonZipName, error);
  if (error) gf_logError("Warning: could not remove downloaded zip: {}", error.message());
  return updated;
}

bool mySimAddonFolderMissingOrEmpty() {
  std::error_code error;
  const fs::file_status status = fs::status(mySimaddonFolder, error);
  if (error == std::errc::no_such_file_or_directory) return true;
  if (error) throw fs::filesystem_error("status", mySimaddonFolder, error);
  if (!fs::is_directory(status)) return true;
  const fs::directory_iterator entries(mySimaddonFolder, error);
  if (error) throw fs::filesystem_error("directory_iterator", mySimaddonFolder, error);
  return entries == fs::directory_iterator();
}

}  // namespace tlx
