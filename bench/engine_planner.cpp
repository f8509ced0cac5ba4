// The static planner's searches on the engine's thread: one stand search per offset, a
// whole plan, a renewal, the live test and the coupled-callsign search per aircraft, and the
// mapping's stand look-ups of 256 parked records; at 512 and 3,000 stands of 30 options,
// 500 statics, MAX_FIT 47 with WEEK and PARK_SOFT on, and a history few slots fit.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <random>

#include "airports/stand_list.h"
#include "bench/cpu_spread.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/parked_traffic_hooks.h"
#include "engine/parking_renewal.h"
#include "engine/stand_search.h"
#include "engine/static_planner.h"

namespace tlx {
namespace {

// Times the static planner's functions against a synthetic airport. lf_buildAirport fills global
// state (stand list, statics, parked records, settings and the current week time) and has to run
// before anything is measured; lf_freshStands then resets the stands between iterations that
// search, plan or map. Four benchmarks hand their own thread CPU time to the library, which keeps
// the resetting out of the figures. After the loop each benchmark checks its outcome, so that a
// run in which the searches did nothing useful ends in an error instead of a flattering time.
constexpr size_t kStatics = 500;
constexpr int32_t kOptions = 30;
constexpr size_t kParkedRecords = 256;

std::vector<ParkedTrafficRecord> parkedRecords;

// The integer division picks the row of 60: index 61 gives 52.0006, 4.0009. Statics and parked
// records take their positions from here too, so they lie exactly on a stand.
GeoPoint lf_standPoint(size_t index) {
  return {52.0 + static_cast<double>(index % 60) * 0.0006, 4.0 + static_cast<double>(index / 60) * 0.0009};
}

// Stands in rows 67 m apart, each in conflict with its neighbours in the row; options of
// every day, each over two to four slots, hard and soft.
void lf_buildAirport(size_t stands) {
  gf_reserveEngineContainers();
  gf_clearStands();
  // The fixed seed gives the same airport at every rebuild, which keeps iterations comparable.
  std::mt19937 random(17);
  for (size_t i = 0; i < stands; ++i) {
    std::vector<StandOption> options;
    for (int32_t k = 0; k < kOptions; ++k) {
      StandOption option;
      option.airline = k % 2 == 0 ? "DLH" : "KLM";
      option.type = k % 3 == 0 ? "B738" : "A320";
      // The number runs through the whole airport, so no two options share a callsign or
      // registration: option 5 of stand index 2 gets 2 * 30 + 5 = 65.
      option.callsign = fmt::format("{}{}", option.airline, i * kOptions + static_cast<size_t>(k));
      option.callsign2 = k % 4 == 0 ? option.callsign + "D" : "";
      option.registration = fmt::format("R-{}", i * kOptions + static_cast<size_t>(k));
      option.day = 1 + static_cast<int32_t>(random() % 7);
      option.hard = k % 5 != 0;
      const auto first = static_cast<size_t>(random() % 45);
      // The bound is drawn anew at each check: two slots are certain, the third and fourth depend
      // on the draw. The latest start is 44, so the last slot set is at most 47, within 48 half
      // hours.
      for (size_t s = first; s < first + 2 + random() % 3; ++s) option.halfHours.set(s);
      option.number = k + 1;
      options.push_back(std::move(option));
    }
    const GeoPoint at = lf_standPoint(i);
    Stand stand = makeStand(fmt::format("S{}", i), std::move(options), at.latitude, at.longitude, 0.0, 30.0,
                            true, true, true);
    stand.number = static_cast<int32_t>(i) + 1;
    // Conflicts hold stand numbers, one above the index, and end with the row: index 60 (number
    // 61) conflicts with 62 alone, index 61 with 61 and 63.
    if (i % 60 != 0) stand.conflicts.push_back(stand.number - 1);
    if (i % 60 != 59 && i + 1 < stands) stand.conflicts.push_back(stand.number + 1);
    gf_appendStand(std::move(stand));
  }
  staticAircraftList.clear();
  for (size_t i = 0; i < kStatics; ++i) {
    AircraftData data;
    data.airline = "BAW";
    data.type = "A320";
    data.callsign = fmt::format("BAW{}*", i);
    data.callsign2 = fmt::format("BAW{}", i);
    data.registration = fmt::format("G-{}", i);
    data.hexid = static_cast<int32_t>(i) + 1;
    // 7 shares no factor with 512 or 3,000, so the 500 statics get different stands; at 512,
    // static 74 wraps round to 518 - 512 = 6.
    const size_t stand = (i * 7) % stands;
    staticAircraftList.push_back(
        gf_initStaticAircraft(data, static_cast<int32_t>(stand) + 1, lf_standPoint(stand), 0.0, false));
    staticAircraftList.back().state = SimState::ACTIVE;
    staticAircraftList.back().planKind = static_cast<int32_t>(i % 2);
    staticAircraftList.back().parkedWeekTime = gf_timeOfWeekWord({3, 10});
  }
  parkedRecords.clear();
  for (size_t i = 0; i < kParkedRecords; ++i) {
    ParkedTrafficRecord record;
    record.hexid = 0x400000 + static_cast<int32_t>(i);
    record.callsign = fmt::format("EZY{}", i);
    record.airline = "EZY";
    record.type = "A320";
    // The stride of 11 likewise puts every record on a stand of its own at both sizes.
    const GeoPoint at = lf_standPoint((i * 11) % stands);
    record.lat = at.latitude;
    record.lon = at.longitude;
    record.slot = static_cast<int32_t>(i % 40);
    parkedRecords.push_back(record);
  }
  // Each fetch receives a fresh copy of the same records, so repeated mappings start from equal
  // input.
  gf_setParkedTrafficSource([](std::vector<ParkedTrafficRecord>* records) {
    *records = parkedRecords;
    return true;
  });
  MAX_FIT.current = 47;
  WEEK.current = true;
  PARK_SOFT.current = true;
  MAX_PARK_SEL.current = 500;
  CUSTOM_PARKING_PERCENTAGE.current = 100;
  // The same {3, 20} that the benchmarks pass to the searches directly; the statics were parked at
  // {3, 10}.
  runState.timeOfWeekWord = gf_timeOfWeekWord({3, 20});
  parkVisit = 0;
}

// Clears the stand flags and the plan and renumbers the options from 1, as lf_buildAirport
// numbered them. Statics and parked records are left as they are.
void lf_freshStands() {
  for (Stand& stand : gf_standList()) {
    stand.taken = stand.excluded = stand.blocked = false;
    int32_t number = 0;
    for (StandOption& option : stand.options) option.number = ++number;
  }
  plannedPositions.clear();
}

void BM_SearchStandsPerOffset(benchmark::State& state) {
  lf_buildAirport(static_cast<size_t>(state.range(0)));
  std::vector<double> micros;
  size_t found = 0;
  for (auto _ : state) {
    lf_freshStands();
    std::vector<PlannedPosition> list;
    const double start = bench::gf_threadCpuMicros();
    // All 48 offsets append to one list, and the elapsed time is divided by 48: 960 us for the
    // loop counts as 20 us per search.
    for (int32_t offset = 0; offset < 48; ++offset) lf_searchStands({3, 20}, true, false, offset, &list);
    const double elapsed = bench::gf_threadCpuMicros() - start;
    micros.push_back(elapsed / 48.0);
    state.SetIterationTime(elapsed / 48.0 / 1e6);
    found = list.size();
  }
  if (found == 0) state.SkipWithError("the searches found no position");
  bench::gf_reportSpread(state, "cpu_", &micros);
}

void BM_PlanStaticParking(benchmark::State& state) {
  lf_buildAirport(static_cast<size_t>(state.range(0)));
  std::vector<double> micros;
  for (auto _ : state) {
    lf_freshStands();
    const double start = bench::gf_threadCpuMicros();
    planStaticParking();
    const double elapsed = bench::gf_threadCpuMicros() - start;
    micros.push_back(elapsed);
    // The library expects seconds, the clock gives microseconds.
    state.SetIterationTime(elapsed / 1e6);
  }
  if (plannedPositions.empty()) state.SkipWithError("the plan is empty");
  bench::gf_reportSpread(state, "cpu_", &micros);
}

void BM_ApplyParkTraffic(benchmark::State& state) {
  lf_buildAirport(static_cast<size_t>(state.range(0)));
  std::vector<double> micros;
  size_t judged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A full rebuild, because lf_freshStands would leave the statics as the previous renewal left
    // them.
    lf_buildAirport(static_cast<size_t>(state.range(0)));
    state.ResumeTiming();
    const double start = bench::gf_threadCpuMicros();
    gf_applyParkTraffic(false);
    const double elapsed = bench::gf_threadCpuMicros() - start;
    micros.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e6);
    // Kept statics count as well: a renewal that keeps aircraft and plans none has still done its
    // work.
    judged = plannedPositions.size() + keptStatics.size();
  }
  if (judged == 0) state.SkipWithError("the renewal planned and kept nothing");
  bench::gf_reportSpread(state, "cpu_", &micros);
}

