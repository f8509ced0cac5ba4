// The aircraft type of an aircraft.cfg: the type line, the fix and invalid-type entries, and
// the stock base container as the fallback.
#include "liveries/aircraft_cfg_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "liveries/scan_results.h"
#include "tests/liveries/aircraft_cfg_fixture.h"

namespace tlx::test {
namespace {

using AircraftCfgModelTest = AircraftCfgTest;

// Checks how the type of an aircraft.cfg is settled and what is reported on the way. Each case
// passes a path and its lines to modelOfAircraftCfg, then compares the returned type and three
// shared collections: the fixes, the unknown types and the files without a type. The database
// loaded by the fixture decides which types are known and which are corrected, so the expectations
// hold only together with it.
TEST_F(AircraftCfgModelTest, TheFirstTypeLineOrStockContainerSettlesTheType) {
  struct Case {
    const char* why;
    std::string path;
    std::vector<std::string> lines;
    std::string type;
    // A case that leaves out these lists expects them to stay empty, so an unwanted report fails
    // it as well.
    std::vector<std::string> fixes = {};
    std::vector<std::string> invalidModels = {};
    std::vector<std::string> invalidFiles = {};
  };
  const std::string missing = "Line icao_type_designator= is missing in [General] section of ";
  // The first type line with a value decides even when its type is unknown: XXXX followed by B738
  // still gives nothing. Containers work differently, as ..\Mine is passed over until a stock one
  // appears. A container's type must be in the database too, so VL3 is reported. Below
  // fnx-aircraft-3 and pmdg-aircraft-7 a missing type is not reported, but below fnx-aircraft-2 it
  // is.
  const Case cases[] = {
      {"a known type", "p/aircraft.cfg", {"[General]", "icao_type_designator = B738"}, "B738"},
      {"in lower case", "p/aircraft.cfg", {"icao_type_designator = b77w"}, "B77W"},
      {"a fixed type",
       "p/aircraft.cfg",
       {"icao_type_designator = B73H"},
       "B738",
       {"Model fix: B73H found in p/aircraft.cfg changed into B738"}},
      {"an unknown type",
       "p/aircraft.cfg",
       {"icao_type_designator = XXXX"},
       "",
       {},
       {"XXXX             in p/aircraft.cfg"}},
      {"only the first type line counts",
       "p/aircraft.cfg",
       {"[fltsim.0]", "icao_type_designator = XXXX", "[General]", "icao_type_designator = B738"},
       "",
       {},
       {"XXXX             in p/aircraft.cfg"}},
      {"an empty type line is passed over",
       "p/aircraft.cfg",
       {"icao_type_designator = \"\"", "icao_type_designator = B738"},
       "B738"},
      {"the stock container", "p/aircraft.cfg", {"base_container = ..\\Asobo_B787_10"}, "B78X"},
      {"the first stock container",
       "p/aircraft.cfg",
       {"base_container = ..\\Mine", "base_container = \"..\\Asobo_A320_NEO\"",
        "base_container = ..\\Asobo_B747_8i"},
       "A20N"},
      {"a stock type the database lacks",
       "p/aircraft.cfg",
       {"base_container = ..\\Asobo_VL3"},
       "",
       {},
       {"VL3              in p/aircraft.cfg"}},
      {"no type at all",
       "p/aircraft.cfg",
       {"[General]", "title = x"},
       "",
       {},
       {},
       {missing + "p/aircraft.cfg"}},
      {"no type in another Fenix folder",
       "Community/fnx-aircraft-2/aircraft.cfg",
       {},
       "",
       {},
       {},
       {missing + "Community/fnx-aircraft-2/aircraft.cfg"}},
      {"no type below fnx-aircraft-3", "Community/fnx-aircraft-3/aircraft.cfg", {}, ""},
      {"no type below pmdg-aircraft-7", "Community/pmdg-aircraft-738/SimObjects/aircraft.cfg", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The collections keep their entries between calls, so without this a case would also see the
    // reports of the cases before it.
    clearLiveryScanResults();
    EXPECT_EQ(modelOfAircraftCfg(c.path, c.lines), c.type);
    EXPECT_EQ(codeFixLines, c.fixes);
    EXPECT_EQ(std::vector<std::string>(invalidModelCodeLines.begin(), invalidModelCodeLines.end()),
              c.invalidModels);
    EXPECT_EQ(std::vector<std::string>(invalidAircraftCfgLines.begin(), invalidAircraftCfgLines.end()),
              c.invalidFiles);
  }
}

}  // namespace
}  // namespace tlx::test
