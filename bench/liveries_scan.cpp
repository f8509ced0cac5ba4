// The livery scan of a generated install (3 packages, 3,000 aircraft.cfg files, 30,000
// sections) on a warm cache: the scan as it runs (the walk feeding each folder's pool of
// maxScanWorkers threads), against the same pool size reading a list of the files made by
// the walk beforehand. Reported in files per second, with the peak number of workers
// running at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/liveries_bench_folder.h"
#include "core/scan_workers.h"
#include "liveries/livery_scan.h"
#include "liveries/livery_scan_entry.h"
#include "refdata/aircraft_database.h"
#include "tools/livery_install_generator.h"

namespace {

namespace fs = std::filesystem;
using namespace tlx;

constexpr size_t filesPerPackage = 1000;
constexpr size_t sectionsPerFile = 10;

struct ScanBench {
  bench::LiveriesBenchFolder folder{"scan"};
  LiveryInstall install;
  std::vector<fs::path> files;  // in the walk's order

  ScanBench() {
    LiveryInstallOptions options{
        .packages = 3, .filesPerPackage = filesPerPackage, .sectionsPerFile = sectionsPerFile};
    options.airlines.assign(gf_dbase().icaoAirlines.begin(), gf_dbase().icaoAirlines.end());
    options.types.clear();
    for (const std::string& type : gf_dbase().aircraftTypes)
      if (type.size() == 4 && options.types.size() < 20) options.types.push_back(type);
    install = gf_generateLiveryInstall(fs::current_path() / "sim", options);
    for (const fs::path& package : install.packageFolders)
      for (const auto& entry : fs::recursive_directory_iterator(package))
        if (gf_isAircraftCfgName(entry.path()) && gf_mayDescendInto(entry.path().parent_path(), package))
          files.push_back(entry.path());
    maxScanWorkers = static_cast<int32_t>(std::max(1U, std::thread::hardware_concurrency()));
  }
};

ScanBench& lf_bench() {
  static ScanBench bench;
  return bench;
}

// Raises the peak to the running count.
void lf_notePeak(std::atomic<int32_t>* peak, int32_t now) {
  int32_t seen = *peak;
  while (now > seen && !peak->compare_exchange_weak(seen, now)) {
  }
}

void lf_report(benchmark::State& state, size_t liveries, int32_t peak) {
  const ScanBench& bench = lf_bench();
  if (liveries != bench.install.liveries)
    state.SkipWithError(fmt::format("{} liveries of {}", liveries, bench.install.liveries).c_str());
  state.counters["files_per_s"] = benchmark::Counter(
      static_cast<double>(bench.install.cfgFiles * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_workers"] = peak;
  state.counters["max_workers"] = maxScanWorkers.load();
}

void BM_Scan(benchmark::State& state) {
  ScanBench& bench = lf_bench();
  std::atomic<int32_t> peak{0};
  size_t liveries = 0;
  for (auto _ : state) {
    gf_resetLiveryScan();
    FolderScan scan = gf_newFolderScan();
    scan.readFile = [&peak, &scan](int32_t packageIndex, const fs::path& path) {
      lf_notePeak(&peak, runningScanWorkers);
      return gf_scanAircraftCfgFile(packageIndex, path, scan.dontUse);
    };
    for (size_t p = 0; p < bench.install.packageFolders.size(); ++p)
      scanFolderForLiveries(static_cast<int32_t>(p + 1), bench.install.packageFolders[p], &scan);
    liveries = scannedLiveries.size();
    if (scan.givenUp > 0) state.SkipWithError("a file was given up");
  }
  lf_report(state, liveries, peak);
  gf_resetLiveryScan();
}

// The same walk first, then its files through maxScanWorkers threads that each take the
// next file; results are settled in file order afterwards, as the scan would.
void BM_ScanFixedPool(benchmark::State& state) {
  ScanBench& bench = lf_bench();
  std::atomic<int32_t> peak{0};
  size_t liveries = 0;
  for (auto _ : state) {
    gf_resetLiveryScan();
    const FolderScan scan = gf_newFolderScan();
    std::vector<fs::path> files;
    for (const fs::path& package : bench.install.packageFolders)
      for (auto walk = fs::recursive_directory_iterator(package); walk != fs::recursive_directory_iterator();
           ++walk) {
        if (!gf_mayDescendInto(walk->path(), package)) walk.disable_recursion_pending();
        if (gf_isAircraftCfgName(walk->path()) && walk->is_regular_file()) files.push_back(walk->path());
      }
    if (files != bench.files) state.SkipWithError("another walk");
    std::vector<CfgFileResult> results(files.size());
    std::atomic<size_t> next{0};
    std::atomic<int32_t> running{0};
    std::vector<std::thread> pool;
    for (int32_t t = 0; t < maxScanWorkers; ++t)
      pool.emplace_back([&] {
        lf_notePeak(&peak, ++running);
        for (size_t i = next++; i < bench.files.size(); i = next++)
          results[i] = gf_scanAircraftCfgFile(1, bench.files[i], scan.dontUse);
        --running;
      });
    for (std::thread& thread : pool) thread.join();
    for (CfgFileResult& result : results) {
      gf_settleWorkerFindings(&result.findings, &result.liveries);
      scannedLiveries.splice(scannedLiveries.end(), result.liveries);
    }
    liveries = scannedLiveries.size();
  }
  lf_report(state, liveries, peak);
  gf_resetLiveryScan();
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanFixedPool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
