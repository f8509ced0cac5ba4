// The default run's working folder: what the set-up writes, and that its data fit together
// (ORVA reads the reference data; the scenario's traffic has liveries and lies in range).
#include "tools/default_run/default_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/geodesy.h"
#include "liveries/livery_data.h"
#include "liveries/livery_scan_entry.h"
#include "liveries/scanned_liveries.h"
#include "platform/simconnect/emulator.h"
#include "refdata/aircraft_database.h"
#include "refdata/airport_database.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"
#include "tools/local_service/scenario.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
namespace ls = local_service;

const fs::path dataFolder = fs::path(ORVA_SOURCE_DIR) / "tools" / "default_run";

DefaultRunOptions lf_options(const fs::path& home, int port = 18443) {
  return {dataFolder, home, port, "orva-local-test-key"};
}

std::map<std::string, std::string> lf_parameterRows(const fs::path& file) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_file(file.c_str()));
  std::map<std::string, std::string> rows;
  for (const pugi::xml_node row : document.child("root").child("parameters").children("parameter"))
    rows[row.attribute("name").as_string()] = row.attribute("value").as_string();
  return rows;
}

unsigned lf_mode(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 0777;
}

TEST(DefaultSetup, FillsTheWorkingFolderAndKeepsTheUsersOwnSettings) {
  const test::TempFolder folder;
  const fs::path home = folder / "home";
  DefaultRunFiles files = gf_setUpDefaultRun(lf_options(home));

  for (const char* entry :
       {"docs", "packages/Community", "packages/Official", "input/dbase.enc", "input/airports.enc",
        "input/AIG-regcodes.enc",
        "packages/Community/fsltl-traffic-base-orva-sample/SimObjects/Airplanes/ORVA_B772/aircraft.cfg"}) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(fs::exists(home / entry));
  }
  for (const fs::path& file :
       {files.caFile, files.certFile, files.keyFile, files.trafficScenario, files.emulatorScenario})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  EXPECT_EQ(lf_mode(files.parametersFile), 0600u);  // it holds the account key
  EXPECT_EQ(lf_mode(files.runtimeFolder), 0700u);
  EXPECT_EQ(files.parametersFile, home / "config" / "ORVA" / "parameters.xml");

  std::map<std::string, std::string> rows = lf_parameterRows(files.parametersFile);
  EXPECT_EQ(rows["MSFS_INSTALL_PATH"], (home / "packages").string());
  EXPECT_EQ(rows["SIM_CHOICE"], "MSFS 2020");
  EXPECT_EQ(rows["TRAFFIC_SERVICE_URL"], "https://127.0.0.1:18443");
  EXPECT_EQ(rows["DOWNLOAD_SITE_URL"], "https://127.0.0.1:18443");
  EXPECT_EQ(rows["CA_BUNDLE"], files.caFile.string());
  EXPECT_EQ(rows["RT_LICENSE"], "orva-local-test-key");
  EXPECT_EQ(rows["SCAN_LIVERIES"], "true");

  const std::vector<std::string> environment = gf_defaultRunEnvironment(files);
  EXPECT_NE(
      std::find(environment.begin(), environment.end(), "XDG_CONFIG_HOME=" + (home / "config").string()),
      environment.end());
  EXPECT_NE(std::find(environment.begin(), environment.end(),
                      "ORVA_SIM_TRACE=" + (home / "sim-trace.txt").string()),
            environment.end());

  // A setting the user changed in between stays; the service's rows follow the new port.
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(files.parametersFile.c_str()));
  pugi::xml_node row = document.child("root").child("parameters").append_child("parameter");
  row.append_attribute("name").set_value("RANGE");
  row.append_attribute("value").set_value("20");
  ASSERT_TRUE(document.save_file(files.parametersFile.c_str()));
  files = gf_setUpDefaultRun(lf_options(home, 18500));
  rows = lf_parameterRows(files.parametersFile);
  EXPECT_EQ(rows["RANGE"], "20");
  EXPECT_EQ(rows["TRAFFIC_SERVICE_URL"], "https://127.0.0.1:18500");
}

