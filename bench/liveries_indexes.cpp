// The start-up's livery work at N and 2N liveries: the final form of a scanned list,
// writing LiveriesScanned.xml, and reading it back into the livery indexes.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <list>
#include <string>
#include <vector>

#include "bench/liveries_bench_folder.h"
#include "core/program_paths.h"
#include "liveries/category_liveries.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/scan_results.h"
#include "liveries/scanned_liveries.h"
#include "refdata/aircraft_database.h"

namespace {

// n liveries of the generated database, in the benchmarks' own folder.
std::list<tlx::LiveryData> lf_liveries(size_t n) {
  // Built on the first call and kept to the program's end, so the benchmarks here share one folder
  // and one database. It must stand before the return, because its constructor reads the database
  // the liveries are drawn from.
  static tlx::bench::LiveriesBenchFolder folder("liveries");
  return tlx::bench::gf_databaseLiveries(n);
}

void BM_FinalForm(benchmark::State& state) {
  const std::list<tlx::LiveryData> liveries = lf_liveries(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // The finishing step works on the global list itself, so each run gets the same unfinished
    // copy and no conversion lines. Copying up to 60,000 records is kept out of the time.
    state.PauseTiming();
    tlx::scannedLiveries = liveries;
    tlx::registrationConversionLines.clear();
    state.ResumeTiming();
    tlx::gf_finishScannedLiveries({.prioritizePackages = true});
    benchmark::DoNotOptimize(tlx::scannedLiveries.size());
  }
  if (tlx::scannedLiveries.empty()) state.SkipWithError("no livery left in the final form");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FinalForm)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_WriteLiveriesScannedXml(benchmark::State& state) {
  // Filling and sorting happen once, before the loop, so only the writing is timed and every run
  // is given the same list.
  tlx::scannedLiveries = lf_liveries(static_cast<size_t>(state.range(0)));
  tlx::gf_sortScannedLiveries();
  bool written = false;
  // Keeps the result of the last run only, which the check below reads.
  for (auto _ : state) benchmark::DoNotOptimize(written = tlx::writeLiveriesScannedXml());
  if (!written) state.SkipWithError("LiveriesScanned.xml not written");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteLiveriesScannedXml)
    ->Arg(30000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// What the start-up does with the file: read it, build every index, summarise the categories.
void BM_ReadAndBuildIndexes(benchmark::State& state) {
  tlx::scannedLiveries = lf_liveries(static_cast<size_t>(state.range(0)));
  tlx::gf_sortScannedLiveries();
  // The loop reads this file back, so it has to be written before the first run.
  tlx::writeLiveriesScannedXml();
  for (auto _ : state) {
    tlx::readScannedLiveriesXml();
    tlx::buildAirlineIndex();
    tlx::splitIndexPaxCargo();
    tlx::buildGenericByTypeMaps();
    for (size_t category = 0; category < tlx::aircraftCategoryCount; ++category)
      tlx::logCategoryLiveries(static_cast<tlx::AircraftCategory>(category), {});
    tlx::logGenericLiveries();
    // Emptying the list is timed too, as a step of each run. The check after the loop therefore
    // looks at the indexes, which outlive the list.
    tlx::scannedLiveries.clear();
    benchmark::DoNotOptimize(tlx::liveryIndexes.paxByType.size());
  }
  if (tlx::liveryIndexes.paxByType.empty()) state.SkipWithError("no index built");
  state.counters["titles"] = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndBuildIndexes)
    ->Arg(30000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
