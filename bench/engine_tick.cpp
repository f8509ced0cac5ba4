// The engine tick with 500 live aircraft and no simulator I/O: all flying between their
// samples, all reaching a sample in the same tick, and a burst of 500 new aircraft of a
// generated database's fleets all born in one tick over the indexes of 30,000 liveries.
// The burst also as the first of a run, with cold caches. Each tick is timed alone; the counters give the
// median, 99th percentile and worst of its thread CPU time, which another program's load on the machine does
// not stretch.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/circling_fleet.h"
#include "bench/cpu_spread.h"
#include "bench/liveries_bench_folder.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/births.h"
#include "engine/intake.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "liveries/livery_pipeline.h"
#include "liveries/scanned_liveries.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"

namespace tlx {
namespace {

constexpr size_t kAircraft = 500;
constexpr size_t kLiveries = 30000;
constexpr int32_t kFeedAheadTicks = 1200;

void lf_resetEngine() {
  gf_reserveEngineContainers();
  gf_reserveSimConnectQueues();
  runState.simConnectError.store(true);  // no in-range request: no I/O
  frameRate.store(30);
  liveAircraftList.clear();
  gf_resetSpawnQueues();
  gf_resetSimQueues();
  engineTick.store(1);
}

// One tick: its thread CPU time kept, its wall time the iteration's. Then the link's frame,
// which with the error flag set empties the outgoing lists, as in a run without a simulator;
// left alone they would grow through the benchmark.
void lf_timedTick(benchmark::State& state, std::vector<double>* cpuMicros) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = bench::gf_threadCpuMicros();
  lf_handleAddingStack();
  const double cpuEnd = bench::gf_threadCpuMicros();
  const auto end = std::chrono::steady_clock::now();
  cpuMicros->push_back(cpuEnd - cpuStart);
  state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  onFrame();
}

void lf_report(benchmark::State& state, std::vector<double>* cpuMicros) {
  bench::gf_reportSpread(state, "cpu_", cpuMicros);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kAircraft));
}

// ---- Live aircraft in flight ----

bench::CirclingFleet lf_circlingFleet() {
  lf_resetEngine();
  bench::CirclingFleet fleet;
  for (size_t index = 0; index < kAircraft; ++index)
    liveAircraftList.push_back(bench::gf_circlingAircraft(index, engineTick.load(), &fleet));
  return fleet;
}

// The intake's part of a tick: a new report for each aircraft that is short of them, or for
// each one after it was made to reach its front sample now.
void lf_feed(bench::CirclingFleet* fleet, bool everyoneReaches) {
  const int32_t now = engineTick.load();
  for (size_t index = 0; index < kAircraft; ++index) {
    LiveAircraft& aircraft = liveAircraftList[index];
    if (everyoneReaches) aircraft.samples.front().time = now;
    if (everyoneReaches || aircraft.samples.size() < 3)
      bench::gf_feedNextPoint(fleet, index, now + kFeedAheadTicks, &aircraft);
  }
}

void lf_tickInFlight(benchmark::State& state, bool everyoneReaches) {
  bench::CirclingFleet fleet = lf_circlingFleet();
  for (int32_t warmUp = 0; warmUp < 2000; ++warmUp) {
    lf_feed(&fleet, false);
    lf_handleAddingStack();
    onFrame();
  }
  std::vector<double> cpu;
  for (auto _ : state) {
    lf_feed(&fleet, everyoneReaches);
    lf_timedTick(state, &cpu);
  }
  // All still in the list and flying; and flying along their samples, or the deques grow.
  const bool alongSamples =
      std::all_of(liveAircraftList.begin(), liveAircraftList.end(),
                  [](const LiveAircraft& aircraft) { return aircraft.samples.size() <= 4; });
  if (liveAircraftList.size() != kAircraft || !bench::gf_allStillFlying(liveAircraftList) || !alongSamples)
    state.SkipWithError("the aircraft did not all fly along their samples to the end");
  lf_report(state, &cpu);
}
void BM_TickBetweenSamples(benchmark::State& state) { lf_tickInFlight(state, false); }
void BM_TickAllReachSample(benchmark::State& state) { lf_tickInFlight(state, true); }
BENCHMARK(BM_TickBetweenSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAllReachSample)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- A burst of new aircraft ----

constexpr size_t kCandidates = 4 * kAircraft;

