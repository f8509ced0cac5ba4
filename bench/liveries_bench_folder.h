// The working folder of the livery benchmarks: a private current folder with the program's
// output folders and a generated aircraft database read. One per program, built on first use.
// gf_databaseLiveries then gives scanned liveries of that database's airlines and types.
#pragma once

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/program_paths.h"
#include "liveries/livery_data.h"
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

// n liveries of the database's airlines and types; a third carry a registration the
// database knows, one in twelve is cargo, and four packages share them.
inline std::list<LiveryData> gf_databaseLiveries(size_t n) {
  const auto& dbase = gf_dbase();
  const std::vector<std::string> airlines(dbase.icaoAirlines.begin(), dbase.icaoAirlines.end());
  const std::vector<std::string> types(dbase.aircraftTypes.begin(), dbase.aircraftTypes.end());
  std::vector<std::string> registrations;
  for (const auto& entry : dbase.registrations)
    if (entry.first.size() > 5) registrations.push_back(entry.first);
  std::list<LiveryData> liveries;
  for (size_t i = 0; i < n; ++i) {
    LiveryData livery;
    livery.airline = i % 50 == 0 ? "ZZZ" : airlines[(i * 7) % airlines.size()];
    livery.model = types[(i * 13) % types.size()];
    livery.title = fmt::format("{} {} livery {}", livery.airline, livery.model, i);
    if (i % 3 == 0) livery.atcId = registrations[i % registrations.size()];
    livery.cargo = i % 12 == 0;
    livery.packageIndex = static_cast<int32_t>(1 + i % 4);
    liveries.push_back(std::move(livery));
  }
  return liveries;
}

}  // namespace tlx::bench
