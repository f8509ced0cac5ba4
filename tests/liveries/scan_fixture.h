// Fixture of the livery scan tests: the settings (parameters.xml in a temporary folder, the
// headless window), Log.txt in a fresh current folder holding the program's output folders,
// the aircraft.cfg test database, a clean liveries state, and generated package installs.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "liveries/livery_data.h"
#include "tests/core/settings_fixture.h"
#include "tools/livery_install_generator.h"

namespace tlx::test {

class LiveryScanTest : public SettingsTest {
 protected:
  LiveryScanTest();
  ~LiveryScanTest() override;

  // A generated install below the current folder's "sim" (named so to keep clear of the
  // pruning words).
  LiveryInstall install(const LiveryInstallOptions& options = {});

  static std::set<std::string> scannedTitleSet();

  int32_t savedMaxWorkers_;
};

}  // namespace tlx::test
