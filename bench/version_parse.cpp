// Parsing version triples: the settings load parses seven of them at every start, and the
// version rows of outside files may be of any length.
#include <benchmark/benchmark.h>

#include <string>

#include "core/version.h"

static void BM_VersionFromText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tlx::VersionData(std::string_view("11.10.3")));
}
BENCHMARK(BM_VersionFromText);

// A version of the given length, made long by leading zeros so that it still reads whole.
static void BM_VersionFromLongText(benchmark::State& state) {
  const std::string text = std::string(static_cast<size_t>(state.range(0)) - 7, '0') + "11.10.3";
  for (auto _ : state) benchmark::DoNotOptimize(tlx::VersionData(std::string_view(text)));
  if (tlx::VersionData(std::string_view(text)) != tlx::VersionData(11, 10, 3))
    state.SkipWithError("the long text was not read as 11.10.3");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VersionFromLongText)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
