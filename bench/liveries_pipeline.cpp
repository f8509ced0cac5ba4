// The start-up livery pipeline at N and 2N liveries and registration-code entries: reading
// LiveriesScanned.xml, building the indexes, merging the registration codes (in-line, the
// enciphered AIG list and a user file), the similar models, and the whole pipeline.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/liveries_bench_folder.h"
#include "core/program_paths.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_pipeline.h"
#include "liveries/regcode_processing.h"
#include "liveries/scanned_liveries.h"
#include "liveries/similar_models.h"
#include "refdata/aircraft_database.h"
#include "tools/data_file_writer.h"

namespace {

namespace fs = std::filesystem;

// Registration-code entries per livery: 40,000 to 30,000, three in four from the AIG list.
constexpr size_t entriesPerThousandLiveries = 1333;

// The stream is a temporary that closes at the end of the statement, so the text is flushed before
// the caller goes on.
void lf_writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string lf_title(const std::string& airline, const std::string& model, size_t i) {
  return fmt::format("{} {} livery {}", airline, model, i);
}

// Writes LiveriesScanned.xml with n liveries (a third with an in-line registration, some of
// them shared), input/AIG-regcodes.enc and input/my_regcodes/mine.txt with their entries:
// mostly installed titles with one to three registrations, some specials, some titles that
// are not installed, some don't-use titles.
void lf_writeInputs(size_t n) {
  // Comes first because its constructor changes the current folder and reads the database used
  // below. Later calls, whatever their n, write the same three files anew.
  static tlx::bench::LiveriesBenchFolder folder("pipeline");
  const auto& dbase = tlx::gf_dbase();
  const std::vector<std::string> airlines(dbase.icaoAirlines.begin(), dbase.icaoAirlines.end());
  const std::vector<std::string> types(dbase.aircraftTypes.begin(), dbase.aircraftTypes.end());
  std::vector<std::string> titles;
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<root><meta><info name="copyright" value="c"/><info name="sim" value="1"/></meta>
<liveries>
)";
  for (size_t i = 0; i < n; ++i) {
    const std::string& airline = i % 50 == 0 ? std::string("ZZZ") : airlines[(i * 7) % airlines.size()];
    const std::string& model = types[(i * 13) % types.size()];
    titles.push_back(lf_title(airline, model, i));
    // With n = 30,000 the number wraps at 15,000, so liveries 3 and 15,003 both carry IN-3. n must
    // be at least 2, or the remainder divides by zero.
    const std::string atcId = i % 3 == 0 ? fmt::format(R"( atcid="IN-{}")", i % (n / 2)) : "";
    xml += fmt::format(R"(<liv airl="{}" type="{}"{} title="{}"{}/>)", airline, model,
                       i % 12 == 0 ? R"( cargo="true")" : "", titles.back(), atcId);
    xml += '\n';
  }
  xml += "</liveries></root>\n";
  lf_writeFile(tlx::liveriesScannedPath, xml);

  // Multiplying before dividing loses less than one entry: 30,000 liveries give 39,990 entries,
  // 29,992 for the AIG list and 9,998 for the user file.
  const size_t entries = n * entriesPerThousandLiveries / 1000;
  const size_t aigEntries = entries * 3 / 4;
  std::string aig = R"(<?xml version="1.0" encoding="UTF-8"?>
<root><meta><info name="copyright" value="c"/><info name="sim" value="1"/></meta>
<AIG-regcodes>
)";
  std::string mine;
  for (size_t e = 0; e < entries; ++e) {
    // 31 has no common factor with 30,000 or 60,000, so installed titles repeat only after n
    // entries. With 30,000 liveries, entry 30,001 falls on titles[31] as entry 1 did, so the user
    // file names a title the AIG list has too.
    const std::string title = e % 20 == 0 ? fmt::format("Not installed {}", e) : titles[(e * 31) % n];
    // Registrations overlap between entries: entry 6 gives R0-6,R1-7 and entry 7 gives R1-7,IN-7.
    // Entry 21 adds IN-21, which livery 21 carries in-line.
    std::string regs = fmt::format("R{}-{}", e % 3, e);
    if (e % 2 == 0) regs += fmt::format(",R{}-{}", e % 5, e + 1);
    if (e % 7 == 0) regs += fmt::format(",IN-{}", e % (n / 2));
    const bool special = e % 9 == 0;
    const bool dontUse = e % 25 == 0;
    // A don't-use title has an empty reg in the AIG list and stands alone on its line in the user
    // file. Other user lines are title;registrations, with ;# added for a special.
    if (e < aigEntries) {
      aig += fmt::format(R"(<livery title="{}" reg="{}" special="{}"/>)", title, dontUse ? "" : regs,
                         special ? "true" : "false");
      aig += '\n';
    } else {
      mine += dontUse ? title : fmt::format("{};{}{}", title, regs, special ? ";#" : "");
      mine += '\n';
    }
  }
  aig += "</AIG-regcodes></root>\n";
  tlx::gf_writeDataFile(tlx::aigRegcodesEncPath, aig);
  lf_writeFile(tlx::myRegcodesFolder / "mine.txt", mine);
}

