// Fuzzing the text readers as the readers of users' files use them: the charset found in
// the file's first bytes, the file read by that charset, and each reader alone (lines of
// bytes, of a stream, UTF-16 in either byte order, ANSI text).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/charset.h"
#include "core/text_file.h"
#include "fuzz/fuzz_folder.h"

namespace tlx {
namespace {

const std::filesystem::path kTextPath = "input/text.txt";

void lf_readUtf16(std::string_view text, TextCharset byteOrder) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> lines;
  try {
    readUtf16Lines(in, byteOrder, &lines);
  } catch (const std::runtime_error&) {
    // Invalid UTF-16: gf_readLinesByCharset turns it into its status text.
  }
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("text_files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = tlx::gf_fuzzText(data, size);
  tlx::gf_putFuzzFile(tlx::kTextPath, text);
  std::vector<std::string> lines;
  tlx::gf_readLinesByCharset(&lines, tlx::kTextPath, tlx::gf_detectTextCharset(tlx::kTextPath));
  tlx::gf_readAllLines(tlx::kTextPath, &lines, 16);
  lines.clear();
  tlx::splitTextLines(text, &lines);
  std::istringstream in{std::string(text)};
  tlx::gf_readStreamLines(in);
  tlx::lf_readUtf16(text, tlx::TextCharset::Unicode);
  tlx::lf_readUtf16(text, tlx::TextCharset::Unicode_big_endian);
  tlx::ansiToUtf8(text);
  return 0;
}
