// Parsing a live-traffic reply of 400 entries: JSON text to the reader's live list, per
// reply and per entry. The reader works within the engine's 10 ms tick budget.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/settings_table.h"
#include "engine/park_airport.h"
#include "platform/system/clock.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/live_line.h"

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

// The whole reply: JSON parse, then processLine for each 48-element member.
void BM_LiveReply(benchmark::State& state) {
  const std::string text = lf_replyText();
  tlx::TrafficReader reader;
  lf_prepare(&reader);
  size_t kept = 0;
  for (auto _ : state) {
    reader.liveList.clear();
    json reply = json::parse(text);
    for (auto& [hexid, entry] : reply["data"].items()) {
      if (!entry.is_array() || entry.size() != 48) continue;
      reader.entry = std::move(entry);
      tlx::processLine(&reader);
    }
    kept = reader.liveList.size();
    benchmark::DoNotOptimize(reader.liveList.data());
  }
  if (kept == 0) state.SkipWithError("no entry kept");
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["per_entry"] =
      benchmark::Counter(static_cast<double>(kEntries),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LiveReply)->Unit(benchmark::kMicrosecond);

// processLine alone, on entries already parsed.
void BM_ProcessLine(benchmark::State& state) {
  json reply = json::parse(lf_replyText());
  std::vector<json> entries;
  for (auto& [hexid, entry] : reply["data"].items()) entries.push_back(entry);
  tlx::TrafficReader reader;
  lf_prepare(&reader);
  size_t next = 0;
  size_t kept = 0;  // counted at the end of each pass over the entries
  for (auto _ : state) {
    if (next == entries.size()) {
      next = 0;
      kept += reader.liveList.size();
      reader.liveList.clear();
    }
    reader.entry.swap(entries[next]);
    tlx::processLine(&reader);
    reader.entry.swap(entries[next]);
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
