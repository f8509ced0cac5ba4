// Geodesy on the engine tick: each live aircraft needs a few of these every 10 ms.
#include <benchmark/benchmark.h>

#include "core/geodesy.h"

using PointPairFunction = double (*)(const tlx::GeoPoint&, const tlx::GeoPoint&);

// Runs either function through a pointer. Passing from to DoNotOptimize makes the compiler treat
// it as possibly changed, so the result cannot be computed once and reused.
static void BM_PointPair(benchmark::State& state, PointPairFunction function) {
  tlx::GeoPoint from{50.0333, 8.5706};
  const tlx::GeoPoint to{51.4775, -0.4614};
  for (auto _ : state) {
    benchmark::DoNotOptimize(from);
    benchmark::DoNotOptimize(function(from, to));
  }
}
BENCHMARK_CAPTURE(BM_PointPair, distanceNm, &tlx::gf_distanceNm);
BENCHMARK_CAPTURE(BM_PointPair, bearingRad, &tlx::gf_bearingRad);

static void BM_DestinationPoint(benchmark::State& state) {
  tlx::GeoPoint start{50.0333, 8.5706};
  double bearing = 1.2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(start);
    benchmark::DoNotOptimize(bearing);
    benchmark::DoNotOptimize(tlx::gf_destinationPoint(start, bearing, 250.0));
  }
}
BENCHMARK(BM_DestinationPoint);
