// The settings test fixture.
#include "tests/core/settings_fixture.h"

#include <algorithm>

#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"

namespace tlx::test {
namespace {

// Puts the global settings, the headless window and the settings folder into a known state around
// a test, and gives tests ways to read back what was stored and logged. The constructor resets the
// settings, redirects the folder, fills the window with controls and only then installs it; the
// destructor detaches window and folder before it resets again. The helpers that look into
// parameters.xml load it afresh on each call, so they see the latest save.
void lf_resetString(StringParameter* setting) { setting->set(setting->defaultValue()); }

}  // namespace

void addSettingControls(RecordingWindow* window) {
  for (const auto* s : boolParameterRegistry) window->addControl(s->controlId, ControlKind::CheckBox);
  for (const auto* s : intComboParameterRegistry) window->addControl(s->controlId, ControlKind::ComboBox);
  // These have no common registry loop here, and the casts bring their different classes to one
  // element type.
  for (const WindowControl* c : {static_cast<const WindowControl*>(&parking_percentage),
                                 static_cast<const WindowControl*>(&MAX_FIT_FL),
                                 static_cast<const WindowControl*>(&AI_PACKAGE_SELECTOR),
                                 static_cast<const WindowControl*>(&SIM_CHOICE),
                                 static_cast<const WindowControl*>(&CALLSIGN_2_OBJECTID)})
    window->addControl(c->controlId, ControlKind::ComboBox);
  for (const auto* s : {&BLOCK_CALLSIGN, &DESTINATION, &ALL_INSTALL_PATH})
    window->addControl(s->controlId, ControlKind::Edit);
  for (const auto* b : {&nowButton, &reReadButton, &flushStaticButton})
    window->addControl(b->controlId, ControlKind::Button);
}

void resetAllSettings() {
  for (auto* s : boolParameterRegistry) s->current = s->defaultValue;
  for (auto* s : intParameterRegistry) s->current = s->defaultValue;
  for (auto* s : intComboParameterRegistry) s->current = s->defaultValue;
  // Comes before the string loops, because lf_resetString copies the default into the value; a
  // default changed later would not reach it.
  PROGRAM_VERSION.setDefaultValue("");
  for (auto* s : stringParameterRegistry) lf_resetString(s);
  for (auto* s : stringControlParameterRegistry) lf_resetString(s);
  for (auto* s : secretParameterRegistry) lf_resetString(s);
  // The settings from here to CALLSIGN_2_OBJECTID are in no registry, so the loops above miss
  // them. A new setting outside the registries needs its own line here.
  MAX_FIT_FL.current = MAX_FIT_FL.defaultValue;
  parking_percentage.current = parking_percentage.defaultValue;
  lf_resetString(&ALL_INSTALL_PATH);
  lf_resetString(&CALLSIGN_2_OBJECTID);
  CALLSIGN_2_OBJECTID.list->replace({""});
  rangeNm = 40.0;
  // The start value is 40 * 1852 = 74080, without the 10000 that gf_setRange adds. These two
  // variables are not settings, so resetting RANGE does not change them.
  rangeMetres = 40 * 1852;
  gf_resetWorkBusy();
  gf_resetControlValues();
}

SettingsTest::SettingsTest() {
  gf_resetStopRequest();
  resetAllSettings();
  gf_setTestSettingsFolder(settings_.path());
  addSettingControls(&window_);
  // Installed last, so that the program finds a window that already has its controls.
  gf_installMainWindow(&window_);
}

SettingsTest::~SettingsTest() {
  // The program holds a pointer to window_, a member that is destroyed after this body, so the
  // pointer is taken back first.
  gf_installMainWindow(nullptr);
  gf_setTestSettingsFolder(std::nullopt);
  resetAllSettings();
  gf_resetStopRequest();
}

std::string SettingsTest::fixtureText(std::string_view name) const {
  return readFile(std::filesystem::path(ORVA_FIXTURES) / "parameters" / name);
}

void SettingsTest::useFixture(std::string_view name) const { writeParameters(fixtureText(name)); }

void SettingsTest::writeParameters(std::string_view text) const { writeFile(parametersFile(), text); }

std::string SettingsTest::fileText() const { return readFile(parametersFile()); }

// An unreadable or absent file gives nullopt, so a test can also use this to see that nothing was
// saved.
std::optional<std::string> SettingsTest::storedValue(std::string_view key) const {
  pugi::xml_document document;
  if (!document.load_file(parametersFile().c_str())) return std::nullopt;
  return gf_findStringParameter(document, key);
}

int SettingsTest::rowCount(std::string_view key) const {
  pugi::xml_document document;
  // -1 tells a file that cannot be loaded from one that loads but has no row of that name, which
  // gives 0. Duplicate rows are counted one by one.
  if (!document.load_file(parametersFile().c_str())) return -1;
  int count = 0;
  for (const pugi::xml_node row : document.child("root").child("parameters").children("parameter"))
    if (std::string_view(row.attribute("name").as_string()) == key) ++count;
  return count;
}

bool SettingsTest::logged(std::string_view line) const {
  const auto lines = logLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> SettingsTest::linesAfter(std::string_view after) const {
  auto lines = logLines();
  const auto it = std::find(lines.begin(), lines.end(), after);
  // The result is empty both when the line is not found and when it is the last one; a test that
  // must tell these apart should also ask logged().
  if (it == lines.end()) return {};
  return {it + 1, lines.end()};
}

}  // namespace tlx::test
