// Fixtures of the airports tests: a working folder with the airports folders, an airport
// table behind the airport-database lookup, registrations in the aircraft database, and
// small stand files.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "airports/airport_facts.h"
#include "tests/support/log_capture.h"

namespace tlx::test {

// Enters a fresh working folder (with Log.txt) holding airports/my_thirdparty and
// airports/my_simaddon; installs a lookup over `airports`; empties the stand list. Undone
// when it goes.
class AirportsFolder {
 public:
  AirportsFolder();
  ~AirportsFolder();
  AirportsFolder(const AirportsFolder&) = delete;
  AirportsFolder& operator=(const AirportsFolder&) = delete;

  // Writes a file below the working folder, creating its folders.
  void put(const std::filesystem::path& path, std::string_view text) const;
  // Log lines that contain the text.
  std::vector<std::string> logLinesWith(std::string_view text) const;

  LogCapture log;
  std::map<std::string, AirportFacts, std::less<>> airports;
};

// Reads an aircraft database whose registrations are PH-BXA (KLM B738), PH-EXA (KLM E190
// operated by KLC) and D-AIBA (DLH A320).
void readTestRegistrations(const std::filesystem::path& folder);

// A stand file with the meta header and the given inner XML of "parkpositions".
std::string standFileText(std::string_view parkpositions, std::string_view parameters = "");

}  // namespace tlx::test
