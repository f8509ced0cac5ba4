// The walk of one package folder and the scan workers of its aircraft.cfg files.
#include "liveries/livery_scan.h"

#include <fmt/format.h>

#include <array>
#include <deque>
#include <exception>
#include <future>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/charset.h"
#include "core/log.h"
#include "core/scan_pool.h"
#include "core/scan_workers.h"
#include "core/string_utils.h"
#include "core/text_file.h"
#include "liveries/aircraft_cfg_keys.h"
#include "liveries/aircraft_cfg_model.h"
#include "liveries/fltsim_sections.h"
#include "liveries/ivao_sections.h"
#include "platform/system/utf.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

constexpr size_t reservedFileLines = 4096;
constexpr size_t longestDescendedPath = 249;  // bytes of UTF-8

// Folders of packages that hold aircraft.cfg files of no AI traffic.
constexpr std::array<std::string_view, 9> pruneWords{
    "airport", "lvfr", "mkstudios", "simwings", "fsdreamteam", "navigraph", "flytampa", "inibuilds", "_CVT_"};

struct Outstanding {
  std::future<CfgFileResult> result;
  fs::path path;
};

bool lf_isIvaoPath(const fs::path& path) {
  const std::string& text = path.native();
  return text.find("ivao_x-csl") != std::string::npos || text.find("IVAO_MTL") != std::string::npos;
}

// Ends the worker's reading with the line of a charset that cannot be told.
bool lf_readCfgLines(const fs::path& path, bool errorLine, std::vector<std::string>* lines) {
  const TextCharset charset = gf_detectTextCharset(path);
  if (charset == TextCharset::none_found) {
    if (errorLine)
      gf_logError("! No text encoding detected for {}", gf_pathToUtf8(path));
    else
      gf_logLine("! No text encoding detected for {}", gf_pathToUtf8(path));
    return false;
  }
  lines->reserve(reservedFileLines);
  if (!gf_readLinesByCharset(lines, path, charset)) {
    gf_logLine("! Failed reading {}", gf_pathToUtf8(path));
    return false;
  }
  return true;
}

std::list<LiveryData> lf_searchLiveriesinFileUnguarded(int32_t packageIndex, const fs::path& path) {
  const fs::file_type type = fs::status(path).type();
  if (type == fs::file_type::none || type == fs::file_type::not_found) return {};
  const fs::path folder = path.parent_path();
  std::vector<std::string> lines;
  if (!lf_readCfgLines(path, false, &lines)) return {};
  if (!checkFltsimNumbers(lines, path)) return {};
  const std::string model = modelOfAircraftCfg(path, lines);
  if (model.empty()) return {};
  return parseFltsimSections(packageIndex, lines, model, path, folder);
}

std::list<LiveryData> lf_searchLiveriesinFile(int32_t packageIndex, const fs::path& path) {
  try {
    return lf_searchLiveriesinFileUnguarded(packageIndex, path);
  } catch (const std::exception& error) {
    gf_logLine("! Exception in lf_searchLiveriesinFile {}: {}", gf_pathToUtf8(path), error.what());
    throw;
  }
}

std::list<LiveryData> lf_searchLiveriesinIVAOFileUnguarded(int32_t packageIndex, const fs::path& path) {
  const std::string model = ivaoModelFromPath(path);
  if (model.empty()) return {};
  const fs::path folder = path.parent_path();
  std::vector<std::string> lines;
  if (!lf_readCfgLines(path, true, &lines)) return {};
  if (!checkFltsimNumbers(lines, path)) return {};
  return parseIvaoSections(packageIndex, lines, model, path, folder);
}

std::list<LiveryData> lf_searchLiveriesinIVAOFile(int32_t packageIndex, const fs::path& path) {
  try {
    return lf_searchLiveriesinIVAOFileUnguarded(packageIndex, path);
  } catch (const std::exception& error) {
    gf_logLine("! Exception in lf_searchLiveriesinIVAOFile {}: {}", gf_pathToUtf8(path), error.what());
    throw;
  } catch (...) {
    gf_logLine("! Unknown exception in lf_searchLiveriesinIVAOFile {}", gf_pathToUtf8(path));
    throw;
  }
}

// A regular file (links followed) with the aircraft file's name.
bool lf_isAircraftFile(const fs::directory_entry& entry) {
  return gf_isAircraftCfgName(entry.path()) && entry.is_regular_file();
}