void BM_HistoryCallsignLivePerAircraft(benchmark::State& state) {
  lf_buildAirport(static_cast<size_t>(state.range(0)));
  PlannedPosition planned;
  planned.callsign = "X";
  planned.registration = "Y";
  // No option has callsign X or registration Y, so none of the 500 entries can match and end the
  // search early.
  plannedPositions.assign(500, planned);
  const StandOption& option = gf_standList().back().options.back();
  bool live = true;
  for (auto _ : state) {
    live = isHistoryCallsignLive(option);
    benchmark::DoNotOptimize(live);
  }
  if (live) state.SkipWithError("the option should not be live");
}

void BM_CoupledSearchPerAircraft(benchmark::State& state) {
  lf_buildAirport(static_cast<size_t>(state.range(0)));
  AircraftData data;
  data.airline = "DLH";
  data.callsign = "DLH9999999";  // not in the history: the whole list is searched
  // One aircraft serves all iterations, which works because a search without a match leaves
  // callsign3 empty, as checked below.
  LiveAircraft aircraft(data, PositionSample{}, 0.0);
  for (auto _ : state) {
    lf_searchForCoupledCsAroundThisTime({3, 20}, &aircraft);
    benchmark::DoNotOptimize(aircraft.callsign2);
  }
  if (!aircraft.callsign3.empty()) state.SkipWithError("a coupled callsign was found");
}

