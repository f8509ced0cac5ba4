// The airport scan's fixture.
#include "tests/airports/scan_fixture.h"

#include <algorithm>

#include "airports/airport_scan.h"
#include "airports/generated_airports.h"
#include "core/display_state.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/scan_workers.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/text_file.h"
#include "tests/core/settings_fixture.h"
#include "tests/refdata/dbase_fixture.h"

namespace fs = std::filesystem;

namespace tlx::test {

// Puts the process-wide state of a scan test into a known condition before the test and back again
// after it, and offers helpers that build input and read the result. The constructor clears the
// stop request, scan state and settings before it fills in folders, window, known airports and
// database text. putAirport then adds BGL files for a scan to find, and the report methods read
// the scan log in the working folder.
ScanTest::ScanTest() {
  gf_resetStopRequest();
  gf_resetAirportScanState();
  resetAllSettings();
  gf_setTestSettingsFolder(settings_.path());
  writeFile(settings_ / "parameters.xml", "<?xml version=\"1.0\"?>\n<root><parameters/></root>\n");
  addSettingControls(&window_);
  gf_installMainWindow(&window_);
  displayState.tbloAirportCount.set(0);
  msfs2020Selected = true;
  maxScanWorkers = 2;
  runningScanWorkers = 0;
  fs::create_directories(work() / outputInfoFolder);
  fs::create_directories(packages() / "Official");
  fs::create_directories(packages() / "Community");
  // Both simulators share one packages folder, so a test can switch msfs2020Selected without
  // building a second tree.
  MSFS_INSTALL_PATH.set(packages().string());
  MSFS_2024_INSTALL_PATH.set(packages().string());
  SCAN_AIRPORTS.current = true;
  for (const char* code : {"EHAM", "EDDF", "LOWW", "KMCI", "EGLL", "LFPG"}) folder_.airports[code] = {};
  DbaseXml dbase;
  dbase.sections["publishers"] = R"(<pub names="Big Sim Works,BSW"/><pub names="TropicalSim"/>)"
                                 R"(<pub names="Orbx,orbxsystems"/>)";
  dbase.sections["simaddons20"] = R"(<simaddon20 arpts="EHAM,EGLL"/>)";
  dbase.sections["thirdparties20"] = R"(<thirdpartie20 pub="Big Sim Works" arpts="EDDF12,LOWW"/>)";
  dbase.sections["thirdparties24"] = R"(<thirdpartie24 pub="Orbx" arpts="LOWW3"/>)";
  EXPECT_TRUE(readDbaseText(work(), dbase.text()));
}

// The body runs before the members are destroyed, so the global window pointer and the settings
// folder are released while window_ and settings_ still exist.
ScanTest::~ScanTest() {
  gf_resetAirportScanState();
  gf_resetStopRequest();
  msfs2020Selected = true;
  maxScanWorkers = 1;
  runningScanWorkers = 0;
  displayState.tbloAirportCount.set(0);
  gf_installMainWindow(nullptr);
  gf_setTestSettingsFolder(std::nullopt);
  resetAllSettings();
}

void ScanTest::putAirport(const fs::path& below, std::string_view code, uint32_t stands) const {
  BglAirport airport;
  airport.ident = std::string(code);
  for (uint32_t n = 1; n <= stands; ++n) {
    BglParking parking;
    parking.number = n;
    // Steps of 1e-4 degrees put the stands about 11 m apart in latitude: 52.3001, 52.3002 and so
    // on.
    parking.latitude = 52.3 + n * 1e-4;
    parking.longitude = 4.76;
    airport.parkings.push_back(parking);
  }
  gf_writeBytes(packages() / below, gf_bglAirportFile({airport}));
}

std::vector<std::string> ScanTest::report() const {
  return gf_readAllLines(work() / airportsScanLogPath, 64);
}

bool ScanTest::reported(std::string_view text) const {
  const auto lines = report();
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Searches the raw text, so the part may sit inside a line, while reported() needs a whole line to
// match.
bool ScanTest::reportedPart(std::string_view part) const {
  const std::string text = readFile(work() / airportsScanLogPath);
  return text.find(part) != std::string::npos;
}

}  // namespace tlx::test
