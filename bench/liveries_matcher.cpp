// Latency of the live and static livery matchers over realistic indexes: 30,000 liveries of
// a generated database's fleets, thousands of them reserved, registration codes, refused
// titles, and the deep cases apart (every candidate reserved, down to step 6, unknown types).
// Each call is timed on its own; the counters give its median, 99th percentile and worst.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "bench/cpu_spread.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "liveries/category_liveries.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_matcher.h"
#include "liveries/similar_models.h"
#include "refdata/aircraft_data.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "refdata/registrations.h"
#include "tools/data_file_writer.h"
#include "tools/dbase_generator.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t liveryCount = 30000;
constexpr size_t worstListSize = 1500;          // liveries of the deep case's similar type, all reserved
constexpr std::string_view worstType = "ZZ01";  // unknown, so Light, and similar to C152 only

struct MatcherWorld {
  std::vector<tlx::AircraftData> flights;       // as the engine hands them over
  std::vector<tlx::AircraftData> unknownTypes;  // types the database does not know
  tlx::AircraftData worst;
  bool worstReachesStep6 = false;
};

// A private working folder with Log.txt open, for the whole program.
class BenchFolder {
 public:
  BenchFolder() : previous_(fs::current_path()) {
    path_ = fs::temp_directory_path() / fmt::format("orva-bench-matcher-{}", ::getpid());
    fs::create_directories(path_);
    fs::current_path(path_);
    tlx::gf_openLogFile();  // matches are logged as in a run
  }
  ~BenchFolder() {
    tlx::gf_closeLogFile();
    fs::current_path(previous_);
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

// The generated database with one more similar group, for the deep case.
void lf_readDatabase(const fs::path& folder) {
  std::string xml = tlx::gf_generateDbaseXml({});
  const std::string marker = "<similar_types>";
  xml.insert(xml.find(marker) + marker.size(), fmt::format("\n    <similar types=\"C152,{}\"/>", worstType));
  const fs::path path = folder / "dbase.enc";
  tlx::gf_writeDataFile(path, xml);
  tlx::gf_readDbase(path);
}

// Light and rotorcraft types of private, generic and club liveries (C152 is the deep case's).
const std::vector<std::string> smallTypes = {"C172", "C182", "C208", "PA28", "PA32", "SR22", "BE58",
                                             "DA40", "DA62", "PC12", "TBM9", "EC35", "AS50", "R44"};

// A livery for every fleet entry in turn, a third with its registration; some generic and
// private ones; small aircraft; then the deep case's list.
std::list<tlx::LiveryData> lf_liveries(
    const std::vector<std::pair<std::string, tlx::RegistrationInfo>>& fleet) {
  std::list<tlx::LiveryData> liveries;
  for (size_t i = 0; i < liveryCount; ++i) {
    const auto& [registration, info] = fleet[(i * 7) % fleet.size()];
    tlx::LiveryData livery;
    livery.airline = i % 50 == 0 ? "ZZZ" : i % 40 == 0 ? "PVT" : info.airline;
    livery.model = info.type;
    livery.title = fmt::format("{} {} livery {}", livery.airline, livery.model, i);
    if (i % 3 == 0) livery.atcId = registration;
    livery.cargo = info.cargo;
    if (!livery.airline.empty() && !livery.model.empty()) liveries.push_back(std::move(livery));
  }
  for (size_t i = 0; i < 700; ++i) {
    const auto& [registration, info] = fleet[(i * 13) % fleet.size()];
    liveries.push_back({});
    liveries.back().airline = i % 3 == 0 ? "PVT" : i % 3 == 1 ? "ZZZ" : info.airline;
    liveries.back().model = smallTypes[i % smallTypes.size()];
    liveries.back().title = fmt::format("{} {} small {}", liveries.back().airline, liveries.back().model, i);
  }
  for (size_t i = 0; i < worstListSize; ++i) {
    const std::string airline = fmt::format("X{}{}", char('A' + i % 26), char('A' + (i / 26) % 26));
    liveries.push_back({});
    liveries.back().airline = airline;
    liveries.back().model = "C152";
    liveries.back().title = fmt::format("C152 special {}", i);
  }
  liveries.sort(tlx::liveryDataLess);
  return liveries;
}

// Registration codes of the liveries that carry one (a quarter unique), every eighth title
// and the deep case's list reserved, and 19 refused titles.
void lf_fillRegistrationData(const std::list<tlx::LiveryData>& liveries) {
  tlx::TextMap<tlx::TitleView> views;
  for (const auto& types : tlx::liveryIndexes.airlineIndex)
    for (const auto& titles : types.second)
      for (const tlx::IndexedTitle& entry : titles.second) views.emplace(entry.title, entry.title);
  size_t i = 0;
  for (const tlx::LiveryData& livery : liveries) {
    const tlx::TitleView view = views.at(livery.title);
    if (!livery.atcId.empty() && tlx::liveryIndexes.regcodeTitles.emplace(livery.atcId, view).second &&
        i % 4 == 0)
      tlx::liveryIndexes.uniqueRegistrations.insert(livery.atcId);
    if (i % 8 == 0 || livery.model == "C152") tlx::liveryIndexes.reservedTitles.push_back(view);
    if (i % 1500 == 7 && tlx::liveryIndexes.notCreatedTitles.size() < 19) {
      tlx::liveryIndexes.notCreatedTitles.emplace_back(livery.title);
      tlx::liveryIndexes.notCreatedTitleSet.emplace(livery.title);
    }
    ++i;
  }
}

tlx::AircraftData lf_aircraft(std::string airline, std::string type, std::string registration, bool cargo) {
  tlx::FlightIdentity flight;
  flight.airline = std::move(airline);
  flight.type = std::move(type);
  flight.registration = std::move(registration);
  flight.callsign = "BNC123";
  tlx::AircraftData aircraft = tlx::gf_makeAircraft(flight);
  aircraft.cargo = cargo;
  return aircraft;
}

// The registration as a report may give it: every other one without its hyphen.
std::string lf_reported(const std::string& registration, size_t i) {
  std::string spelling = registration;
  if (i % 2 == 0) std::erase(spelling, '-');
  return spelling;
}

MatcherWorld lf_buildWorld(const fs::path& folder) {
  lf_readDatabase(folder);

  std::vector<std::pair<std::string, tlx::RegistrationInfo>> fleet(tlx::gf_dbase().registrations.begin(),
                                                                   tlx::gf_dbase().registrations.end());
  std::sort(fleet.begin(), fleet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::list<tlx::LiveryData> liveries = lf_liveries(fleet);
  tlx::scannedLiveries = liveries;
  tlx::buildAirlineIndex();
  tlx::splitIndexPaxCargo();
  lf_fillRegistrationData(liveries);
  tlx::buildGenericByTypeMaps();
  tlx::gf_buildSimilarModels();
  for (size_t category = 0; category < tlx::aircraftCategoryCount; ++category)
    tlx::logCategoryLiveries(static_cast<tlx::AircraftCategory>(category), {});
  tlx::scannedLiveries.clear();
  tlx::MATCHING_DEPTH.current.store(4);

  MatcherWorld world;
  for (size_t i = 0; i < fleet.size(); i += 3) {
    const auto& [registration, info] = fleet[i];
    std::string airline = !info.operatorCode.empty() ? info.operatorCode
                          : info.airline.empty()     ? "PVT"
                                                     : info.airline;
    world.flights.push_back(
        lf_aircraft(std::move(airline), info.type, lf_reported(registration, i), info.cargo));
  }
  for (size_t i = 0; i < 2000; ++i) {
    const auto& [registration, info] = fleet[(i * 11) % fleet.size()];
    world.unknownTypes.push_back(
        lf_aircraft(info.airline, fmt::format("U{:03}", i % 500), lf_reported(registration, i), false));
  }
  // The deep case: a registration with an operator and without its hyphen, whose owner has
  // no C152, so that every step runs and step 6 draws from the reserved list.
  for (const auto& [registration, info] : fleet) {
    if (info.operatorCode.empty() || registration.find('-') == std::string::npos) continue;
    if (tlx::liveryIndexes.regcodeTitles.contains(registration)) continue;
    if (tlx::gf_airlineHasType(info.airline, "C152") || tlx::gf_airlineHasType(info.operatorCode, "C152"))
      continue;
    world.worst = lf_aircraft(info.operatorCode, std::string(worstType), lf_reported(registration, 0), false);
    break;
  }
  tlx::AircraftData probe = world.worst;
  const int32_t step6 = tlx::liveryIndexes.stepCounts[6];
  tlx::gf_matchLiveryForLiveAc(&probe);
  world.worstReachesStep6 =
      tlx::liveryIndexes.stepCounts[6] == step6 + 1 && tlx::gf_isReservedTitle(probe.liveryTitle);
  return world;
}

const MatcherWorld& lf_world() {
  static const BenchFolder folder;
  static const MatcherWorld world = lf_buildWorld(folder.path());
  return world;
}

// Times every call alone, by the wall clock (what the tick sees, preemption included) and by
// the thread's CPU clock (the matcher's own work), and reports the median, the 99th
// percentile and the worst of each in microseconds.
template <typename Match>
void lf_timeMatches(benchmark::State& state, const std::vector<tlx::AircraftData>& aircraft, Match match) {
  std::vector<double> wall;
  std::vector<double> cpu;
  wall.reserve(state.max_iterations);
  cpu.reserve(state.max_iterations);
  size_t next = 0;
  size_t matched = 0;
  for (auto _ : state) {
    tlx::AircraftData copy = aircraft[next];
    next = (next + 1) % aircraft.size();
    const double cpuStart = tlx::bench::gf_threadCpuMicros();
    const auto start = std::chrono::steady_clock::now();
    match(&copy);
    const auto end = std::chrono::steady_clock::now();
    cpu.push_back(tlx::bench::gf_threadCpuMicros() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    matched += copy.liveryTitle.empty() ? 0 : 1;
    benchmark::DoNotOptimize(copy.liveryTitle.data());
  }
  if (matched == 0) state.SkipWithError("nothing matched");
  tlx::bench::gf_reportSpread(state, "", &wall);
  tlx::bench::gf_reportSpread(state, "cpu_", &cpu);
  state.counters["matched_%"] = 100.0 * static_cast<double>(matched) / static_cast<double>(wall.size());
}

void lf_live(tlx::AircraftData* aircraft) { tlx::gf_matchLiveryForLiveAc(aircraft); }
void lf_static(tlx::AircraftData* aircraft) {
  tlx::gf_matchLiveryForStaticAc(aircraft, {"A12", aircraft->cargo});
}

void BM_LiveFlights(benchmark::State& state) { lf_timeMatches(state, lf_world().flights, lf_live); }
void BM_StaticFlights(benchmark::State& state) { lf_timeMatches(state, lf_world().flights, lf_static); }
void BM_LiveUnknownTypes(benchmark::State& state) { lf_timeMatches(state, lf_world().unknownTypes, lf_live); }
void BM_StaticUnknownTypes(benchmark::State& state) {
  lf_timeMatches(state, lf_world().unknownTypes, lf_static);
}
void lf_timeWorstCase(benchmark::State& state, void (*match)(tlx::AircraftData*)) {
  if (!lf_world().worstReachesStep6) {
    state.SkipWithError("the deep case does not end at step 6 with a reserved title");
    return;
  }
  lf_timeMatches(state, {lf_world().worst}, match);
}
void BM_LiveWorstCase(benchmark::State& state) { lf_timeWorstCase(state, lf_live); }
void BM_StaticWorstCase(benchmark::State& state) { lf_timeWorstCase(state, lf_static); }
BENCHMARK(BM_LiveFlights)->Iterations(200000);
BENCHMARK(BM_StaticFlights)->Iterations(200000);
BENCHMARK(BM_LiveUnknownTypes)->Iterations(100000);
BENCHMARK(BM_StaticUnknownTypes)->Iterations(100000);
BENCHMARK(BM_LiveWorstCase)->Iterations(50000);
BENCHMARK(BM_StaticWorstCase)->Iterations(50000);

// The start-up's share: the similar models of the same indexes.
void BM_BuildSimilarModels(benchmark::State& state) {
  lf_world();
  for (auto _ : state) tlx::gf_buildSimilarModels();
  state.counters["definitions"] = static_cast<double>(tlx::similarModels.similarInstalled.size());
  state.counters["airlines"] = static_cast<double>(tlx::similarModels.similarByAirline.size());
}
BENCHMARK(BM_BuildSimilarModels)->Unit(benchmark::kMillisecond);

}  // namespace
