// The main window's test fixture.
#include "tests/shell/shell_fixture.h"

#include <pugixml.hpp>

#include <algorithm>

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
#include "tests/core/settings_fixture.h"

namespace tlx::test {
namespace {

void lf_resetDisplayState() {
  DisplayState& d = displayState;
  for (DisplayText* text :
       {&d.userAircraftTitle, &d.userStandText, &d.objectIdText, &d.parkAirportText,
        &d.parkFileCode, &d.parkPublisherText, &d.qualityText, &d.reservedStandName})
    text->set("");
  for (DisplayValue<bool>* flag :
       {&d.loggedIn, &d.parkAirportLoaded, &d.parkFileRead, &d.handmadeFile,
        &d.softMarker, &d.weekMarker, &d.reservedStandFound})
    flag->set(false);
  for (DisplayValue<bool>* flag : {&d.userModelKnown, &d.serviceIdle, &d.timeShiftUsable}) flag->set(true);
  d.trafficLamp.set(Lamp::NotShown);
  d.weatherLamp.set(Lamp::NotShown);
  for (DisplayValue<int64_t>* count :
       {&d.liveCount, &d.simaddonAirportCount, &d.thirdPartyAirportCount, &d.tbloAirportCount,
        &d.liveParkedCount, &d.staticCount, &d.standCount, &d.pendingStaticCount})
    count->set(0);
  for (DisplayValue<int32_t>* number :
       {&d.qnh, &d.maxParkCount, &d.maxParkPercent, &d.standUpdateCount, &d.rtTrafficWeek})
    number->set(0);
  d.staticParkedHours.set(-1.0F);
  d.liveParkedHours.set(-1.0F);
}

}  // namespace

void resetShellState() {
  gf_resetStopRequest();
  runState.exitCode = 0;
  runState.simRunning = false;
  resetAllSettings();
  lf_resetDisplayState();
  gf_resetStatusLine();
  simConnected = false;
  awaitingSimConnect = true;
  gf_setSimulatorText("");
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
  ASSERT_TRUE(initInstance(&window_, gf_mainWindowEvents(&window_)));
  gf_installMainWindow(&window_);
}

void ShellTest::writeRows(const std::vector<std::pair<std::string, std::string>>& rows) const {
  std::string text = "<?xml version=\"1.0\"?>\n<root><parameters>\n";
  for (const auto& [name, value] : rows)
    text += "<parameter name=\"" + name + "\" value=\"" + value + "\"/>\n";
  writeParameters(text + "</parameters></root>\n");
}

std::optional<std::string> ShellTest::storedValue(std::string_view key) const {
  pugi::xml_document document;
  if (!document.load_file(parametersFile().c_str())) return std::nullopt;
  return gf_findStringParameter(document, key);
}

bool ShellTest::logged(std::string_view line) const {
  const auto lines = log_.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace tlx::test
