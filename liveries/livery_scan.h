// The livery scan of one AI package folder: the walk that finds its aircraft.cfg files and
// the scan workers that read them on a pool of maxScanWorkers threads.
//
// Call order: the scan entry (livery_scan_entry.h) fills dontUseTitles, makes one
// FolderScan with them and calls scanFolderForLiveries once per package folder, in scan order.
// Threads: the walk runs on the run's worker thread and alone appends to scannedLiveries;
// each file is read by a scan worker of its own (core/scan_workers.h) on the folder's pool
// (core/scan_pool.h), never more running than maxScanWorkers and never more results waiting
// than that. A pool thread stuck on a given-up file keeps its slot until the file ends; the
// walk does not wait for it. A worker holds its findings apart (scan_results.h) and hands
// them over with its liveries through its future, so a worker given up after its wait
// never touches the report lists or scannedTitles.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_set>

#include "liveries/livery_data.h"
#include "liveries/scan_results.h"

namespace tlx {

// What a scan worker hands back: the liveries of its file and what it found besides.
struct CfgFileResult {
  std::list<LiveryData> liveries;
  WorkerFindings findings;
};

using DontUseTitleSet = std::shared_ptr<const std::unordered_set<std::string>>;

// The liveries of one aircraft.cfg as a scan worker reads it, its findings held in the
// result: a file whose path holds "ivao_x-csl" or "IVAO_MTL" by the IVAO MTL rules, any
// other by the standard rules. Raises what the reading raised (logged with the path).
CfgFileResult gf_scanAircraftCfgFile(int32_t packageIndex, const std::filesystem::path& path,
                                     const DontUseTitleSet& dontUse);

// What one scan shares with the walks of its folders.
struct FolderScan {
  DontUseTitleSet dontUse;                      // from dontUseTitles, before the first walk
  std::chrono::milliseconds resultWait{10000};  // the longest wait for one result
  std::function<CfgFileResult(int32_t packageIndex, const std::filesystem::path& path)>
      readFile;         // empty: gf_scanAircraftCfgFile
  int64_t givenUp = 0;  // files whose result did not come in time
};

// A FolderScan of the current dontUseTitles with the standard wait.
FolderScan gf_newFolderScan();

// Whether the file is an aircraft file: "aircraft" and ".cfg" in any letter case.
bool gf_isAircraftCfgName(const std::filesystem::path& path);

// Whether the walk may go below the entry: its path below the package folder holds none of
// the words of packages that are no AI traffic ("airport", "lvfr", ...; case counts), and
// its full path is shorter than 250 bytes.
bool gf_mayDescendInto(const std::filesystem::path& entry, const std::filesystem::path& packageFolder);

// Walks the package folder and appends the liveries of every aircraft file found to
// scannedLiveries, in the order the files were found, with their findings settled in that
// order. A result not ready within the scan's wait is given up: logged, counted in
// scan->givenUp and listed in invalidAircraftCfgLines. Problems inside the folder are
// logged, never raised.
void scanFolderForLiveries(int32_t packageIndex, const std::filesystem::path& folder, FolderScan* scan);

}  // namespace tlx
