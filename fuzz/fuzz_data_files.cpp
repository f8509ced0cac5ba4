// Fuzzing the data files: the first byte chooses the decipher of the rest as an enciphered
// file, or the aircraft database or the airport database read from the rest as their plain
// XML (enciphered with the data-file key first, as the project's tool makes them).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "core/program_paths.h"
#include "fuzz/fuzz_folder.h"
#include "refdata/aircraft_database.h"
#include "refdata/airport_database.h"
#include "refdata/data_file.h"
#include "refdata/data_key.h"
#include "tools/data_file_writer.h"

namespace tlx {
namespace {

DataFileKey fuzzKey;

void lf_putEnciphered(const std::filesystem::path& path, std::string_view plain) {
  gf_putFuzzFile(path, gf_encipherDataText(plain, fuzzKey));
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("data_files");
  tlx::gf_loadDataFileKey(&tlx::fuzzKey);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  const std::string_view text = input->text;
  switch (input->choice % 3) {
    case 0:
      tlx::gf_putFuzzFile(tlx::dbaseEncPath, text);
      tlx::gf_streamDecryptToText(tlx::dbaseEncPath);
      break;
    case 1:
      tlx::lf_putEnciphered(tlx::dbaseEncPath, text);
      try {
        tlx::gf_readDbase(tlx::dbaseEncPath);
      } catch (const std::runtime_error&) {
        // An empty required section (UserErrorException 61): the start-up shows it and stops.
      }
      break;
    default:
      tlx::lf_putEnciphered(tlx::airportsEncPath, text);
      tlx::gf_resetAirportTable();
      try {
        tlx::gf_readAirports(tlx::airportsEncPath);
      } catch (const std::runtime_error&) {
        // UserErrorException 88: shown to the user, the run goes on without airports.
      }
      break;
  }
  return 0;
}