void BM_MappingOf256Records(benchmark::State& state) {
  lf_buildAirport(static_cast<size_t>(state.range(0)));
  RT_PARKTRAFFIC_ONLY.current = true;
  std::vector<double> micros;
  for (auto _ : state) {
    lf_freshStands();
    // Fetched before the clock starts, so only the mapping is timed.
    gf_fetchParkedTraffic();
    const double start = bench::gf_threadCpuMicros();
    mapParkTrafficToStands();
    const double elapsed = bench::gf_threadCpuMicros() - start;
    micros.push_back(elapsed);
    state.SetIterationTime(elapsed / 1e6);
  }
  // The setting is global and would otherwise carry over into benchmarks run later in the process.
  RT_PARKTRAFFIC_ONLY.current = false;
  if (plannedPositions.empty()) state.SkipWithError("no record was mapped");
  bench::gf_reportSpread(state, "cpu_", &micros);
}

BENCHMARK(BM_SearchStandsPerOffset)->Arg(512)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanStaticParking)->Arg(512)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyParkTraffic)->Arg(512)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Without UseManualTime the library times the whole loop body, which here is just the call.
BENCHMARK(BM_HistoryCallsignLivePerAircraft)->Arg(512)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CoupledSearchPerAircraft)->Arg(512)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MappingOf256Records)->Arg(512)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tlx
