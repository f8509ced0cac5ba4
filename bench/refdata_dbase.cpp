// Reading a realistic dbase.enc at start-up (decipher, parse, tables) and the registration
// lookups that run for every traffic line and scanned livery.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "refdata/aircraft_database.h"
#include "refdata/registrations.h"
#include "tools/data_file_writer.h"
#include "tools/dbase_generator.h"

namespace {

namespace fs = std::filesystem;

// An enciphered generated database in the temp folder, made once per size.
fs::path lf_databaseFile(size_t registrations) {
  const fs::path path =
      fs::temp_directory_path() / ("orva-bench-dbase-" + std::to_string(registrations) + ".enc");
  tlx::gf_writeDataFile(path, tlx::gf_generateDbaseXml({.registrations = registrations}));
  return path;
}

void BM_ReadDbase(benchmark::State& state) {
  const fs::path path = lf_databaseFile(static_cast<size_t>(state.range(0)));
  bool read = false;
  for (auto _ : state) benchmark::DoNotOptimize(read = tlx::gf_readDbase(path));
  if (!read || tlx::gf_dbase().registrations.size() < static_cast<size_t>(state.range(0)))
    state.SkipWithError("the database was not read whole");
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_ReadDbase)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Registrations of the generated kind, as traffic reports them: half without the hyphen.
std::vector<std::string> lf_lookupSample() {
  static const fs::path path = lf_databaseFile(100000);
  tlx::gf_readDbase(path);
  std::vector<std::string> sample;
  for (const auto& [reg, info] : tlx::gf_dbase().registrations) {
    std::string spelling = reg;
    if (sample.size() % 2 == 0) std::erase(spelling, '-');
    sample.push_back(spelling);
    if (sample.size() == 4096) break;
  }
  sample.push_back("NOSUCH");
  return sample;
}

void BM_FindRegistration(benchmark::State& state) {
  const auto sample = lf_lookupSample();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tlx::gf_findRegistration(sample[i++ % sample.size()]));
  // Nearly all of the sample found (a few short keys without their hyphen and NOSUCH not):
  // the look-ups ran on the database the sample came from.
  const auto found = std::count_if(sample.begin(), sample.end(), [](const std::string& reg) {
    return tlx::gf_findRegistration(reg) != nullptr;
  });
  if (static_cast<size_t>(found) < sample.size() * 99 / 100)
    state.SkipWithError("the sample is not the database's");
  state.counters["found_%"] = 100.0 * static_cast<double>(found) / static_cast<double>(sample.size());
}
BENCHMARK(BM_FindRegistration);

void BM_FindRegistrationPrefixEntry(benchmark::State& state) {
  lf_lookupSample();  // the 100000-registration database
  const std::string titles[] = {"Lufthansa Airbus A320 D-AIAB", "Private Cessna 172 N12345 (blue)",
                                "Generic Airliner livery without registration"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tlx::gf_findRegistrationPrefixEntry(titles[i++ % 3]));
}
BENCHMARK(BM_FindRegistrationPrefixEntry);

}  // namespace
