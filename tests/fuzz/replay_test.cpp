// Replays a fuzz target's findings and seeds through its entry point, each input once: an
// input that crashed the target once must now pass it (under the sanitizers too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The files of the folders of ORVA_FUZZ_INPUTS (":" between them), sorted; a missing folder
// has none.
std::vector<std::filesystem::path> lf_inputFiles() {
  std::vector<std::filesystem::path> files;
  std::istringstream folders(ORVA_FUZZ_INPUTS);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().filename() != ".gitkeep") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzReplay, EveryFindingAndSeedPassesTheTarget) {
  const std::vector<std::filesystem::path> files = lf_inputFiles();  // before the target moves away
  ASSERT_FALSE(files.empty()) << "no seeds in " << ORVA_FUZZ_INPUTS;
  LLVMFuzzerInitialize(nullptr, nullptr);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

}  // namespace
