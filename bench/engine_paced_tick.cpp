// The engine tick as the program runs it: one tick per 10 ms of wall time (so that the caches
// go cold between ticks, as they do beside the simulator), 500 live airborne aircraft and 500
// statics, the AI-in-range request every 20th tick, and the stepped emulated simulator beside
// it: a frame every third tick, its messages dispatched, the poses handed over. The live
// aircraft reach a sample every 1 to 2 s each, or all at once on every tick. Reported: the
// p50, p99, p99.9 and max of the thread CPU time of the tick (tick_), of the simulator's share
// (sim_: its frame step, the dispatch of its messages and the pose hand-over) and of both.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/circling_fleet.h"
#include "bench/cpu_spread.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "platform/simconnect/emulator.h"
#include "platform/simconnect/sim_api.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_dispatch.h"
#include "simlink/sim_identifiers.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"
#include "simlink/simlink_reset.h"

namespace tlx {
namespace {

constexpr size_t kLive = 500;
constexpr size_t kStatics = 500;
constexpr int32_t kFeedAheadTicks = 1200;
constexpr int32_t kTicksPerFrame = 3;
constexpr auto kTickPeriod = std::chrono::milliseconds(10);
constexpr int64_t kPacedTicks = 3000;
const GeoPoint kUser{50.2, 4.3};

// The p50, p99, p99.9 and max counters of the times (sorted here).
void lf_reportSpread(benchmark::State& state, const std::string& prefix, std::vector<double>* micros) {
  bench::gf_reportSpread(state, prefix, micros);
  if (!micros->empty()) state.counters[prefix + "p999_us"] = (*micros)[micros->size() * 999 / 1000];
}

// The stepped emulator with the user among the fleet and one foreign object per aircraft
// (its id the aircraft's object), the link open on it as the SimClient thread opens it.
SimHandle lf_connectedEmulator(size_t objects) {
  gf_resetSimlinkState();
  EmuScenario scenario;
  scenario.maxObjects = static_cast<int>(objects) + 10;
  scenario.userTrack = {EmuTrackPoint{0, kUser.latitude, kUser.longitude, 3000, 90, 0, false}};
  gf_emuStart(scenario);
  SimHandle handle;
  if (!gf_simOpen("ORVA", &handle)) return handle;
  setupSimConnectDefinitions(handle);
  {
    std::lock_guard lock(simConnectLock);
    simConnectHandle = handle;
  }
  runState.simConnectError.store(false);
  return handle;
}

uint32_t lf_foreignAircraft(const GeoPoint& at, double altitude) {
  return gf_emuAddForeignObject("Airbus A320 KLM", "", SimObjectType::aircraft,
                                {at.latitude, at.longitude, altitude, 0, 0, 90, false, 280});
}

// 500 statics on stands of a line of parking places near the user, ACTIVE with an object.
void lf_placeStatics() {
  staticAircraftList.clear();
  for (size_t index = 0; index < kStatics; ++index) {
    AircraftData data;
    data.callsign = fmt::format("STA{}", index);
    data.hexid = 1 + static_cast<int32_t>(index);
    data.type = "B738";
    const GeoPoint stand{kUser.latitude + 0.0005 * static_cast<double>(index % 50),
                         kUser.longitude + 0.0008 * static_cast<double>(index / 50)};
    SimAircraft aircraft = gf_initStaticAircraft(data, static_cast<int32_t>(index) + 1, stand, 0.0, false);
    aircraft.state = SimState::ACTIVE;
    aircraft.objectId = static_cast<int32_t>(lf_foreignAircraft(stand, 0));
    staticAircraftList.push_back(aircraft);
  }
}

struct PacedFleet {
  bench::CirclingFleet fleet;
  SimHandle handle;
  int64_t samplesFed = 0;
};

// Rings of 0.8 to 1.6 nm: at 280 kt a sample every 1 to 2 s.
double lf_ringRadiusNm(size_t index) { return 0.8 + 0.8 * static_cast<double>(index % 9) / 8; }

PacedFleet lf_pacedFleet() {
  gf_reserveEngineContainers();
  gf_reserveSimConnectQueues();
  gf_resetSpawnQueues();
  gf_resetSimQueues();
  frameRate.store(30);
  rangeMetres.store(100000);
  engineTick.store(1);
  PacedFleet paced;
  paced.handle = lf_connectedEmulator(kLive + kStatics);
  lf_placeStatics();
  liveAircraftList.clear();
  for (size_t index = 0; index < kLive; ++index) {
    LiveAircraft aircraft =
        bench::gf_circlingAircraft(index, engineTick.load(), &paced.fleet, lf_ringRadiusNm(index));
    aircraft.objectId = static_cast<int32_t>(
        lf_foreignAircraft({aircraft.pose.latitude, aircraft.pose.longitude}, aircraft.pose.altitude));
    liveAircraftList.push_back(aircraft);
  }
  // The objects announced and taken in; none is left waiting for recognition as a creation.
  gf_emuStepFrames(5);
  gf_simDispatch(paced.handle, dispatchProc);
  std::lock_guard lock(simConnectLock);
  addedObjectIds.clear();
  return paced;
}

void lf_feed(PacedFleet* paced, bool everyoneReaches) {
  const int32_t now = engineTick.load();
  for (size_t index = 0; index < kLive; ++index) {
    LiveAircraft& aircraft = liveAircraftList[index];
    if (everyoneReaches) aircraft.samples.front().time = now;
    if (everyoneReaches || aircraft.samples.size() < 3) {
      bench::gf_feedNextPoint(&paced->fleet, index, now + kFeedAheadTicks, &aircraft);
      ++paced->samplesFed;
    }
  }
}

// The simulator's part of the tick's 10 ms: a frame every third tick, then the dispatch of
// whatever it sent (the frame's pose hand-over, the replies in range).
void lf_simulatorShare(const PacedFleet& paced, int32_t tick) {
  if (tick % kTicksPerFrame == 0) gf_emuStepFrames(1);
  gf_simDispatch(paced.handle, dispatchProc);
}

void lf_pacedTicks(benchmark::State& state, bool everyoneReaches) {
  PacedFleet paced = lf_pacedFleet();
  for (int32_t warmUp = 0; warmUp < 500; ++warmUp) {
    lf_feed(&paced, false);
    lf_handleAddingStack();
    lf_simulatorShare(paced, engineTick.load());
  }
  paced.samplesFed = 0;
  std::vector<double> tick;
  std::vector<double> sim;
  std::vector<double> both;
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    next += kTickPeriod;
    std::this_thread::sleep_until(next);
    lf_feed(&paced, everyoneReaches);
    const double start = bench::gf_threadCpuMicros();
    lf_handleAddingStack();
    const double ticked = bench::gf_threadCpuMicros();
    lf_simulatorShare(paced, engineTick.load());
    const double end = bench::gf_threadCpuMicros();
    tick.push_back(ticked - start);
    sim.push_back(end - ticked);
    both.push_back(end - start);
  }
  // All still flying along their samples, each reaching one every 1 to 2 s (100 to 200
  // ticks), or every one on every tick.
  const double perAircraftTick = static_cast<double>(paced.samplesFed) /
                                 static_cast<double>(state.iterations() * static_cast<int64_t>(kLive));
  const bool rateAsNamed =
      everyoneReaches ? perAircraftTick == 1.0 : perAircraftTick >= 1.0 / 200 && perAircraftTick <= 1.0 / 100;
  if (liveAircraftList.size() != kLive || !bench::gf_allStillFlying(liveAircraftList) || !rateAsNamed)
    state.SkipWithError(fmt::format("not {} flying along their samples as named ({:.4f} samples per aircraft "
                                    "and tick)",
                                    kLive, perAircraftTick)
                            .c_str());
  state.counters["samples_per_s"] = perAircraftTick * 100;
  lf_reportSpread(state, "tick_", &tick);
  lf_reportSpread(state, "sim_", &sim);
  lf_reportSpread(state, "both_", &both);
  gf_simClose(&paced.handle);
  gf_emuStop();
}
void BM_PacedTickSampleEvery1To2s(benchmark::State& state) { lf_pacedTicks(state, false); }
void BM_PacedTickAllReachSample(benchmark::State& state) { lf_pacedTicks(state, true); }
BENCHMARK(BM_PacedTickSampleEvery1To2s)->Iterations(kPacedTicks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedTickAllReachSample)->Iterations(kPacedTicks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tlx
