// The walk of one packages folder and the worker body of one BGL file.
#include <fmt/format.h>

#include <array>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>

#include "airports/airport_facts.h"
#include "airports/airport_scan.h"
#include "airports/bgl_decoder.h"
#include "airports/generated_airports.h"
#include "airports/scan_report.h"
#include "core/log.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/scan_pool.h"
#include "core/scan_workers.h"
#include "core/sim_choice.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Walks a packages folder on the calling thread and hands each BGL file that passes the path
// filters and has an airport section to the pool. FolderWalk carries the futures in starting
// order: lf_startWorker awaits the oldest when too many are outstanding, and scanFolderForAirports
// awaits the rest after the walk. A worker's exception therefore surfaces on the walking thread,
// where it becomes a report line and the scan goes on. The wait limit and the file hook are shared
// with the workers under seamMutex.
constexpr std::chrono::milliseconds kDefaultWaitLimit{10000};
constexpr std::array<std::string_view, 13> kSkippedPackageWords{
    "tutorials",  "aircraft",  "bushtrip",        "discovery",           "point-of-interest",
    "simobjects", "vcockpits", "aig-aitraffic",   "justflight-aircraft", "fsltl",
    "gsx-pro",    "gsx-world", "landingchallenge"};
constexpr std::array<std::string_view, 3> kSkippedFileWords{"statics", "afcad updates", "_heliports"};

std::mutex seamMutex;
std::chrono::milliseconds waitLimit = kDefaultWaitLimit;
BglFileHook fileHook;

std::chrono::milliseconds lf_waitLimit() {
  std::lock_guard lock(seamMutex);
  return waitLimit;
}

// Hands out a copy, so the hook runs without seamMutex held and can be replaced meanwhile.
BglFileHook lf_fileHook() {
  std::lock_guard lock(seamMutex);
  return fileHook;
}

// Characters of a UTF-8 text: every byte that does not continue a sequence.
size_t lf_characterCount(std::string_view text) {
  size_t count = 0;
  // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them. The two
  // bytes C3 A9 of "é" count as one character: C3 masks to C0 and is counted, A9 masks to 80 and
  // is not.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  return count;
}

