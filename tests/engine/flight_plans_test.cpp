// The AI flight-plan files and their folder.
#include "engine/flight_plans.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/program_paths.h"
#include "core/sim_choice.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;

// Checks the flight-plan file made for an aircraft: its name and text, the flight rules chosen by
// category, and what becomes of the aircraft's written flag when there is no route or the
// simulator refuses. The fixture points the settings at a temporary folder and creates the plan
// folder under it, and the tests then call createFlightPlan on aircraft built here. These share
// object id 123, which names the file, so two plans in one test land on the same path. The
// simulator choice is global and decides whether writing the file is enough or a call to the
// simulator must succeed as well.
LiveAircraft lf_aircraft(AircraftCategory category, std::string origin, std::string destination) {
  AircraftData data;
  data.hexid = 20001;
  data.callsign = "KLM1";
  data.type = "B744";
  data.category = category;
  data.origin = std::move(origin);
  data.destination = std::move(destination);
  LiveAircraft aircraft(data, PositionSample{}, 100);
  aircraft.objectId = 123;
  return aircraft;
}

class FlightPlanTest : public ::testing::Test {
 protected:
  // The settings folder has to be redirected before the plan folder is created, since the plan
  // folder lies inside it; the other way round the test would work in the real settings.
  void SetUp() override {
    gf_setTestSettingsFolder(settings_.path() / "ORVA");
    ASSERT_TRUE(gf_createFlightPlanFolder());
  }
  // Undone in reverse order: the plan folder is removed while the redirection still holds. The
  // simulator choice is put back because some tests switch it off.
  void TearDown() override {
    gf_removeFlightPlanFolder();
    gf_setTestSettingsFolder(std::nullopt);
    msfs2020Selected.store(true);
  }
  TempFolder settings_;
};

TEST_F(FlightPlanTest, FileHoldsTheRulesAndTheRoute) {
  msfs2020Selected.store(false);
  LiveAircraft heavy = lf_aircraft(AircraftCategory::Heavy, "AMS", "JFK");
  createFlightPlan(&heavy);
  EXPECT_TRUE(heavy.flightPlanWritten) << "MSFS 2024: written, the simulator not asked";
  const fs::path path = gf_settingsFolder() / "orig_dest" / "123.pln";
  EXPECT_EQ(gf_flightPlanFolder(), gf_settingsFolder() / "orig_dest");
  EXPECT_EQ(readFile(path),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<SimBase.Document Type=\"AceXML\" version=\"4,3\">\"\n"
            "<FlightPlan.FlightPlan>\n"
            "<FPType>IFR</FPType>\n"
            "<DepartureID>AMS</DepartureID>\n"
            "<DestinationID>JFK</DestinationID>\n"
            "</FlightPlan.FlightPlan>\n"
            "</SimBase.Document>\n");
}

// Light, high-performance and rotorcraft fly VFR, the other three IFR. The line breaks in the
// searched text make sure the rules stand on a line of their own.
TEST_F(FlightPlanTest, RulesByCategory) {
  const std::vector<std::pair<AircraftCategory, std::string>> cases{
      {AircraftCategory::Light, "VFR"},    {AircraftCategory::Buzjets, "IFR"},  {AircraftCategory::Large, "IFR"},
      {AircraftCategory::Heavy, "IFR"},    {AircraftCategory::HighPerf, "VFR"}, {AircraftCategory::Rotorcraft, "VFR"}};
  for (const auto& [category, rules] : cases) {
    SCOPED_TRACE(gf_aircraftCategoryName(category));
    EXPECT_NE(gf_flightPlanText(lf_aircraft(category, "A", "B")).find("\n<FPType>" + rules + "</FPType>\n"),
              std::string::npos);
  }
}

TEST_F(FlightPlanTest, NoRouteNoFile) {
  LiveAircraft aircraft = lf_aircraft(AircraftCategory::Large, "AMS", "");
  // Set beforehand so that leaving the flag alone can be told from clearing it, which a flag that
  // starts as false would not show.
  aircraft.flightPlanWritten = true;
  createFlightPlan(&aircraft);
  EXPECT_TRUE(aircraft.flightPlanWritten) << "left as it is";
  EXPECT_TRUE(fs::is_empty(gf_flightPlanFolder()));
}

TEST_F(FlightPlanTest, RefusedByTheSimulatorIsLogged) {
  // Has to exist before the call, so that the failure line is captured.
  const LogCapture log;
  LiveAircraft aircraft = lf_aircraft(AircraftCategory::Large, "AMS", "LHR");
  createFlightPlan(&aircraft);  // MSFS 2020 without a connection: the call fails
  EXPECT_FALSE(aircraft.flightPlanWritten);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_NE(lines[0].find(" creating a flight plan failed"), std::string::npos);
}

TEST_F(FlightPlanTest, SecondObjectOverwritesAndTheFolderGoesWithItsFiles) {
  msfs2020Selected.store(false);
  LiveAircraft first = lf_aircraft(AircraftCategory::Large, "AMS", "LHR");
  createFlightPlan(&first);
  // The second route is shorter on purpose: if the file were overwritten without being cut, the
  // tail of the first plan would remain and the comparison with the full text would fail.
  LiveAircraft second = lf_aircraft(AircraftCategory::Light, "AM", "LH");
  createFlightPlan(&second);
  const std::string text = readFile(gf_flightPlanFolder() / "123.pln");
  EXPECT_NE(text.find("<DepartureID>AM</DepartureID>"), std::string::npos);
  EXPECT_EQ(text, gf_flightPlanText(second));
  EXPECT_TRUE(gf_removeFlightPlanFolder());
  EXPECT_FALSE(fs::exists(gf_flightPlanFolder()));
  // A folder that does not exist counts as removed, which also lets TearDown call the same
  // function again after this test.
  EXPECT_TRUE(gf_removeFlightPlanFolder()) << "already gone";
}

}  // namespace
}  // namespace tlx::test
