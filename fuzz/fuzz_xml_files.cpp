// Fuzzing the program's XML and registration files as their readers load them; the first
// byte chooses parameters.xml, output/LiveriesScanned.xml, the deciphered AIG list, a
// registration-code text file of input/my_regcodes, or the meta header of any XML file.
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/settings_table.h"
#include "core/user_error.h"
#include "core/xml_meta.h"
#include "fuzz/fuzz_folder.h"
#include "liveries/livery_data.h"
#include "liveries/regcode_files.h"
#include "liveries/scanned_liveries.h"

namespace tlx {
namespace {

// The number settings back at their defaults, so that no input sees what the last one
// loaded (a text setting is read whole from every file that has it).
void lf_resetNumberSettings() {
  for (auto* s : boolParameterRegistry) s->current = s->defaultValue;
  for (auto* s : intParameterRegistry) s->current = s->defaultValue;
  for (auto* s : intComboParameterRegistry) s->current = s->defaultValue;
}

void lf_parameters(std::string_view text) {
  gf_putFuzzFile(gf_parametersPath(), text);
  loadParameters();
  lf_resetNumberSettings();
}

void lf_scannedLiveries(std::string_view text) {
  gf_putFuzzFile(liveriesScannedPath, text);
  try {
    readScannedLiveriesXml();
  } catch (const UserErrorException&) {
    // The start-up pipeline shows it and scans the packages anew.
  }
  scannedLiveries.clear();
}

void lf_regcodeText(std::string_view text) {
  std::error_code error;
  std::filesystem::remove_all(myRegcodesFolder, error);
  gf_putFuzzFile(myRegcodesFolder / "regcodes.txt", text);
  LiveryRegcodesList entries;
  readRegcodeTxtFiles(myRegcodesFolder, &entries);
}

void lf_metaHeader(std::string_view text, bool waiveSim) {
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size())) return;
  gf_readMetaHeader(document, waiveSim);
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("xml_files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  const std::string_view text = input->text;
  switch (input->choice % 6) {
    case 0:
      tlx::lf_parameters(text);
      break;
    case 1:
      tlx::lf_scannedLiveries(text);
      break;
    case 2: {
      tlx::LiveryRegcodesList entries;
      tlx::readAigRegcodesXml(text, &entries);
      break;
    }
    case 3:
      tlx::lf_regcodeText(text);
      break;
    default:
      tlx::lf_metaHeader(text, input->choice % 6 == 5);
      break;
  }
  return 0;
}
