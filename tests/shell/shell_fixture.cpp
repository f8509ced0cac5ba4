// The main window's test fixture.
#include "tests/shell/shell_fixture.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>

#include "core/core_reset.h"
#include "core/display_state.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/xml_meta.h"
#include "shell/entry.h"
#include "shell/main_window.h"
#include "shell/window_events.h"
#include "simlink/sim_link.h"
#include "simlink/simlink_reset.h"
#include "tests/core/settings_fixture.h"
#include "traffic/traffic_reset.h"

namespace tlx::test {

// Puts the process-wide state back to its start values around each test and gives tests their
// window and parameters.xml. The constructor resets before it names the temporary settings folder.
// The destructor goes the other way: it takes out the window and the folder while both members
// still exist, then resets again for the next test.
void resetShellState() {
  // The closing down of a whole run stops both readers, and they stay stopped until reset.
  EXPECT_TRUE(gf_resetTrafficState(std::chrono::seconds(10)));
  gf_resetSimlinkState();
  gf_resetCoreState();
  gf_resetCoreKeptState();
  runState.exitCode = 0;
  resetAllSettings();
  msfs2020Selected = true;
  metaSimType = 0;
  productionMode = false;
}

ShellTest::ShellTest() {
  resetShellState();
  gf_setTestSettingsFolder(settings_.path());
}

ShellTest::~ShellTest() {
  gf_installMainWindow(nullptr);
  gf_setTestSettingsFolder(std::nullopt);
  resetShellState();
}

void ShellTest::createWindow() {
  // A failed assertion leaves only this function, with no window installed; the calling test goes
  // on unless it checks for fatal failures.
  ASSERT_TRUE(initInstance(&window_, gf_mainWindowEvents(&window_)));
  gf_installMainWindow(&window_);
}

void ShellTest::writeRows(const std::vector<std::pair<std::string, std::string>>& rows) const {
  // Names and values go into the XML unescaped, so callers must pass text without quotes,
  // ampersands or angle brackets.
  std::string text = "<?xml version=\"1.0\"?>\n<root><parameters>\n";
  for (const auto& [name, value] : rows)
    text += "<parameter name=\"" + name + "\" value=\"" + value + "\"/>\n";
  writeParameters(text + "</parameters></root>\n");
}

std::optional<std::string> ShellTest::storedValue(std::string_view key) const {
  pugi::xml_document document;
  // A file that is missing or does not parse counts as no stored value.
  if (!document.load_file(parametersFile().c_str())) return std::nullopt;
  return gf_findStringParameter(document, key);
}

bool ShellTest::logged(std::string_view line) const {
  const auto lines = log_.lines();
  // The whole line must be equal; a part of it is not enough.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace tlx::test
