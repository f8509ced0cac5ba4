// The working folder of the livery benchmarks: a private current folder with the program's
// output folders and a generated aircraft database read. One per program, built on first use.
#pragma once

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/program_paths.h"
#include "refdata/aircraft_database.h"
#include "tools/data_file_writer.h"
#include "tools/dbase_generator.h"

namespace tlx::bench {

class LiveriesBenchFolder {
 public:
  explicit LiveriesBenchFolder(std::string_view name) : previous_(std::filesystem::current_path()) {
    path_ = std::filesystem::temp_directory_path() / fmt::format("orva-bench-{}-{}", name, ::getpid());
    for (const auto& folder : {outputInfoFolder, outputErrorsFolder, myRegcodesFolder})
      std::filesystem::create_directories(path_ / folder);
    std::filesystem::current_path(path_);
    gf_writeDataFile("dbase.enc", gf_generateDbaseXml({}));
    gf_readDbase("dbase.enc");
  }
  ~LiveriesBenchFolder() {
    std::filesystem::current_path(previous_);
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  LiveriesBenchFolder(const LiveriesBenchFolder&) = delete;
  LiveriesBenchFolder& operator=(const LiveriesBenchFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace tlx::bench
