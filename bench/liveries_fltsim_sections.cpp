// Parsing one generated aircraft.cfg of 100 [fltsim.x] sections, as a scan worker does after
// reading its lines: the section numbers, the type, then the sections. Sections per second.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <list>
#include <string>
#include <vector>

#include "bench/liveries_bench_folder.h"
#include "liveries/aircraft_cfg_keys.h"
#include "liveries/aircraft_cfg_model.h"
#include "liveries/fltsim_sections.h"
#include "liveries/livery_data.h"
#include "liveries/scan_results.h"
#include "refdata/aircraft_database.h"

namespace {

constexpr size_t sectionCount = 100;

// A file as package authors write them: a [General] section, then sections of about fifteen
// lines with quoted values, comments, keys the scan does not read, and a few that give no
// record (an unknown airline, a registration list, no airline on purpose).
std::vector<std::string> lf_aircraftCfg() {
  static tlx::bench::LiveriesBenchFolder folder("fltsim");
  const auto& dbase = tlx::gf_dbase();
  const std::vector<std::string> airlines(dbase.icaoAirlines.begin(), dbase.icaoAirlines.end());
  std::vector<std::string> lines = {"[VERSION]",
                                    "major = 1",
                                    "minor = 0",
                                    "",
                                    "[GENERAL]",
                                    "atc_type = \"TT:ATCCOM.ATC_NAME BOEING.0.text\"",
                                    "icao_type_designator = \"B738\"",
                                    ""};
  for (size_t i = 0; i < sectionCount; ++i) {
    const std::string airline = i % 25 == 7 ? "QQ9" : airlines[(i * 7) % airlines.size()];
    lines.push_back(fmt::format("[FLTSIM.{}]", i));
    lines.push_back(fmt::format("title = \"Boeing 737-800 {} livery {}\" ; generated", airline, i));
    lines.push_back("model = \"\"");
    lines.push_back(fmt::format("texture = \"{}_{}\"", airline, i));
    lines.push_back("sim = B738");
    lines.push_back(
        fmt::format("atc_id = \"{}\"", i % 10 == 3 ? "D-ABCA, D-ABCB" : fmt::format("D-A{:03}", i)));
    lines.push_back(fmt::format("icao_airline = {}", airline));
    lines.push_back(i % 9 == 0 ? "atc_parking_types = RAMP, CARGO" : "atc_parking_types = GATE");
    lines.push_back("atc_parking_codes = \"\"");
    lines.push_back("ui_manufacturer = \"Boeing\"");
    lines.push_back("ui_type = \"737-800\"");
    lines.push_back(fmt::format("ui_variation = \"{} {}\"", airline, i));
    lines.push_back("description = \"A generated livery for the benchmark. ; with a semicolon\"");
    lines.push_back("// atc_airline = old name");
    lines.push_back("");
  }
  return lines;
}

void BM_ParseAircraftCfg(benchmark::State& state) {
  const std::vector<std::string> lines = lf_aircraftCfg();
  const std::filesystem::path folder = "Community/generated/SimObjects/Airplanes/B738";
  const std::filesystem::path cfgPath = folder / "aircraft.cfg";
  size_t records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tlx::clearLiveryScanResults();  // every run claims the same titles afresh
    state.ResumeTiming();
    if (!tlx::checkFltsimNumbers(lines, cfgPath)) state.SkipWithError("the section numbers were refused");
    const std::string model = tlx::modelOfAircraftCfg(cfgPath, lines);
    const std::list<tlx::LiveryData> liveries = tlx::parseFltsimSections(1, lines, model, cfgPath, folder);
    records = liveries.size();
    benchmark::DoNotOptimize(records);
  }
  // Four sections in a hundred have an unknown airline but still a record (their
  // registration or PVT); none is lost.
  if (records != sectionCount)
    state.SkipWithError(fmt::format("{} records of {} sections", records, sectionCount).c_str());
  state.counters["sections"] =
      benchmark::Counter(static_cast<double>(sectionCount * state.iterations()), benchmark::Counter::kIsRate);
  tlx::clearLiveryScanResults();
}
BENCHMARK(BM_ParseAircraftCfg)->Unit(benchmark::kMicrosecond);

}  // namespace
