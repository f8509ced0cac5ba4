// Parsing a live-traffic reply of 400 entries: JSON text to the reader's live list as the
// live poll reads it, the parse alone beside it, and processLine per entry. The reader
// works within the engine's 10 ms tick budget.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "bench/cpu_spread.h"

#include "core/settings_table.h"
#include "engine/park_airport.h"
#include "platform/system/clock.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/live_line.h"
#include "traffic/reply_reading.h"

namespace {

using nlohmann::json;
namespace ls = tlx::local_service;

constexpr int kEntries = 400;
constexpr tlx::GeoPoint kEham{52.3086, 4.7639};

// A reply around Amsterdam as the service sends it: mostly airborne traffic within the
// range, one in ten on the ground at the airport, a few that the filters drop.
std::string lf_replyText() {
  const double now = static_cast<double>(tlx::gf_systemNowSeconds());
  json data = json::object();
  for (int i = 0; i < kEntries; ++i) {
    ls::LiveEntryFields f;
    f.hexid = ls::gf_hexidText(0x400000 + static_cast<uint32_t>(i) * 37);
    const double spread = (i % 41 - 20) * 0.02;
    f.lat = kEham.latitude + spread;
    f.lon = kEham.longitude + (i % 29 - 14) * 0.03;
    f.track = (i * 7) % 360;
    f.altitude = i % 10 == 0 ? -11 : 1500 + (i % 37) * 900;
    f.groundSpeed = i % 10 == 0 ? 12 : 180 + i % 250;
    f.type = i % 50 == 0 ? "ZZZZ" : (i % 3 ? "B738" : "A320");
    f.registration = "PH-B" + std::to_string(100 + i);
    f.time = now - (i % 9);
    f.origin = "EGLL";
    f.destination = "EHAM";
    f.callsign = "KLM" + std::to_string(1000 + i);
    f.verticalRate = (i % 5 - 2) * 800;
    f.airspeed = i % 4 ? 250 : -1;
    f.bank = i % 6;
    f.trueHeading = f.track;
    f.category = "A3";
    data[f.hexid] = ls::gf_liveEntry(f);
  }
  return json{{"status", 200}, {"rrl", 2000}, {"data", data}}.dump();
}

void lf_prepare(tlx::TrafficReader* reader) {
  tlx::gf_setRange(100);
  tlx::gf_setActiveParkAirport(
      {.code = "EHAM", .iataCode = "AMS", .position = kEham, .elevationFeet = -11, .reservedStand = ""});
  reader->parkElevation.set(-11.0);
  reader->queryPosition.set(kEham);
}

// The live poll's reading of the reply: parse, head, then processLine for each 48-element
// member. Each reply is timed alone by the thread's CPU clock.
void BM_LiveReply(benchmark::State& state) {
  tlx::TrafficReader reader;
  reader.trafficReply = lf_replyText();
  lf_prepare(&reader);
  std::vector<double> cpu;
  cpu.reserve(state.max_iterations);
  size_t kept = 0;
  for (auto _ : state) {
    const double start = tlx::bench::gf_threadCpuMicros();
    reader.liveList.clear();
    tlx::gf_parseReply(&reader.replyParser, &reader.trafficReply);
    benchmark::DoNotOptimize(tlx::gf_replyStatusOr(reader.replyParser, 100));
    benchmark::DoNotOptimize(tlx::gf_replyRateLimit(reader.replyParser, "rrl"));
    tlx::gf_forEachDataValue(reader.replyParser, {}, 48, &reader.entry,
                             [&reader](std::string_view) { tlx::processLine(&reader); });
    cpu.push_back(tlx::bench::gf_threadCpuMicros() - start);
    kept = reader.liveList.size();
    benchmark::DoNotOptimize(reader.liveList.data());
  }
  if (kept == 0) state.SkipWithError("no entry kept");
  state.counters["kept"] = static_cast<double>(kept);
  tlx::bench::gf_reportSpread(state, "cpu_", &cpu);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LiveReply)->Unit(benchmark::kMicrosecond);

// The parse alone, on the same bytes.
void BM_ParseReply(benchmark::State& state) {
  tlx::ReplyParser parser;
  std::string text = lf_replyText();
  for (auto _ : state) {
    tlx::gf_parseReply(&parser, &text);
    benchmark::ClobberMemory();
  }
  if (tlx::gf_replyStatusOr(parser, 100) != 200) state.SkipWithError("the reply was not read");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMicrosecond);

// processLine alone, on entries already read (their texts view the reader's parsed reply).
void BM_ProcessLine(benchmark::State& state) {
  tlx::TrafficReader reader;
  reader.trafficReply = lf_replyText();
  lf_prepare(&reader);
  tlx::gf_parseReply(&reader.replyParser, &reader.trafficReply);
  std::vector<tlx::ServiceEntry> entries;
  tlx::gf_forEachDataValue(reader.replyParser, {}, 48, &reader.entry,
                           [&](std::string_view) { entries.push_back(reader.entry); });
  size_t next = 0;
  size_t kept = 0;  // counted at the end of each pass over the entries
  for (auto _ : state) {
    if (next == entries.size()) {
      next = 0;
      kept += reader.liveList.size();
      reader.liveList.clear();
    }
    std::swap(reader.entry, entries[next]);
    tlx::processLine(&reader);
    std::swap(reader.entry, entries[next]);
    ++next;
  }
  kept += reader.liveList.size();
  if (kept == 0 && static_cast<size_t>(state.iterations()) >= entries.size())
    state.SkipWithError("no entry kept");
  state.counters["kept_%"] = 100.0 * static_cast<double>(kept) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessLine);

}  // namespace
