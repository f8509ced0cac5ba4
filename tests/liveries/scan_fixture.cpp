// The livery scan tests' fixture.
#include "tests/liveries/scan_fixture.h"

#include "core/program_paths.h"
#include "core/scan_workers.h"
#include "tests/liveries/aircraft_cfg_fixture.h"

namespace tlx::test {

// The worker limit is copied in the initializer list, before a test body can change it, so the
// destructor restores the earlier value. State is reset at both ends, so neither a previous test
// nor this one leaks liveries.
LiveryScanTest::LiveryScanTest() : savedMaxWorkers_(maxScanWorkers) {
  resetLiveryState();
  loadLiveryTestDbase(log_.folder().path(), aircraftCfgTestDbase);
  for (const auto& folder : {outputInfoFolder, outputErrorsFolder, myRegcodesFolder})
    std::filesystem::create_directories(folder);
}

LiveryScanTest::~LiveryScanTest() {
  maxScanWorkers = savedMaxWorkers_;
  resetLiveryState();
}

LiveryInstall LiveryScanTest::install(const LiveryInstallOptions& options) {
  return gf_generateLiveryInstall(log_.folder().path() / "sim", options);
}

std::set<std::string> LiveryScanTest::scannedTitleSet() {
  std::set<std::string> titles;
  // The set drops the scan order and merges repeated titles.
  for (const LiveryData& livery : scannedLiveries) titles.insert(livery.title);
  return titles;
}

}  // namespace tlx::test
