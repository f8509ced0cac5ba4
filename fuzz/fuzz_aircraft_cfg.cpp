// Fuzzing an aircraft.cfg as a scan worker reads it: every key reader on every line, the
// section numbers, the type, then the standard or (first byte odd) the IVAO sections.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "fuzz/fuzz_folder.h"
#include "liveries/aircraft_cfg_keys.h"
#include "liveries/aircraft_cfg_model.h"
#include "liveries/fltsim_sections.h"
#include "liveries/ivao_sections.h"
#include "liveries/scan_results.h"

namespace tlx {
namespace {

const std::filesystem::path standardFolder = "Community/pack/SimObjects/Airplanes/B738";
const std::filesystem::path ivaoFolder = "Community/IVAO_MTL/SimObjects/Airplanes/IVAO_B738";

void lf_readEveryKey(const std::vector<std::string>& lines) {
  std::string value;
  for (const std::string& line : lines) {
    matchTitle(line, &value);
    matchTexture(line, &value);
    if (matchAtcId(line, &value)) isValidAtcIdList(value, &value);
    matchAtcParkingTypes(line, &value);
    matchIcaoAirline(line, &value);
    matchIcaoTypeDesignator(line);
    matchBaseContainer(line);
    hasAtcIdKey(line);
    hasAtcParkingTypesKey(line);
    matchFltsimHeader(line);
    gf_ivaoTypeFolder(line);
    gf_ivaoTitleAirline(line, "B738", !line.empty() && line.back() == 'W');
  }
}

void lf_parseFile(bool ivao, const std::vector<std::string>& lines) {
  const std::filesystem::path& folder = ivao ? ivaoFolder : standardFolder;
  const std::filesystem::path cfgPath = folder / "aircraft.cfg";
  if (!checkFltsimNumbers(lines, cfgPath)) return;
  if (ivao) {
    const std::string model = ivaoModelFromPath(cfgPath);
    if (!model.empty()) parseIvaoSections(1, lines, model, cfgPath, folder);
    return;
  }
  const std::string model = modelOfAircraftCfg(cfgPath, lines);
  if (!model.empty()) parseFltsimSections(1, lines, model, cfgPath, folder);
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("aircraft_cfg");
  // The scan finds its files in folders that exist; one IVAO texture folder is there.
  std::filesystem::create_directories(tlx::standardFolder);
  std::filesystem::create_directories(tlx::ivaoFolder / "texture.KLM");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  std::vector<std::string> lines;
  tlx::splitTextLines(input->text, &lines);
  tlx::lf_readEveryKey(lines);
  tlx::lf_parseFile((input->choice & 1) != 0, lines);
  tlx::clearLiveryScanResults();  // every input claims its titles afresh
  return 0;
}
