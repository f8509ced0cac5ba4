// Parsing version triples: the settings load parses seven of them at every start.
#include <benchmark/benchmark.h>

#include "core/version.h"

static void BM_VersionFromText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tlx::VersionData(std::string_view("11.10.3")));
}
BENCHMARK(BM_VersionFromText);
