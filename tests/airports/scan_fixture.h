// The fixture of the airport scan: a working folder with the program's folders, a packages
// folder set as the install path, the headless window, an aircraft database with
// publishers and archived airports, known airports, and the scan's state reset around
// each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/recording_window.h"
#include "tests/airports/airports_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/bgl_generator.h"

namespace tlx::test {

class ScanTest : public ::testing::Test {
 protected:
  ScanTest();
  ~ScanTest() override;

  std::filesystem::path work() const { return folder_.log.folder().path(); }
  std::filesystem::path packages() const { return work() / "packages"; }
  // An airport BGL file with `stands` parking positions at the path below packages().
  void putAirport(const std::filesystem::path& below, std::string_view code, uint32_t stands = 2) const;
  // The lines of AirportsScanLog.txt, and whether one equals or contains the text.
  std::vector<std::string> report() const;
  bool reported(std::string_view text) const;
  bool reportedPart(std::string_view part) const;
  bool exists(const std::filesystem::path& below) const { return std::filesystem::exists(work() / below); }

  AirportsFolder folder_;
  TempFolder settings_;
  RecordingWindow window_;
};

}  // namespace tlx::test
