// Reading a realistic airports.enc at start-up, the closest-airport lookup that runs as the
// user flies, and the code-in-name lookup of the airport scan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geodesy.h"
#include "refdata/airport_database.h"
#include "tools/airports_generator.h"
#include "tools/data_file_writer.h"

namespace {

namespace fs = std::filesystem;

// An enciphered generated database in the temp folder, made once per size.
fs::path lf_airportsFile(size_t airports) {
  const fs::path path =
      fs::temp_directory_path() / ("orva-bench-airports-" + std::to_string(airports) + ".enc");
  tlx::gf_writeDataFile(path, tlx::gf_generateAirportsXml({.airports = airports}));
  return path;
}

void lf_loadTable() {
  static const fs::path path = lf_airportsFile(15000);
  tlx::gf_readAirports(path);
}

void BM_ReadAirports(benchmark::State& state) {
  const fs::path path = lf_airportsFile(static_cast<size_t>(state.range(0)));
  bool read = false;
  for (auto _ : state) {
    tlx::gf_resetAirportTable();
    benchmark::DoNotOptimize(read = tlx::gf_readAirports(path));
  }
  if (!read || tlx::gf_airportTable().airports.size() < static_cast<size_t>(state.range(0)))
    state.SkipWithError("the airports were not read whole");
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_ReadAirports)->Arg(15000)->Unit(benchmark::kMillisecond);

// Positions as a flight passes them: a fifth 1 to 3 nm from an airport, the rest away from
// any (over the sea at the equator).
std::vector<tlx::GeoPoint> lf_flightPositions() {
  lf_loadTable();
  const auto& airports = tlx::gf_airportTable().airports;
  std::vector<tlx::GeoPoint> positions;
  for (size_t i = 0; i < 1000; ++i) {
    if (i % 5 == 0) {
      const tlx::Airport& airport = airports[(i * 7919) % airports.size()];
      positions.push_back(tlx::gf_destinationPoint(airport.position, static_cast<double>(i % 6),
                                                   (1.0 + static_cast<double>(i % 3)) * tlx::kFeetPerNm));
    } else {
      positions.push_back({0.5 * static_cast<double>(i % 7), -30.0 + 0.01 * static_cast<double>(i)});
    }
  }
  return positions;
}

void BM_FindClosestAirport(benchmark::State& state) {
  const auto positions = lf_flightPositions();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(tlx::gf_findClosestAirport(positions[i++ % positions.size()]));
  // The fifth near an airport find one, the rest none.
  const auto found = std::count_if(positions.begin(), positions.end(), [](const tlx::GeoPoint& at) {
    return tlx::gf_findClosestAirport(at) != nullptr;
  });
  if (found != static_cast<std::ptrdiff_t>(positions.size() / 5))
    state.SkipWithError("not a fifth near an airport");
  state.counters["found_%"] = 100.0 * static_cast<double>(found) / static_cast<double>(positions.size());
}
BENCHMARK(BM_FindClosestAirport)->Unit(benchmark::kMicrosecond);

void BM_AirportCodeInName(benchmark::State& state) {
  lf_loadTable();
  const std::string paths[] = {"Community/publisher-airport-eddf-frankfurt/scenery/global/scenery",
                               "Community/orbx-ygil-gilgandra/scenery/world/scenery",
                               "Community/liveries-aig-a320/SimObjects/Airplanes/AIG_A320"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tlx::gf_airportCodeInName(std::string_view(paths[i++ % 3])));
}
BENCHMARK(BM_AirportCodeInName)->Unit(benchmark::kMicrosecond);

}  // namespace
