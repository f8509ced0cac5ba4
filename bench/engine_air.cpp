// The update loop's air motion on the 10 ms tick: 500 ACTIVE aircraft flying between their
// samples, and 500 aircraft that all reach a sample in the same tick (the worst tick).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/circling_fleet.h"
#include "engine/air_motion.h"
#include "engine/motion_context.h"

namespace {

using namespace tlx;

constexpr size_t kAircraft = 500;

struct Fleet {
  std::vector<LiveAircraft> aircraft;
  bench::CirclingFleet rings;
  int64_t removalsAsked = 0;
};

Fleet lf_fleet(int32_t now) {
  Fleet fleet;
  fleet.aircraft.reserve(kAircraft);
  for (size_t index = 0; index < kAircraft; ++index)
    fleet.aircraft.push_back(bench::gf_circlingAircraft(index, now, &fleet.rings));
  return fleet;
}

// The report that the intake would append next.
void lf_feed(Fleet* fleet, size_t index, int32_t now) {
  bench::gf_feedNextPoint(&fleet->rings, index, now + 1200, &fleet->aircraft[index]);
}

void lf_tick(Fleet* fleet, MotionContext* context, bool everyoneReaches) {
  for (size_t index = 0; index < kAircraft; ++index) {
    LiveAircraft& aircraft = fleet->aircraft[index];
    if (everyoneReaches) {
      aircraft.samples.front().time = context->now;
      lf_feed(fleet, index, context->now);
    } else if (aircraft.samples.size() < 3) {
      lf_feed(fleet, index, context->now);
    }
    gf_clearRequests(context);
    benchmark::DoNotOptimize(updateLiveAc(&aircraft, context));
    benchmark::DoNotOptimize(context->requests.sendPose);
    fleet->removalsAsked += context->requests.removeAircraft ? 1 : 0;
  }
  ++context->now;
}

void BM_AirTick(benchmark::State& state, bool everyoneReaches) {
  MotionContext context;
  context.now = 100000;
  Fleet fleet = lf_fleet(context.now);
  context.requests.controls.reserve(64);
  for (int32_t warmUp = 0; warmUp < 2000; ++warmUp) lf_tick(&fleet, &context, false);
  for (auto _ : state) lf_tick(&fleet, &context, everyoneReaches);
  // Still flying, and each reaching its samples: a deque that grew was not being flown along.
  const bool reached = std::all_of(fleet.aircraft.begin(), fleet.aircraft.end(),
                                   [](const LiveAircraft& aircraft) { return aircraft.samples.size() <= 4; });
  if (!bench::gf_allStillFlying(fleet.aircraft) || !reached || fleet.removalsAsked != 0)
    state.SkipWithError("an aircraft stopped flying along its samples");
  // Items are aircraft: the time per item is the cost per aircraft per tick.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kAircraft));
}

}  // namespace

BENCHMARK_CAPTURE(BM_AirTick, flying_between_samples, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AirTick, all_reaching_a_sample, true)->Unit(benchmark::kMicrosecond);
