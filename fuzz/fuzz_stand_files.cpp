// Fuzzing the park airport's files through gf_readApf, as the static planner loads them:
// an even first byte makes the rest EHAM's stand file, an odd one its learned file beside a
// fixed stand file of two stands. Every input starts a visit afresh.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "airports/airport_facts.h"
#include "airports/airport_facts_hooks.h"
#include "airports/learned_file.h"
#include "airports/park_visit.h"
#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "core/program_paths.h"
#include "fuzz/fuzz_folder.h"

namespace tlx {
namespace {

constexpr std::string_view kStandFile = "airports/my_thirdparty/EHAM.xml";

constexpr std::string_view kFixedStandFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <meta>
    <info name="author" value="ORVA"/>
    <info name="version" value="11.10.3"/>
    <info name="copyright" value="fuzz"/>
    <info name="sim" value="1"/>
    <info name="MSFS" value="2020"/>
  </meta>
  <parameters><parameter name="airport_name" value="Schiphol"/><parameter name="publisher" value="Pub"/>
    <parameter name="altitude" value="-11"/></parameters>
  <parkpositions>
    <parkpos id="A1" latitude="52.3086000" longitude="4.7639000" heading="0" radius="20"/>
    <parkpos id="A2" latitude="52.3096000" longitude="4.7649000" heading="90" radius="30"/>
  </parkpositions>
</root>
)";

// What a visit leaves behind, undone without saving a learned file.
void lf_endVisit() {
  parkAirportLoaded = false;
  gf_restoreSettingsSnapshot();
  gf_forgetRefusedStandFiles();
  parkQualityFactor = {0, 0};
  parkFileHandmade = false;
  rtTrafficWeek = 0;
  gf_setStandHistoryUpdates(0);
  gf_clearStands();
  std::error_code error;
  std::filesystem::remove_all(learnedFolder, error);
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("stand_files");
  tlx::gf_setAirportFactsLookup([](std::string_view code) -> std::optional<tlx::AirportFacts> {
    if (code != "EHAM") return std::nullopt;
    return tlx::AirportFacts{{52.3086, 4.7639}, 0};
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  const std::string_view text = input->text;
  if ((input->choice & 1) == 0) {
    tlx::gf_putFuzzFile(tlx::kStandFile, text);
  } else {
    tlx::gf_putFuzzFile(tlx::kStandFile, tlx::kFixedStandFile);
    tlx::gf_putFuzzFile(tlx::learnedAirportPath("EHAM", "Pub"), text);
  }
  tlx::gf_readApf(tlx::kStandFile, "EHAM", {});
  tlx::lf_endVisit();
  return 0;
}
