// The installed-airport scan: walks the simulator's packages folders (Official under
// MSFS 2020, and Community), decodes every BGL file with an airport section on a scan
// worker, links or generates a stand file for each supported airport, writes
// output/info/AirportsScanLog.txt, zips the unrecognised airports into tblo/tblo.zip and
// switches SCAN_AIRPORTS off.
//
// Call order: the start-up calls gf_airportsScan on the run's worker thread when
// SCAN_AIRPORTS is on, after maxScanWorkers is set. Every worker is joined before the
// report is written: a worker that was waited for in vain (10 seconds) is reported,
// cancelled and joined, and its file counts as not decoded.
// Filesystem errors of the scan's own steps propagate to the caller.
// Threads: the run's worker thread; the workers run lf_processBGLfile on the pool's threads.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace tlx {

class ScanPool;

void gf_airportsScan();

// Scans the folders, writes the report and collects the unrecognised airports; true when
// a link or generated file was written.
bool runAirportsScan(const std::vector<std::filesystem::path>& folders);
void scanAirportFolders(const std::vector<std::filesystem::path>& folders, ScanPool* pool);
void scanFolderForAirports(const std::filesystem::path& folder, ScanPool* pool);

// An entry the walk leaves out (and does not descend into): a path of 250 characters or
// more, or one whose part below the packages folder names a skipped kind of package.
bool isSkippedAddonFolder(const std::filesystem::path& path, const std::filesystem::path& packagesFolder);

// Before a scan empties my_thirdparty or my_simaddon: moves the XML files that no scan wrote
// (no "num_parkpos") into the folder's backup folder beside it (its name + "_handmade").
void gf_backUpHandmadeFiles(const std::filesystem::path& folder);

// Tests only: the time each wait for a worker's future may take (10 s by default), and a
// hook that each worker calls before it reads its file.
using BglFileHook =
    std::function<void(const std::filesystem::path& file, const std::atomic<bool>& cancelled)>;
void gf_setScanWaitLimit(std::chrono::milliseconds limit);
void gf_setBglFileHook(BglFileHook hook);

// The scan's state back to that of a fresh process: an empty report, airportFilesChanged
// clear, the default wait limit and no hook.
void gf_resetAirportScanState();

}  // namespace tlx
