// Per-iteration times of the benchmarks whose slow iterations matter: each iteration is
// timed alone, by the thread's CPU clock where another program's load must not count, and
// reported as its median, 99th percentile and worst in microseconds.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tlx::bench {

// CPU time this thread has used, in microseconds.
inline double gf_threadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The counters <prefix>p50_us, <prefix>p99_us and <prefix>max_us of the times (sorted here).
inline void gf_reportSpread(benchmark::State& state, std::string_view prefix, std::vector<double>* micros) {
  if (micros->empty()) return;
  std::sort(micros->begin(), micros->end());
  const std::string name(prefix);
  state.counters[name + "p50_us"] = (*micros)[micros->size() / 2];
  state.counters[name + "p99_us"] = (*micros)[micros->size() * 99 / 100];
  state.counters[name + "max_us"] = micros->back();
}

}  // namespace tlx::bench
