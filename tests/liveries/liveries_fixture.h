// Fixtures of the livery tests: a small aircraft database, livery records and a clean
// process state of the liveries library.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <string>
#include <string_view>

#include "liveries/livery_data.h"
#include "tests/support/log_capture.h"

namespace tlx::test {

// Reads a small database into gf_dbase(), through an enciphered file in the folder:
//   Large A320 A321 B738, Heavy B744 B763 (cargo type B763), Buzjets C56X, Rotorcraft EC35,
//   HighPerf F16; every other type is Light. Airlines DLH BAW FDX; registrations:
//   D-AIZA DLH A320 | D-AIZB DLH A321 | G-EUYA BAW A320 operated by CFE | N123FX FDX B763 cargo
//   | D-EMPT (nothing) | D-NOTY DLH, no type | D-NOAL A320, no airline | prefix key D-AI DLH A320.
void loadLiveryTestDbase(const std::filesystem::path& folder);
// The same with a database text of the test's own.
void loadLiveryTestDbase(const std::filesystem::path& folder, std::string_view dbaseXml);

// A record as LiveriesScanned.xml gives it (no title claim).
LiveryData makeLivery(std::string airline, std::string model, std::string title, std::string atcId = "",
                      bool cargo = false, int32_t packageIndex = 0);

// Empties scannedLiveries, the scan results, the title claims and the indexes (refused
// titles and step counts included), the registration-code report lines and the livery count
// shown, and drops a pending rebuild request.
void resetLiveryState();

// Writes output/LiveriesScanned.xml below the current folder: "root" with a meta header,
// then the given elements (normally one "liveries").
void writeLiveriesXml(std::string_view rootContent);

// Sorts the liveries into scannedLiveries and builds the airline index, the passenger and
// cargo indexes and the maps by type from them.
void buildLiveryIndexes(std::list<LiveryData> liveries);

// A file of tests/liveries/fixtures, whole.
std::string readLiveryFixture(std::string_view name);

// Enciphers the plain text into input/AIG-regcodes.enc below the current folder, as the
// project's encipher tool does.
void writeAigRegcodesEnc(std::string_view plainXml);

// Tests that begin and end with a clean liveries state.
class CleanLiveriesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLiveryState(); }
  void TearDown() override { resetLiveryState(); }
};

// The same, with Log.txt captured in a fresh current folder and the small database read.
class LiveriesDbaseTest : public CleanLiveriesTest {
 protected:
  void SetUp() override {
    CleanLiveriesTest::SetUp();
    loadLiveryTestDbase(log_.folder().path());
  }

  LogCapture log_;
};

}  // namespace tlx::test