void lf_startWorker(int32_t packageIndex, const fs::path& path, const FolderScan& scan, ScanPool* pool,
                    std::deque<Outstanding>* outstanding) {
  auto task = std::make_shared<std::packaged_task<CfgFileResult()>>(
      [readFile = scan.readFile, dontUse = scan.dontUse, packageIndex, path] {
        return readFile ? readFile(packageIndex, path) : gf_scanAircraftCfgFile(packageIndex, path, dontUse);
      });
  outstanding->push_back({task->get_future(), path});
  try {
    gf_startScanWorker(pool, [task] { (*task)(); });
  } catch (...) {
    outstanding->pop_back();
    throw;
  }
}

// Takes the oldest result off the list: its liveries to scannedLiveries, its findings to
// the report lists; a failed or late one is logged with the failure line.
void lf_collectOldest(std::deque<Outstanding>* outstanding, FolderScan* scan,
                      fmt::format_string<const char*> failureLine) {
  Outstanding oldest = std::move(outstanding->front());
  outstanding->pop_front();
  try {
    if (oldest.result.wait_for(scan->resultWait) != std::future_status::ready) {
      // The worker runs on with its own findings; nothing of it is collected any more.
      ++scan->givenUp;
      const double seconds = std::chrono::duration<double>(scan->resultWait).count();
      addInvalidCfgFile(
          fmt::format("{} given up: no result within {:g} seconds", gf_narrowPathText(oldest.path), seconds));
      throw std::runtime_error(fmt::format("Future wait timed out after {:g} seconds", seconds));
    }
    CfgFileResult result = oldest.result.get();
    gf_settleWorkerFindings(&result.findings, &result.liveries);
    scannedLiveries.splice(scannedLiveries.end(), result.liveries);
  } catch (const std::exception& error) {
    gf_logError(failureLine, error.what());
  }
}

}  // namespace

CfgFileResult gf_scanAircraftCfgFile(int32_t packageIndex, const fs::path& path,
                                     const DontUseTitleSet& dontUse) {
  CfgFileResult result;
  result.findings.dontUse = dontUse;
  const HeldFindings held(&result.findings);
  result.liveries = lf_isIvaoPath(path) ? lf_searchLiveriesinIVAOFile(packageIndex, path)
                                        : lf_searchLiveriesinFile(packageIndex, path);
  return result;
}

FolderScan gf_newFolderScan() {
  FolderScan scan;
  scan.dontUse =
      std::make_shared<const std::unordered_set<std::string>>(dontUseTitles.begin(), dontUseTitles.end());
  return scan;
}

bool gf_isAircraftCfgName(const fs::path& path) {
  return gf_equalsUppercased(".CFG", path.extension().native()) &&
         gf_equalsUppercased("AIRCRAFT", path.stem().native());
}

bool gf_mayDescendInto(const fs::path& entry, const fs::path& packageFolder) {
  // The walk's entries begin with the package folder as given.
  const std::string& full = entry.native();
  const std::string& package = packageFolder.native();
  const std::string_view below =
      full.starts_with(package) ? std::string_view(full).substr(package.size()) : std::string_view(full);
  for (const std::string_view word : pruneWords)
    if (below.find(word) != std::string::npos) return false;
  return full.size() <= longestDescendedPath;  // the path's bytes are its UTF-8 here
}

void scanFolderForLiveries(int32_t packageIndex, const fs::path& folder, FolderScan* scan) {
  // Threads are started once per folder, not once per file; a thread stuck on a given-up
  // file is let run on when the walk ends.
  ScanPool pool(maxScanWorkers.load(), PoolEnd::letRunOn);
  std::deque<Outstanding> outstanding;
  std::error_code error;
  fs::recursive_directory_iterator walk(
      folder, fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied,
      error);
  // A failure to open or to go on ends the walk; what was found is still collected.
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    try {
      if (!gf_mayDescendInto(entry.path(), folder)) walk.disable_recursion_pending();
      if (!lf_isAircraftFile(entry)) continue;
      gf_waitForWorkerSlot();
      lf_startWorker(packageIndex, entry.path(), *scan, &pool, &outstanding);
      if (static_cast<int64_t>(outstanding.size()) > maxScanWorkers.load())
        lf_collectOldest(&outstanding, scan, "liveries inner search aborted: {}");
    } catch (const std::exception& failure) {
      gf_logError("liveries search in {} aborted, cause: {}", gf_pathToUtf8(entry.path()), failure.what());
    }
  }
  while (!outstanding.empty())
    lf_collectOldest(&outstanding, scan, "liveries search aborted, futs outer, {}");
}

}  // namespace tlx
