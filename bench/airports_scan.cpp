// The BGL decoder on one large airport, the quick test, and the scan of a generated packages
// folder of 20,000 files (2 % airport files, three of 50 MB) at several worker caps.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "airports/airport_facts.h"
#include "airports/airport_facts_hooks.h"
#include "airports/airport_scan.h"
#include "airports/bgl_decoder.h"
#include "airports/generated_airports.h"
#include "airports/scan_report.h"
#include "core/program_paths.h"
#include "core/scan_pool.h"
#include "core/scan_workers.h"
#include "tools/bgl_generator.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Times three layers of the airport scan: decoding one airport from memory, the section test on a
// tree of files, and the whole scan through a ScanPool. The last two share a tree that is built on
// first use and also changes the process's working folder and facts lookup. Each benchmark
// compares its result with a known count and reports an error on a mismatch, so a broken run is
// not taken for a fast one. These codes serve both the generated files and the lookup, which keeps
// the two in agreement.
const std::vector<std::string> kCodes{"EHAM", "EDDF", "EGLL", "LFPG", "LOWW", "KJFK", "YSSY", "EDDM"};

// Gives 50 helipads and 3000 parkings, the 3050 stands that the benchmark expects. Changing either
// count means changing that number too.
std::string lf_largeAirport() {
  BglAirport airport;
  for (int i = 0; i < 50; ++i) airport.helipads.push_back({52.3 + i * 1e-3, 4.7, 20.0F, 32});
  for (uint32_t i = 0; i < 3000; ++i) {
    BglParking parking;
    parking.number = i % 300;  // each id ten times: g0 .. g0i
    parking.latitude = 52.3 + i * 1e-5;
    parking.longitude = 4.7;
    parking.airlines = {"KLM", "DLH"};
    airport.parkings.push_back(parking);
  }
  return gf_bglAirportFile({airport});
}

// The returned callbacks keep the stands pointer, so its target must outlive them. Only
// writeGenerated records something; the others discard their input or give a fixed answer.
BglOutputs lf_quietOutputs(size_t* stands) {
  BglOutputs out;
  out.isKnownAirport = [](std::string_view) { return true; };
  out.linkAirport = [](AirportFile*, std::string_view) { return false; };
  out.writeGenerated = [stands](AirportFile* airport, int32_t) { *stands = airport->stands.size(); };
  out.unrecognisedAirport = [](std::string_view) {};
  out.scanMessage = [](std::string_view) {};
  out.logLine = [](std::string_view) {};
  out.logError = [](std::string_view) {};
  return out;
}

void BM_DecodeLargeAirport(benchmark::State& state) {
  const std::string bytes = lf_largeAirport();
  size_t stands = 0;
  const BglOutputs out = lf_quietOutputs(&stands);
  // One decode outside the timing checks the count; after an error the timed loop is not entered.
  gf_decodeBglBytes(bytes, "x.bgl", out);
  if (stands != 3050) state.SkipWithError("the airport did not decode to 3050 stands");
  for (auto _ : state) {
    gf_decodeBglBytes(bytes, "x.bgl", out);
    benchmark::DoNotOptimize(stands);
  }
  state.SetItemsProcessed(state.iterations() * 3050);
}
BENCHMARK(BM_DecodeLargeAirport)->Unit(benchmark::kMillisecond);

// The generated tree, made once per process in a working folder of its own.
struct ScanTree {
  // The process id keeps two simultaneous runs apart. home is declared before packages because the
  // latter's initialiser reads it.
  fs::path home = fs::temp_directory_path() / ("orva-bench-scan-" + std::to_string(::getpid()));
  fs::path packages = home / "packages" / "Community";
  std::vector<fs::path> files;

  ScanTree() {
    gf_writeBglTree(packages, kCodes, BglTreeOptions{});
    for (const auto& entry : fs::recursive_directory_iterator(packages)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    fs::create_directories(home / myThirdpartyFolder);
    // From here relative paths resolve inside home, so what is written through them is removed
    // with the tree.
    fs::current_path(home);
    gf_setAirportFactsLookup([](std::string_view code) -> std::optional<AirportFacts> {
      for (const std::string& known : kCodes) {
        if (known == code) return AirportFacts{};
      }
      return std::nullopt;
    });
  }
  ~ScanTree() {
    // Leaves the folder before deleting it, so the process does not stay in a working directory
    // that is gone.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(home);
  }
};

// Both callers fetch the tree before their timed loop, which keeps its construction out of the
// results.
ScanTree& lf_tree() {
  static ScanTree tree;
  return tree;
}

void BM_QuickTest(benchmark::State& state) {
  ScanTree& tree = lf_tree();
  size_t airports = 0;
  for (auto _ : state) {
    // Reset on each pass, so the check after the loop sees one pass: 2 % of 20,000 files is 400.
    airports = 0;
    for (const fs::path& file : tree.files)
      airports += file.extension() == ".bgl" && bglHasAirportSection(file) ? 1 : 0;
  }
  if (airports != 400) state.SkipWithError("the tree does not hold 400 airport files");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.files.size()));
}
BENCHMARK(BM_QuickTest)->Unit(benchmark::kMillisecond);

void BM_ScanTree(benchmark::State& state) {
  ScanTree& tree = lf_tree();
  const auto cap = static_cast<int32_t>(state.range(0));
  maxScanWorkers = cap;
  int32_t threads = 0;
  const int64_t waitBefore = gf_airportLinkWaitNanoseconds();
  for (auto _ : state) {
    runningScanWorkers = 0;
    ScanPool pool(cap);
    scanAirportFolders({tree.packages}, &pool);
    // Joins the workers before the thread count and the messages are read.
    pool.cancelAndJoin();
    threads = pool.threadsStarted();
    state.PauseTiming();
    const size_t lines = gf_takeScanMessages().size();
    if (lines < 400) state.SkipWithError("the scan did not report every airport file");
    state.ResumeTiming();
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes. It is the peak of the whole process, so a later cap cannot
  // show less than an earlier one.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["threads"] = threads;
  state.counters["threads_one_per_file"] = 400;
  // The wait is a running total, hence the difference. 6,000,000 ns over 3 iterations is 6 ms in
  // all, reported as 2 ms.
  state.counters["link_wait_ms"] =
      benchmark::Counter(static_cast<double>(gf_airportLinkWaitNanoseconds() - waitBefore) / 1e6,
                         benchmark::Counter::kAvgIterations);
}
// hardware_concurrency may return 0, which max turns into 1. Wall time is used because the work
// runs on pool threads, which the main thread's CPU time leaves out.
BENCHMARK(BM_ScanTree)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int64_t>(std::max(1U, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace tlx
