// A newer program's installer: downloaded, unpacked and moved into new_version for the user.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/folder_files.h"
#include "core/log.h"
#include "core/program_paths.h"
#include "core/status_line.h"
#include "platform/gui/window.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"
#include "platform/zip/zip_archive.h"
#include "refdata/updates.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

constexpr size_t unzipChunkBytes = 524288;

void lf_closeFile(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}
using FileHandle = std::unique_ptr<std::FILE, decltype(&lf_closeFile)>;

// Removes a file; false with the system's error when it exists and cannot be removed.
bool lf_removeFile(const fs::path& path, std::error_code* error) {
  fs::remove(path, *error);
  return !*error;
}

enum class Unpacked { written, notCreated, copyFailed };

// Copies one entry into a new install_new_version.exe.
Unpacked lf_unpackEntry(const ZipReader& zip, const ZipEntry& entry, const fs::path& zipName) {
  std::error_code error;
  if (!lf_removeFile(installerName, &error))
    gf_logError("Warning: could not remove old installer: {}", error.message());
  // Created anew, so that nothing planted under the name is followed.
  FileHandle out(gf_createPrivateFile(installerName), &lf_closeFile);
  if (!out) {
    gf_logError("Could not create output file {}", gf_pathToUtf8(installerName));
    return Unpacked::notCreated;
  }
  const int result = zip.readInChunks(entry, unzipChunkBytes, [&out](const char* data, size_t size) {
    return std::fwrite(data, 1, size, out.get()) == size;
  });
  const bool closed = std::fclose(out.release()) == 0;
  if (result == zipReadOk && closed) {
    gf_logLine("{} unzipped to {}", gf_pathToUtf8(zipName), gf_pathToUtf8(installerName));
    return Unpacked::written;
  }
  gf_logError("Unzipping error code: {}", result == zipReadOk ? zipSinkRefused : result);
  // A partial installer must never be handed to the user.
  fs::remove(installerName, error);
  return Unpacked::copyFailed;
}

// Every entry in turn as install_new_version.exe, so the last one written stays. True when
// the zip opened, some entry was written in this attempt and no copy broke off.
bool lf_unpackInstaller(const fs::path& zipName) {
  const ZipReader zip(zipName);
  if (!zip.isOpen()) {
    gf_logError("Could not open {}", gf_pathToUtf8(zipName));
    return false;
  }
  bool written = false;
  bool broken = false;
  for (const ZipEntry& entry : zip.entries()) {
    const Unpacked result = lf_unpackEntry(zip, entry, zipName);
    written = written || result == Unpacked::written;
    broken = broken || result == Unpacked::copyFailed;
  }
  return written && !broken;
}

void lf_prepareNewVersionFolder() {
  std::error_code error;
  const bool exists = fs::exists(newVersionFolder, error);
  if (error) throw fs::filesystem_error("exists", newVersionFolder, error);
  if (exists) {
    gf_removeFilesFromDirectory(newVersionFolder);
    return;
  }
  fs::create_directory(newVersionFolder, error);
  if (error) throw fs::filesystem_error("create_directory", newVersionFolder, error);
}

std::optional<uintmax_t> lf_fileSize(const fs::path& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (!error) return size;
  gf_logLine("file_size({}) failed: {}", gf_pathToUtf8(path), error.message());
  return std::nullopt;
}

// Moves the unpacked installer into new_version through a temporary name, checking that the
// move kept its size.
bool lf_moveIntoNewVersion() {
  const fs::path target = newVersionFolder / installerName;
  const fs::path temporary = newVersionFolder / (installerName.string() + ".part");
  std::error_code ignored;
  fs::remove(target, ignored);
  fs::remove(temporary, ignored);
  const auto size = lf_fileSize(installerName);
  if (!size) return false;
  std::error_code error;
  fs::rename(installerName, temporary, error);
  if (error) {
    gf_logLine("could not rename {} => {}: {}", gf_pathToUtf8(installerName), gf_pathToUtf8(temporary),
               error.message());
    return false;
  }
  const auto movedSize = lf_fileSize(temporary);
  if (!movedSize) return false;
  if (*size != *movedSize) {
    gf_logLine("rename {} => {} suspicious: size {} != {}", gf_pathToUtf8(installerName),
               gf_pathToUtf8(temporary), *size, *movedSize);
    return false;
  }
  fs::rename(temporary, target, error);
  if (error) {
    gf_logLine("could not finalize rename {} => {}: {}", gf_pathToUtf8(temporary), gf_pathToUtf8(target),
               error.message());
    return false;
  }
  return true;
}

}  // namespace

bool downloadInstaller(const VersionData& version, const DownloadSite& site) {
  const fs::path zipName = fmt::format("setup_{}_d_v{}.zip", programName, version.toString());
  // An installer of an earlier attempt must not pass for this one's.
  std::error_code error;
  if (!lf_removeFile(installerName, &error))
    gf_logError("Warning: could not remove old installer: {}", error.message());
  bool unpacked = false;
  if (!gf_downloadToFile(gf_downloadRoot(site) + "release/" + zipName.string(), zipName, true, site)) {
    gf_setStatusText(fmt::format("Downloading program installer file version {} failed", version.toString()),
                     true);
  } else {
    gf_logLine("Downloaded {}", gf_pathToUtf8(zipName));
    unpacked = lf_unpackInstaller(zipName);
  }
  lf_prepareNewVersionFolder();
  if (!lf_removeFile(zipName, &error))
    gf_logError("Warning: could not remove downloaded zip: {}", error.message());
  if (!fs::exists(installerName, error)) {
    gf_logError("{} does not exists?", gf_pathToUtf8(installerName));
    return false;
  }
  // What is there may be left from an earlier attempt that could not be removed.
  if (!unpacked) return false;
  return lf_moveIntoNewVersion();
}

bool downloadReleaseNotes(const fs::path& target, const DownloadSite& site) {
  return gf_downloadToFile(gf_downloadRoot(site) + "docs/ReleaseNotes.pdf", target, true, site);
}

bool openExplorerAtNewVersion() {
  if (gf_openWithShell(fs::current_path() / newVersionFolder / installerName)) return true;
  gf_mainWindow().showWarning("Could not open File Explorer at new version", programName);
  return false;
}

}  // namespace tlx
