// Fixtures of the airports tests.
#include "tests/airports/airports_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "airports/airport_facts_hooks.h"
#include "airports/airports_reset.h"
#include "tests/refdata/dbase_fixture.h"

namespace tlx::test {

// Gives an airports test its own working folder, an airport look-up backed by the `airports` map
// and a freshly reset airports state, and takes them away again in the destructor. The look-up
// holds a pointer to the fixture and searches the map at each call, so a test may fill the map
// after construction. The free functions supply registrations and stand file text.
AirportsFolder::AirportsFolder() {
  std::filesystem::create_directories(log.folder() / "airports/my_thirdparty");
  std::filesystem::create_directories(log.folder() / "airports/my_simaddon");
  gf_setAirportFactsLookup([this](std::string_view code) -> std::optional<AirportFacts> {
    const auto found = airports.find(code);
    if (found == airports.end()) return std::nullopt;
    return found->second;
  });
  gf_resetAirportsState();
  gf_resetAirportsKeptState();
}

// The look-up points to this object, so it is removed before the members go.
AirportsFolder::~AirportsFolder() {
  gf_setAirportFactsLookup(nullptr);
  gf_resetAirportsState();
  gf_resetAirportsKeptState();
}

void AirportsFolder::put(const std::filesystem::path& path, std::string_view text) const {
  std::filesystem::create_directories((log.folder() / path).parent_path());
  writeFile(log.folder() / path, text);
}

std::vector<std::string> AirportsFolder::logLinesWith(std::string_view text) const {
  std::vector<std::string> found;
  for (const std::string& line : log.lines()) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

void readTestRegistrations(const std::filesystem::path& folder) {
  DbaseXml dbase;
  dbase.sections["dbase"] = R"(<db reg="PH-BXA" airl="KLM" type="B738"/>)"
                            R"(<db reg="PH-EXA" airl="KLM" type="E190" opr="KLC"/>)"
                            R"(<db reg="D-AIBA" airl="DLH" type="A320"/>)";
  // A failed ASSERT leaves only this function; the calling test runs on, marked as failed.
  ASSERT_TRUE(readDbaseText(folder, dbase.text()));
}

// The parameters come first in the file, so the format arguments stand in the opposite order to
// the function's own.
std::string standFileText(std::string_view parkpositions, std::string_view parameters) {
  return fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<root>
  <meta>
    <info name="author" value="ORVA"/>
    <info name="version" value="11.10.3"/>
    <info name="copyright" value="test"/>
    <info name="sim" value="1"/>
    <info name="MSFS" value="2020"/>
  </meta>
  <parameters>{}</parameters>
  <parkpositions>{}</parkpositions>
</root>
)",
                     parameters, parkpositions);
}

}  // namespace tlx::test
