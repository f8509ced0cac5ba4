// Fixtures of the aircraft.cfg parser tests: a database with the types, fixes, airlines and
// registrations that the section rules ask about, and the lines of a file as the scan
// worker reads them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/liveries/liveries_fixture.h"

namespace tlx::test {

// Types A320 A20N B738 C172 (Large A320 A20N B738) and B744 B748 B77W B78X (Heavy); the fix
// B73H -> B738; airlines DLH BAW KLM ZZZ; registrations D-AIZA DLH, PH-BXA KLM, D-NOAL
// without an airline, and the short key D-E.
extern const std::string_view aircraftCfgTestDbase;

// Writes the bytes to the file and reads them back as the scan worker does: charset
// detection, then the reader of that charset.
std::vector<std::string> readCfgLines(const std::filesystem::path& path, std::string_view bytes);

// Clean liveries state, Log.txt captured in a fresh current folder, the database above read.
class AircraftCfgTest : public CleanLiveriesTest {
 protected:
  void SetUp() override {
    CleanLiveriesTest::SetUp();
    loadLiveryTestDbase(log_.folder().path(), aircraftCfgTestDbase);
  }

  LogCapture log_;
};

}  // namespace tlx::test
