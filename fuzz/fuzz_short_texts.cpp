// Fuzzing the one-line texts read from files: the first byte chooses an archive path (as
// stand files and link files name them), a link file ICAO.txt, or a version text of any
// length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "airports/archive_path.h"
#include "core/program_paths.h"
#include "core/version.h"
#include "fuzz/fuzz_folder.h"

namespace tlx {
namespace {

void lf_archivePath(std::string_view text) {
  gf_pathParts(text);
  gf_isPlainPathPart(text);
  gf_checkedArchivePath(text);
  trimSpaces(text);
  localAirportPath(text, "Some Publisher");
  localAirportPath(text, text);
}

void lf_linkFile(std::string_view text) {
  const auto path = myThirdpartyFolder / "EHAM.txt";
  gf_putFuzzFile(path, text);
  std::string archivePath;
  readRedirectTxt(path, &archivePath);
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("short_texts");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  const std::string_view text = input->text;
  switch (input->choice % 3) {
    case 0:
      tlx::lf_archivePath(text);
      break;
    case 1:
      tlx::lf_linkFile(text);
      break;
    default:
      tlx::VersionData{text};
      break;
  }
  return 0;
}
