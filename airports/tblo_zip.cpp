// Collecting and zipping the stand files of unrecognised add-on airports.
#include "airports/tblo_zip.h"

#include <fmt/format.h>

#include <list>
#include <system_error>

#include <pugixml.hpp>

#include "airports/airport_facts.h"
#include "airports/park_visit.h"
#include "core/display_state.h"
#include "core/folder_files.h"
#include "core/log.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "platform/gui/window.h"
#include "platform/system/whole_file.h"
#include "platform/zip/zip_archive.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// KMCI's files of this publisher are known to the maker already.
bool lf_isKnownKmci(const fs::path& file) {
  pugi::xml_document document;
  // A file that cannot be parsed counts as not known and goes on to the ordinary tests.
  if (!document.load_file(file.c_str())) return false;
  return gf_findStringParameter(document, "publisher") == "TropicalSim";
}

void lf_copyToTblo(const std::string& stem, const fs::path& file) {
  const fs::path target = tbloFolder / (stem + ".xml");
  std::error_code error;
  fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
  if (error) {
    gf_logError("'{}' failed to copy '{}': {}", file.string(), target.string(), error.message());
    return;
  }
  gf_logLine("{} copied to {}", stem, target.string());
  const fs::path link = myThirdpartyFolder / (stem + ".txt");
  const bool linked = fs::exists(link, error);
  if (error) {
    gf_logError("exists({}) failed: {}", link.string(), error.message());
    return;
  }
  // remove also returns false when the file is already gone, but then without an error, so only a
  // real failure is logged.
  if (linked && !fs::remove(file, error) && error)
    gf_logError("remove({}) failed: {}", file.string(), error.message());
}

}  // namespace

std::optional<std::string> readFileBytes(const fs::path& path) {
  std::string bytes;
  // gf_readWholeFile yields a true value on failure, hence the test without a negation.
  if (gf_readWholeFile(path, &bytes)) return std::nullopt;
  return bytes;
}

// Success takes four things together: a clean close, at least one added file, a zip on disk and a
// size above 0. If one is lacking, whatever lies at the path is deleted, so a zip that exists
// after this call is one reported as made.
bool closeZipAndReport(ZipWriter* archive, const fs::path& zipPath, size_t count) {
  // Must come first, since the archive reads the buffers and writes the zip only now; the size
  // asked for below would otherwise be too early.
  const bool closed = archive->close();
  std::error_code error;
  const fs::file_status status = fs::status(zipPath, error);
  const bool exists = !error && status.type() != fs::file_type::not_found;
  int64_t size = 0;
  if (exists) {
    const uintmax_t bytes = fs::file_size(zipPath, error);
    // On an error file_size returns the largest unsigned value; -1 replaces it, so the log shows
    // the failure and the test for size > 0 refuses it.
    size = error ? -1 : static_cast<int64_t>(bytes);
  }
  gf_logLine("[zip] Added {} files, ok_close={}, exists={}, size={} bytes", count, closed, exists, size);
  const bool made = closed && count != 0 && exists && size > 0;
  if (!made) fs::remove(zipPath, error);
  return made;
}

bool zipFolder(const fs::path& zipPath) {
  if (!fs::is_directory(tbloFolder)) {
    gf_logLine("[zip] Not a directory: {}", tbloFolder.string());
    return false;
  }
  std::error_code error;
  // The error is not examined here, as a folder that could not be made shows up when the archive
  // fails to open.
  if (zipPath.has_parent_path()) fs::create_directories(zipPath.parent_path(), error);
  gf_logLine("[zip] Target file: {}", fs::absolute(zipPath, error).string());
  gf_logLine("[zip] Source dir : {}", fs::absolute(tbloFolder, error).string());
  // Removed before the new archive is opened, so a run that fails later does not leave the earlier
  // zip to be taken for its result.
  if (fs::exists(zipPath, error)) {
    gf_logLine("[zip] Removing old zip {}", zipPath.string());
    fs::remove(zipPath, error);
  }
  ZipWriter archive(zipPath);
  if (!archive.isOpen()) {
    gf_logLine("[zip] Could not open archive for writing");
    return false;
  }
  // A list because its strings keep their addresses while it grows; a vector would move them, and
  // a short string's bytes move with it. Declared after the archive, the buffers are destroyed
  // before it, so the archive must be closed inside this function.
  std::list<std::string> buffers;  // the archive reads them only when it is closed
  size_t count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(tbloFolder)) {
    // Subfolders are passed over and not descended into.
    if (!entry.is_regular_file()) continue;
    auto bytes = readFileBytes(entry.path());
    if (!bytes) {
      gf_logLine("[zip] READ FAIL: {}", entry.path().string());
      // An unreadable file is left out and not counted, while the others still go into the zip.
      continue;
    }
    const std::string name = entry.path().filename().string();
    const std::string& kept = buffers.emplace_back(std::move(*bytes));
    gf_logLine("[zip] Adding (data) {} -> {} ({} bytes)", entry.path().string(), name, kept.size());
    if (!archive.addData(name, kept)) {
      gf_logLine("[zip] ERROR addData({})", name);
      return false;  // the archive is discarded unwritten
    }
    ++count;
  }
  return closeZipAndReport(&archive, zipPath, count);
}

void collectUnrecognisedAirports(const std::vector<std::string>& stems) {
  for (const std::string& stem : stems) {
    const fs::path file = myThirdpartyFolder / (stem + ".xml");
    // Such a file is deleted from the third-party folder and never reaches the copy step; the
    // publisher is looked up for this one stem only.
    if (stem == "KMCI" && lf_isKnownKmci(file)) {
      fs::remove(file);
      continue;
    }
    // Both are required: the airport must be among the known facts and its file must name a
    // publisher. Otherwise the file stays where it is without a log line.
    if (gf_airportFacts(stem) && hasPublisherInfo(file)) lf_copyToTblo(stem, file);
  }
  // Counts what lies in the folder now, not just what this call copied. It has to be taken before
  // the XML files are removed below, as the window shows it afterwards.
  const int64_t count = gf_countDirectoryEntries(tbloFolder);
  if (count == 0) {
    displayState.tbloAirportCount.set(0);
    gf_logLine("All your third party airports are recognised, no off line learning needed.");
    return;
  }
  const bool zipped = zipFolder(tbloZipFile);
  // Only after zipFolder has returned, since it reads these files; the copies go whether or not
  // the zip was made.
  gf_removeXMLFilesFromDirectory(tbloFolder);
  if (!zipped) {
    // No request to mail a zip that was not made; the files stay in my_thirdparty.
    gf_logError("Zippen TBLO folder failed");
    displayState.tbloAirportCount.set(0);
    return;
  }
  displayState.tbloAirportCount.set(count);
  gf_enableControl(tbloButton);
  gf_logLine("\n! Mail {} to {}\n", tbloZipFile.string(), MAKER_CONTACT.value());
  gf_mainWindow().invalidate(settingsAreaRect, false);
}

}  // namespace tlx
