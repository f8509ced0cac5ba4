// The update loop's air motion on the 10 ms tick: 500 ACTIVE aircraft flying between their
// samples, and 500 aircraft that all reach a sample in the same tick (the worst tick).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/geodesy.h"
#include "engine/air_motion.h"
#include "engine/motion_context.h"

namespace {

using namespace tlx;

constexpr size_t kAircraft = 500;
constexpr size_t kRing = 64;  // samples round a circle of each aircraft's

struct Fleet {
  std::vector<LiveAircraft> aircraft;
  std::vector<std::array<PositionSample, kRing>> rings;
  std::vector<size_t> nextSample;
};

PositionSample lf_sample(const GeoPoint& where, double altitude, double trackDeg) {
  PositionSample sample;
  sample.lat = where.latitude;
  sample.lon = where.longitude;
  sample.altitude = altitude;
  sample.groundSpeed = 280;
  sample.airspeed = 280;
  sample.track = trackDeg;
  sample.verticalRate = altitude > 9000 ? 0 : -700;
  sample.airborne = true;
  return sample;
}

// Each aircraft circles its own centre at 280 kt, 4 s of flight between samples.
Fleet lf_fleet(int32_t now) {
  Fleet fleet;
  fleet.aircraft.reserve(kAircraft);
  for (size_t index = 0; index < kAircraft; ++index) {
    const GeoPoint centre{50.0 + 0.02 * static_cast<double>(index % 25),
                          4.0 + 0.03 * static_cast<double>(index / 25)};
    const double altitude = 3000.0 + 100.0 * static_cast<double>(index % 100);
    std::array<PositionSample, kRing> ring{};
    for (size_t step = 0; step < kRing; ++step) {
      const double bearing = kFullTurn * static_cast<double>(step) / kRing;
      ring[step] = lf_sample(gf_destinationPoint(centre, bearing, 4 * kFeetPerNm), altitude,
                             (bearing + kFullTurn / 4) * kRadiansToDegrees);
    }
    AircraftData data;
    data.callsign = "BEN" + std::to_string(index);
    data.hexid = 20000 + static_cast<int32_t>(index);
    data.category = index % 3 == 0 ? AircraftCategory::Heavy : AircraftCategory::Large;
    data.maxClimbPerTick = 0.6;
    data.turnRate = data.maxTurnRate = 0.0012;
    PositionSample first = ring[0];
    first.time = now;
    LiveAircraft aircraft(data, first, 1.7e9);
    aircraft.state = SimState::ACTIVE;
    aircraft.phase = MovementPhase::FLYING;
    aircraft.objectId = static_cast<int32_t>(index) + 10;
    aircraft.pose.latitude = first.lat;
    aircraft.pose.longitude = first.lon;
    aircraft.pose.altitude = first.altitude;
    aircraft.pose.heading = first.track * kDegreesToRadians;
    aircraft.heightAboveGround = first.altitude;
    for (size_t step = 1; step < 4; ++step) {
      PositionSample next = ring[step];
      next.time = now + static_cast<int32_t>(step) * 400;
      aircraft.samples.push_back(next);
    }
    fleet.aircraft.push_back(std::move(aircraft));
    fleet.rings.push_back(ring);
    fleet.nextSample.push_back(4);
  }
  return fleet;
}

// The report that the intake would append next: the following point of the ring.
void lf_feed(Fleet* fleet, size_t index, int32_t now) {
  PositionSample next = fleet->rings[index][fleet->nextSample[index]++ % kRing];
  next.time = now + 1200;
  fleet->aircraft[index].samples.push_back(next);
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
  // Items are aircraft: the time per item is the cost per aircraft per tick.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kAircraft));
}

}  // namespace

BENCHMARK_CAPTURE(BM_AirTick, flying_between_samples, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AirTick, all_reaching_a_sample, true)->Unit(benchmark::kMicrosecond);