TEST(DefaultSetup, RefusesAnEmptyKeyAPortOutOfRangeAndAMissingDataFolder) {
  const test::TempFolder folder;
  DefaultRunOptions options = lf_options(folder / "home");
  options.accountKey.clear();
  EXPECT_THROW(gf_setUpDefaultRun(options), std::runtime_error);
  options = lf_options(folder / "home", 0);
  EXPECT_THROW(gf_setUpDefaultRun(options), std::runtime_error);
  options = lf_options(folder / "home");
  options.dataFolder = folder / "nothing";
  EXPECT_THROW(gf_setUpDefaultRun(options), std::runtime_error);
}

// ORVA reads what the set-up wrote, and every aircraft of the scenario can become a live
// aircraft: its type is known with a wing span, its airline has a livery of its type, and it
// lies within the 10 nm of a user on the ground, each flight starting within two minutes.
TEST(DefaultSetup, TheScenarioFitsTheReferenceDataAndTheLiveries) {
  test::LogCapture log;  // a fresh current folder with Log.txt
  const DefaultRunFiles files = gf_setUpDefaultRun(lf_options(fs::current_path()));

  ASSERT_TRUE(gf_readDbase());
  ASSERT_TRUE(gf_readAirports());
  // The livery list as the first start scans it from the sample packages.
  const fs::path community = files.home / "packages" / "Community";
  ASSERT_TRUE(scanLiveryFolders(
      {community / "aig-aitraffic-oci-orva-sample", community / "fsltl-traffic-base-orva-sample"}));
  readScannedLiveriesXml();
  EXPECT_EQ(scannedLiveries.size(), 17U);
  const Airport* eham = gf_findAirport("EHAM");
  ASSERT_NE(eham, nullptr);
  EXPECT_GT(eham->stands, 0);  // its stand file comes from the download site

  std::set<std::pair<std::string, std::string>> liveried;  // airline, type
  for (const LiveryData& livery : scannedLiveries) liveried.insert({livery.airline, livery.model});

  const EmuScenario emulator = gf_emuReadScenario(files.emulatorScenario);
  ASSERT_EQ(emulator.userTrack.size(), 1u);
  const GeoPoint user{emulator.userTrack[0].latitudeDeg, emulator.userTrack[0].longitudeDeg};
  EXPECT_TRUE(emulator.userTrack[0].onGround);
  EXPECT_LT(gf_distanceNm(user, eham->position), 1.0);

  const ls::Scenario scenario = ls::gf_readScenarioFile(files.trafficScenario, 0);
  const AircraftDatabase& dbase = gf_dbase();
  const auto checkAircraft = [&](const std::string& type, const std::string& callsign,
                                 const std::string& registration) {
    SCOPED_TRACE(callsign);
    EXPECT_TRUE(dbase.aircraftTypes.contains(type));
    EXPECT_TRUE(dbase.halfWingspans.contains(type));
    EXPECT_TRUE(liveried.contains({callsign.substr(0, 3), type}));
    EXPECT_TRUE(dbase.registrations.contains(registration));
  };
  for (const ls::ScenarioFlight& flight : scenario.flights) {
    checkAircraft(flight.type, flight.callsign, flight.registration);
    EXPECT_LE(flight.start, 120);
    for (const ls::Waypoint& point : flight.track)
      EXPECT_LT(gf_distanceNm(user, {point.lat, point.lon}), 10.0);
  }
  for (const ls::ParkedAircraft& parked : scenario.parked) {
    checkAircraft(parked.type, parked.callsign, parked.registration);
    EXPECT_LT(gf_distanceNm(user, {parked.lat, parked.lon}), 1.0);
  }
}

}  // namespace
}  // namespace tlx
