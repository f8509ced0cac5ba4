// The fuzz targets' working folder.
#include "fuzz/fuzz_folder.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/program_paths.h"
#include "platform/system/clock.h"
#include "refdata/aircraft_database.h"
#include "tools/data_file_writer.h"
#include "tools/dbase_generator.h"

namespace tlx {
namespace {

// Gives a fuzz process its own throwaway working folder, so that the relative paths used by the
// code under test land there. The order matters: the folders are made first, then the current
// folder changes, and only then are the settings file and the generated database written by
// relative path. The folder's path stays in a file-level variable because the exit handler takes
// no arguments.
constexpr long long kFuzzNow = 1772706569;

std::filesystem::path fuzzFolder;

void lf_removeFuzzFolder() {
  std::error_code error;
  // Leaves the folder before deleting it, as some systems refuse to remove a current folder. Error
  // codes replace exceptions, since one escaping an exit handler would end in std::terminate.
  std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
  std::filesystem::remove_all(fuzzFolder, error);
}

}  // namespace

void gf_enterFuzzFolder(std::string_view target) {
  // The process id keeps parallel runs of one target apart.
  fuzzFolder = std::filesystem::temp_directory_path() / fmt::format("orva-fuzz-{}-{}", target, ::getpid());
  // A reused process id could otherwise inherit leftovers.
  std::filesystem::remove_all(fuzzFolder);
  for (const auto& folder : {inputFolder, outputInfoFolder, outputErrorsFolder, myRegcodesFolder,
                             mySimaddonFolder, myThirdpartyFolder, std::filesystem::path("settings")})
    std::filesystem::create_directories(fuzzFolder / folder);
  std::filesystem::current_path(fuzzFolder);
  std::atexit(lf_removeFuzzFolder);
  gf_setTestSettingsFolder(fuzzFolder / "settings");
  gf_putFuzzFile("settings/parameters.xml", "<?xml version=\"1.0\"?>\n<root><parameters/></root>\n");
  gf_setTestClock(SystemTime(std::chrono::seconds(kFuzzNow)));
  DbaseGeneratorOptions options;
  options.registrations = 200;
  options.extraTypes = 20;
  options.extraAirlines = 20;
  gf_writeDataFile(dbaseEncPath, gf_generateDbaseXml(options));
  if (!gf_readDbase(dbaseEncPath)) throw std::runtime_error("the generated aircraft database was not read");
}

void gf_putFuzzFile(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Truncating keeps the tail of a longer earlier input out of a shorter one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tlx