std::string lf_lower(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change; the bytes of longer UTF-8 sequences lie outside this range and
    // stay intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool lf_containsAny(std::string_view text, const auto& words) {
  for (const std::string_view word : words) {
    if (text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// The callbacks hold their own copies of the packages folder, but the cancel flag is kept as a
// pointer and must outlive the returned outputs.
BglOutputs lf_scanOutputs(const fs::path& packagesFolder, const std::atomic<bool>* cancelled) {
  BglOutputs out;
  out.isKnownAirport = [](std::string_view code) { return gf_airportFacts(code).has_value(); };
  out.linkAirport = [packagesFolder](AirportFile* airport, std::string_view bglPath) {
    return linkAirportToArchive(airport, bglPath, packagesFolder);
  };
  out.writeGenerated = [](AirportFile* airport, int32_t helipads) {
    writeGeneratedAirport(airport, helipads);
  };
  out.unrecognisedAirport = [packagesFolder](std::string_view bglPath) {
    handleUnrecognisedAirport(bglPath, packagesFolder);
  };
  out.scanMessage = [](std::string_view text) { addScanMessage(text); };
  out.logLine = [](std::string_view text) { gf_logLine(text); };
  out.logError = [](std::string_view text) { gf_logError(text); };
  out.msfs2020 = msfs2020Selected.load();
  out.cancelled = cancelled;
  return out;
}

// The body of one worker. Lowers runningScanWorkers on every way out.
void lf_processBGLfile(const fs::path& file, const fs::path& packagesFolder,
                       const std::atomic<bool>& cancelled) {
  struct CountDown {
    ~CountDown() { --runningScanWorkers; }
  } countDown;
  try {
    if (cancelled) return;
    if (const BglFileHook hook = lf_fileHook()) hook(file, cancelled);
    // Asked again because the cancel may have come while the hook ran.
    if (cancelled) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    const std::vector<uint32_t> words = readFileAsUint32(in);
    gf_walkBglSections(words, file.string(), lf_scanOutputs(packagesFolder, &cancelled));
  } catch (const std::exception& e) {
    gf_logError("Exception in lf_processBGLfile (std::ex): " + file.string() + " \x97 " + e.what());
    // Rethrown so that the exception reaches the task's future; the walk then adds it to the scan
    // report, besides the error line logged here.
    throw;
  } catch (...) {
    gf_logError("Exception in lf_processBGLfile: {}", file.string());
    throw;
  }
}

// Waits for the future at most the wait limit; raises its exception or the time-out.
void lf_awaitResult(std::future<void>* future) {
  // Giving up the wait does not end the task: it runs on in the pool and stays counted in
  // runningScanWorkers until it returns.
  if (future->wait_for(lf_waitLimit()) == std::future_status::timeout)
    throw std::runtime_error("Future wait timed out after 10 seconds");
  future->get();
}

struct FolderWalk {
  fs::path folder;  // the packages folder
  ScanPool* pool = nullptr;
  std::deque<std::future<void>> futures;
  std::set<fs::path> visitedFolders;  // real folders, so that a link loop ends
  // Set by lf_startWorker and tested before each entry, so every level of the recursion returns
  // without starting more files.
  bool stopped = false;
};

void lf_reportAborted(const FolderWalk& walk, std::string_view cause) {
  addScanMessage(fmt::format("{} airports search in folder {} aborted, cause: {}", "===> ",
                             walk.folder.string(), cause));
}

void lf_startWorker(const fs::path& file, FolderWalk* walk) {
  gf_waitForWorkerSlot();
  // After the wait, so that a stop that came while it waited starts no worker.
  if (gf_stopRequested() || gf_userClosed()) {
    walk->stopped = true;
    return;
  }
  // Raised before submit, because the task may finish and lower the count before submit returns.
  ++runningScanWorkers;
  try {
    walk->futures.push_back(
        walk->pool->submit([file, folder = walk->folder](const std::atomic<bool>& cancelled) {
          lf_processBGLfile(file, folder, cancelled);
        }));
  } catch (...) {
    --runningScanWorkers;
    throw;
  }
  // With maxScanWorkers at 4, the fifth future makes the walk wait for the oldest one, which
  // leaves four. A setting below 1 counts as 1.
  if (walk->futures.size() <= static_cast<size_t>(std::max(1, maxScanWorkers.load()))) return;
  try {
    lf_awaitResult(&walk->futures.front());
  } catch (const std::exception& e) {
    addScanMessage(fmt::format("{} airports search aborted, futs inner,\n{}\n{}\n{}", "===> ", e.what(),
                               walk->futures.size(), file.string()));
  }
  // Removed after a failure or a time-out too, so that no future is awaited twice and a stuck file
  // holds up the walk once only.
  walk->futures.pop_front();
}

void lf_walkFolder(const fs::path& folder, FolderWalk* walk);

void lf_handleEntry(const fs::directory_entry& entry, FolderWalk* walk) {
  const fs::path& path = entry.path();
  // Tested before the entry's kind, so a skipped folder is never entered and nothing below it is
  // looked at.
  if (isSkippedAddonFolder(path, walk->folder)) return;
  if (entry.is_directory()) {
    // The canonical path resolves links, so a folder reached a second time by another route is not
    // walked again.
    if (walk->visitedFolders.insert(fs::canonical(path)).second) lf_walkFolder(path, walk);
    return;
  }
  if (!entry.is_regular_file() || lf_lower(path.extension().string()) != ".bgl") return;
  if (lf_containsAny(path.lexically_relative(walk->folder).string(), kSkippedFileWords)) return;
  // Checked on the walking thread, so a file without an airport section takes no worker slot.
  if (!bglHasAirportSection(path)) return;
  lf_startWorker(path, walk);
}

// One folder of the walk, in listing order, each sub-folder right after its entry. An
// error ends this folder only: it is reported and the walk goes on after it.
void lf_walkFolder(const fs::path& folder, FolderWalk* walk) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    if (walk->stopped) return;
    // An exception from one entry is caught inside the loop, so the next entry of the same folder
    // still gets its turn. A listing error instead leaves the loop and is reported below it.
    try {
      lf_handleEntry(*entries, walk);
    } catch (const std::exception& e) {
      lf_reportAborted(*walk, e.what());
    }
  }
  if (error)
    lf_reportAborted(*walk,
                     fs::filesystem_error("directory_iterator::directory_iterator", folder, error).what());
}

}  // namespace

bool isSkippedAddonFolder(const fs::path& path, const fs::path& packagesFolder) {
  // The whole path counts here, not just the part below the packages folder: 249 characters pass,
  // 250 are skipped.
  if (lf_characterCount(path.string()) >= 250) return true;
  // Only the part below the packages folder: an install under a folder named "aircraft"
  // still has its packages scanned.
  const std::string below = lf_lower(path.lexically_relative(packagesFolder).string());
  return below.find(fsBaseName.string()) != std::string::npos || lf_containsAny(below, kSkippedPackageWords);
}

void scanFolderForAirports(const fs::path& folder, ScanPool* pool) {
  addScanMessage(fmt::format("Scanning for {} airports in {}", "addon ", folder.string()));
  FolderWalk walk;
  walk.folder = folder;
  walk.pool = pool;
  std::error_code error;
  // Marks the start folder as visited, so a link back to it is not followed. The error is not
  // examined here, since a folder that cannot be opened is reported by lf_walkFolder.
  walk.visitedFolders.insert(fs::canonical(folder, error));
  lf_walkFolder(folder, &walk);
  // Also runs after a stop. Each remaining future gets the full wait limit of its own, counted
  // from when its turn comes.
  while (!walk.futures.empty()) {
    try {
      lf_awaitResult(&walk.futures.front());
    } catch (const std::exception& e) {
      addScanMessage(fmt::format("{} airports search in {} aborted, futs outer error: {}", "===> ",
                                 folder.string(), e.what()));
    }
    walk.futures.pop_front();
  }
}

void gf_setScanWaitLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(seamMutex);
  waitLimit = limit;
}

void gf_setBglFileHook(BglFileHook hook) {
  std::lock_guard lock(seamMutex);
  fileHook = std::move(hook);
}

// Puts back the default wait limit, removes the hook and throws away report lines not yet taken.
void gf_resetAirportScanState() {
  gf_setScanWaitLimit(kDefaultWaitLimit);
  gf_setBglFileHook(nullptr);
  gf_takeScanMessages();
  gf_resetAirportFilesChanged();
}

}  // namespace tlx