// Candidate reports of new aircraft of the database's fleets (one entry in three with an
// airline and a known type), spread over the range, airborne and moving.
std::vector<LiveTrafficRecord> lf_candidateReports() {
  std::vector<std::pair<std::string, RegistrationInfo>> fleet(gf_dbase().registrations.begin(),
                                                              gf_dbase().registrations.end());
  std::sort(fleet.begin(), fleet.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LiveTrafficRecord> reports;
  for (size_t i = 0; i < fleet.size() && reports.size() < kCandidates; i += 3) {
    const auto& [registration, info] = fleet[i];
    if (info.airline.size() != 3 || !gf_isKnownAircraftType(info.type)) continue;
    const size_t n = reports.size();
    LiveTrafficRecord report;
    report.hexid = 0x400000 + static_cast<int32_t>(n);
    report.callsign = fmt::format("{}{}", info.airline, 100 + n);
    report.registration = registration;
    report.type = info.type;
    report.origin = "EGLL";
    report.destination = "EHAM";
    report.dataTime = 1.7e9;
    report.sample.lat = 50.0 + 0.01 * static_cast<double>(n % 100);
    report.sample.lon = 4.0 + 0.01 * static_cast<double>(n / 100);
    report.sample.altitude = 4000.0 + 5.0 * static_cast<double>(n);
    report.sample.airborne = true;
    report.sample.groundSpeed = 250;
    report.sample.track = 90;
    reports.push_back(report);
  }
  return reports;
}

// Every newcomer in BUFFER with two samples, the first due now; nothing remembered of an
// earlier burst, so that every one is matched afresh.
void lf_buffered(const std::vector<LiveTrafficRecord>& reports) {
  lf_resetEngine();
  gf_resetBirths();
  unmatchedLiveryTexts.clear();
  const int32_t now = engineTick.load();
  for (const LiveTrafficRecord& report : reports) prepareNewRecord(report);
  for (LiveAircraft& aircraft : liveAircraftList) {
    PositionSample& first = aircraft.samples.front();
    first.time = now;
    PositionSample second = first;
    second.lon += 0.02;
    second.time = now + 500;
    aircraft.samples.push_back(second);
  }
}

bool lf_isBorn(const LiveAircraft& aircraft) {
  return aircraft.state == SimState::ADDING2SIM && !aircraft.dropped && !aircraft.unqueued;
}

// The first 500 candidates that a birth tick finds a livery for: one without is dropped, and
// the burst is to time births.
std::vector<LiveTrafficRecord> lf_bornReports(const std::vector<LiveTrafficRecord>& candidates) {
  std::vector<LiveTrafficRecord> born;
  for (size_t from = 0; from < candidates.size() && born.size() < kAircraft; from += kAircraft) {
    const auto first = candidates.begin() + static_cast<std::ptrdiff_t>(from);
    const auto count = static_cast<std::ptrdiff_t>(std::min(kAircraft, candidates.size() - from));
    const std::vector<LiveTrafficRecord> chunk(first, first + count);
    lf_buffered(chunk);
    lf_handleAddingStack();
    for (const LiveAircraft& aircraft : liveAircraftList) {
      if (!lf_isBorn(aircraft) || born.size() == kAircraft) continue;
      born.push_back(*std::find_if(chunk.begin(), chunk.end(), [&aircraft](const LiveTrafficRecord& report) {
        return report.hexid == aircraft.hexid;
      }));
    }
  }
  return born;
}

// The generated database, the livery indexes built from its liveries as the start-up builds
// them, and the newcomers; in the benchmarks' own folder with Log.txt open, as births log.
const std::vector<LiveTrafficRecord>& lf_newcomers() {
  static bench::LiveriesBenchFolder folder("tick");
  static const std::vector<LiveTrafficRecord> reports = [] {
    gf_openLogFile();
    scannedLiveries = bench::gf_databaseLiveries(kLiveries);
    gf_sortScannedLiveries();
    writeLiveriesScannedXml();
    gf_processScannedLiveries();
    MAX_LIVE_SEL.current.store(static_cast<int32_t>(kAircraft));
    LIGHT_AIRCRAFT.current.store(true);
    HELICOPTERS.current.store(true);
    HIGH_PERF_AIRCRAFT.current.store(true);
    return lf_bornReports(lf_candidateReports());
  }();
  return reports;
}

void BM_TickBurstOfNewAircraft(benchmark::State& state) {
  const std::vector<LiveTrafficRecord>& reports = lf_newcomers();
  std::vector<double> cpu;
  for (auto _ : state) {
    lf_buffered(reports);
    lf_timedTick(state, &cpu);
  }
  // The last burst: every newcomer born, on its way into the simulator.
  const auto born = std::count_if(liveAircraftList.begin(), liveAircraftList.end(), lf_isBorn);
  if (reports.size() != kAircraft || born != static_cast<std::ptrdiff_t>(kAircraft))
    state.SkipWithError(fmt::format("{} of {} newcomers born", born, kAircraft).c_str());
  lf_report(state, &cpu);
}
BENCHMARK(BM_TickBurstOfNewAircraft)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The burst as the first one of a run meets it: nothing of the indexes, the registrations or
// the newcomers in the caches, which a pass over 64 MB leaves cold before each burst.
void BM_TickFirstBurstOfNewAircraft(benchmark::State& state) {
  const std::vector<LiveTrafficRecord>& reports = lf_newcomers();
  std::vector<char> flush(64 << 20);
  std::vector<double> cpu;
  for (auto _ : state) {
    lf_buffered(reports);
    for (size_t at = 0; at < flush.size(); at += 64) flush[at] = static_cast<char>(flush[at] + 1);
    benchmark::DoNotOptimize(flush.data());
    lf_timedTick(state, &cpu);
  }
  const auto born = std::count_if(liveAircraftList.begin(), liveAircraftList.end(), lf_isBorn);
  if (reports.size() != kAircraft || born != static_cast<std::ptrdiff_t>(kAircraft))
    state.SkipWithError(fmt::format("{} of {} newcomers born", born, kAircraft).c_str());
  lf_report(state, &cpu);
}
BENCHMARK(BM_TickFirstBurstOfNewAircraft)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace tlx
