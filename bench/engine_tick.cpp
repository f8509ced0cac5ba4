// The engine tick with 500 live aircraft and no simulator I/O: between samples, all
// reaching a sample in one tick, and a burst of new aircraft all due together. The
// "worst_us" counter is the slowest single tick of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/spawn_queues.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "simlink/sim_link.h"
#include "simlink/sim_queues.h"

namespace tlx {
namespace {

constexpr int32_t kAircraft = 500;
constexpr int32_t kNotDue = 1 << 30;

void lf_setUp(SimState state) {
  gf_reserveEngineContainers();
  gf_reserveSimConnectQueues();
  runState.simConnectError.store(true);  // no in-range request: no I/O
  frameRate.store(30);
  liveAircraftList.clear();
  gf_resetSpawnQueues();
  gf_resetSimQueues();
  engineTick.store(1);
  for (int32_t i = 0; i < kAircraft; ++i) {
    AircraftData data;
    data.hexid = 20001 + i;
    data.callsign = "BNC" + std::to_string(i);
    data.type = "A320";
    data.category = AircraftCategory::Large;
    PositionSample sample;
    sample.lat = 52 + i * 0.001;
    sample.lon = 4.7;
    sample.altitude = 5000;
    sample.airborne = true;
    sample.groundSpeed = 250;
    sample.time = kNotDue;
    LiveAircraft& aircraft = liveAircraftList.emplace_back(data, sample, 100.0);
    aircraft.state = state;
    aircraft.objectId = state == SimState::ACTIVE ? 100 + i : 0;
    aircraft.phase = MovementPhase::FLYING;
  }
}

// Runs one tick and keeps the slowest.
void lf_timedTick(benchmark::State& state, double* worstMicroseconds) {
  const auto start = std::chrono::steady_clock::now();
  lf_handleAddingStack();
  const auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
  *worstMicroseconds = std::max(*worstMicroseconds, elapsed.count());
  state.SetIterationTime(elapsed.count() / 1e6);
}

void BM_TickBetweenSamples(benchmark::State& state) {
  lf_setUp(SimState::ACTIVE);
  double worst = 0;
  for (auto _ : state) lf_timedTick(state, &worst);
  state.SetItemsProcessed(state.iterations() * kAircraft);
  state.counters["worst_us"] = worst;
}
BENCHMARK(BM_TickBetweenSamples)->UseManualTime();

void BM_TickAllReachSample(benchmark::State& state) {
  lf_setUp(SimState::ACTIVE);
  double worst = 0;
  for (auto _ : state) {
    const int32_t now = engineTick.load();
    for (LiveAircraft& aircraft : liveAircraftList) {
      aircraft.samples.front().time = now;
      PositionSample next = aircraft.samples.front();
      next.time = kNotDue;
      aircraft.samples.push_back(next);
    }
    lf_timedTick(state, &worst);
  }
  state.SetItemsProcessed(state.iterations() * kAircraft);
  state.counters["worst_us"] = worst;
}
BENCHMARK(BM_TickAllReachSample)->UseManualTime();

void BM_TickBurstOfNewAircraft(benchmark::State& state) {
  double worst = 0;
  for (auto _ : state) {
    lf_setUp(SimState::BUFFER);
    for (LiveAircraft& aircraft : liveAircraftList) aircraft.samples.front().time = engineTick.load();
    lf_timedTick(state, &worst);
  }
  state.SetItemsProcessed(state.iterations() * kAircraft);
  state.counters["worst_us"] = worst;
}
BENCHMARK(BM_TickBurstOfNewAircraft)->UseManualTime();

}  // namespace
}  // namespace tlx