// The input is the global scanned list, so each caller reads the XML before this.
void lf_buildIndexes() {
  tlx::buildAirlineIndex();
  tlx::splitIndexPaxCargo();
  tlx::buildGenericByTypeMaps();
}

// The entries figure repeats the formula of lf_writeInputs and must change with it. SetComplexityN
// gives the linear fit its N, so every benchmark here ends with this call.
void lf_setCounters(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  state.counters["liveries"] = static_cast<double>(n);
  state.counters["entries"] = static_cast<double>(n * entriesPerThousandLiveries / 1000);
  state.SetComplexityN(state.range(0));
}

void BM_PipelineXmlRead(benchmark::State& state) {
  lf_writeInputs(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    tlx::readScannedLiveriesXml();
    benchmark::DoNotOptimize(tlx::scannedLiveries.size());
  }
  // The count must be exactly n after any number of runs, so a read that added to the former list
  // would fail here too.
  if (tlx::scannedLiveries.size() != static_cast<size_t>(state.range(0)))
    state.SkipWithError("not every livery read");
  lf_setCounters(state);
}

void BM_PipelineIndexBuild(benchmark::State& state) {
  lf_writeInputs(static_cast<size_t>(state.range(0)));
  tlx::readScannedLiveriesXml();
  for (auto _ : state) {
    lf_buildIndexes();
    benchmark::DoNotOptimize(tlx::liveryIndexes.paxByType.size());
  }
  if (tlx::liveryIndexes.paxByType.empty()) state.SkipWithError("no index built");
  lf_setCounters(state);
}

// The in-line codes, deciphering and reading the AIG list, the user file, both merges and the reports.
void BM_PipelineRegcodeMerge(benchmark::State& state) {
  lf_writeInputs(static_cast<size_t>(state.range(0)));
  tlx::readScannedLiveriesXml();
  lf_buildIndexes();
  for (auto _ : state) {
    // The merge fills these global containers, so a second run would otherwise find its own codes
    // already there. Emptying them is not timed.
    state.PauseTiming();
    tlx::liveryIndexes.regcodeTitles.clear();
    tlx::liveryIndexes.uniqueRegistrations.clear();
    tlx::liveryIndexes.reservedTitles.clear();
    state.ResumeTiming();
    tlx::gf_checkInlineRegcodes();
    tlx::gf_processRegcodeFiles();
    benchmark::DoNotOptimize(tlx::liveryIndexes.regcodeTitles.size());
  }
  if (tlx::liveryIndexes.regcodeTitles.empty()) state.SkipWithError("no registration code merged");
  state.counters["regcodes"] = static_cast<double>(tlx::liveryIndexes.regcodeTitles.size());
  lf_setCounters(state);
}

void BM_PipelineSimilarModels(benchmark::State& state) {
  lf_writeInputs(static_cast<size_t>(state.range(0)));
  tlx::readScannedLiveriesXml();
  lf_buildIndexes();
  for (auto _ : state) tlx::gf_buildSimilarModels();
  if (tlx::similarModels.similarInstalled.empty()) state.SkipWithError("no similar model");
  lf_setCounters(state);
}

void BM_PipelineWhole(benchmark::State& state) {
  lf_writeInputs(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Lowered before each run, so the check after the loop shows that the last run raised it
    // again, not an earlier benchmark.
    tlx::liveryIndexes.indexesBuilt = false;
    tlx::gf_processScannedLiveries();
    benchmark::DoNotOptimize(tlx::liveryIndexes.regcodeTitles.size());
  }
  if (!tlx::liveryIndexes.indexesBuilt || tlx::liveryIndexes.regcodeTitles.empty())
    state.SkipWithError("the pipeline did not build the indexes");
  lf_setCounters(state);
}

// Both sizes are multiples of 6, so n/2 is a multiple of 3 and the in-line registrations of
// lf_writeInputs pair up exactly. Another size should keep to that.
void lf_sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_PipelineXmlRead)->Apply(lf_sizes);
BENCHMARK(BM_PipelineIndexBuild)->Apply(lf_sizes);
BENCHMARK(BM_PipelineRegcodeMerge)->Apply(lf_sizes);
BENCHMARK(BM_PipelineSimilarModels)->Apply(lf_sizes);
BENCHMARK(BM_PipelineWhole)->Apply(lf_sizes);

}  // namespace
