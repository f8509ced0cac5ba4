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

void lf_enterBenchFolder() { static tlx::bench::LiveriesBenchFolder folder("liveries"); }

// n liveries of the database's airlines and types; a third carry a registration the
// database knows, one in twelve is cargo, and four packages share them.
std::list<tlx::LiveryData> lf_liveries(size_t n) {
  lf_enterBenchFolder();
  const auto& dbase = tlx::gf_dbase();
  const std::vector<std::string> airlines(dbase.icaoAirlines.begin(), dbase.icaoAirlines.end());
  const std::vector<std::string> types(dbase.aircraftTypes.begin(), dbase.aircraftTypes.end());
  std::vector<std::string> registrations;
  for (const auto& entry : dbase.registrations)
    if (entry.first.size() > 5) registrations.push_back(entry.first);
  std::list<tlx::LiveryData> liveries;
  for (size_t i = 0; i < n; ++i) {
    tlx::LiveryData livery;
    livery.airline = i % 50 == 0 ? "ZZZ" : airlines[(i * 7) % airlines.size()];
    livery.model = types[(i * 13) % types.size()];
    livery.title = fmt::format("{} {} livery {}", livery.airline, livery.model, i);
    if (i % 3 == 0) livery.atcId = registrations[i % registrations.size()];
    livery.cargo = i % 12 == 0;
    livery.packageIndex = static_cast<int32_t>(1 + i % 4);
    liveries.push_back(std::move(livery));
  }
  return liveries;
}

void BM_FinalForm(benchmark::State& state) {
  const std::list<tlx::LiveryData> liveries = lf_liveries(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    tlx::scannedLiveries = liveries;
    tlx::registrationConversionLines.clear();
    state.ResumeTiming();
    tlx::gf_finishScannedLiveries({.prioritizePackages = true});
    benchmark::DoNotOptimize(tlx::scannedLiveries.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FinalForm)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_WriteLiveriesScannedXml(benchmark::State& state) {
  tlx::scannedLiveries = lf_liveries(static_cast<size_t>(state.range(0)));
  tlx::gf_sortScannedLiveries();
  for (auto _ : state) benchmark::DoNotOptimize(tlx::writeLiveriesScannedXml());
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
  tlx::writeLiveriesScannedXml();
  for (auto _ : state) {
    tlx::readScannedLiveriesXml();
    tlx::buildAirlineIndex();
    tlx::splitIndexPaxCargo();
    tlx::buildGenericByTypeMaps();
    for (size_t category = 0; category < tlx::aircraftCategoryCount; ++category)
      tlx::logCategoryLiveries(static_cast<tlx::AircraftCategory>(category), {});
    tlx::logGenericLiveries();
    tlx::scannedLiveries.clear();
    benchmark::DoNotOptimize(tlx::liveryIndexes.paxByType.size());
  }
  state.counters["titles"] = static_cast<double>(state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndBuildIndexes)
    ->Arg(30000)
    ->Arg(60000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
