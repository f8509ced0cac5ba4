// The fixture of a park airport's visit.
#include "tests/airports/visit_fixture.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include "airports/airports_reset.h"
#include "airports/learned_file.h"
#include "airports/park_visit.h"
#include "airports/stand_list.h"
#include "airports/visit_hooks.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "tests/core/settings_fixture.h"

namespace tlx::test {
namespace {

// Sets up and takes down the surroundings of a park airport's visit: a settings folder with an
// empty parameters file, a recording main window, the learned-file folders and two hooks that note
// auto-range calls and elevations. The constructor installs these process-wide pieces and the
// destructor withdraws them, with the visit state reset on both sides. The remaining functions
// read back stored settings and window calls, or build XML text for stand files.
void lf_resetVisit() {
  gf_resetAirportsState();
  gf_resetAirportsKeptState();
}

}  // namespace

int VisitTest::autoRangeCalls = 0;
std::vector<std::optional<double>> VisitTest::elevations;

VisitTest::VisitTest() {
  gf_resetStopRequest();
  resetAllSettings();
  gf_setTestSettingsFolder(settings_.path());
  writeFile(settings_ / "parameters.xml", "<?xml version=\"1.0\"?>\n<root><parameters/></root>\n");
  addSettingControls(&window_);
  gf_installMainWindow(&window_);
  for (const IntComboParameter* setting : intComboParameterRegistry) setting->fillComboBox();
  parking_percentage.fillComboBox();
  // Filling the combo boxes above may itself call the window, so the record is cleared for a test
  // to see its own calls.
  window_.clearCalls();
  std::filesystem::create_directories(folder_.log.folder() / learnedStockFolder);
  std::filesystem::create_directories(folder_.log.folder() / learnedSimaddonFolder);
  autoRangeCalls = 0;
  elevations.clear();
  gf_setAutoRangeCall([] { ++autoRangeCalls; });
  gf_setParkElevationSink([](std::optional<double> feet) { elevations.push_back(feet); });
  lf_resetVisit();
}

VisitTest::~VisitTest() {
  // Ends a visit left open without saving a learned file, so no snapshot outlives the test.
  parkAirportLoaded = false;
  gf_restoreSettingsSnapshot();
  lf_resetVisit();
  gf_setAutoRangeCall(nullptr);
  gf_setParkElevationSink(nullptr);
  // window_ is destroyed after this body, so the installed pointer must be gone by then.
  gf_installMainWindow(nullptr);
  gf_setTestSettingsFolder(std::nullopt);
  resetAllSettings();
  gf_resetStopRequest();
}

std::optional<std::string> VisitTest::storedValue(std::string_view key) const {
  pugi::xml_document document;
  // Reads the file on disk, so a value changed but not yet saved does not show. A file that fails
  // to load gives nullopt.
  if (!document.load_file((settings_ / "parameters.xml").c_str())) return std::nullopt;
  return gf_findStringParameter(document, key);
}

std::vector<std::string> VisitTest::callsOf(uint16_t controlId) const {
  const std::string id = fmt::format(" {}", controlId);
  std::vector<std::string> found;
  for (const std::string& call : window_.calls()) {
    const size_t at = call.find(id);
    // The id must end the call or be followed by a blank, so that 12 does not match a call for
    // 123.
    if (at != std::string::npos && (at + id.size() == call.size() || call[at + id.size()] == ' '))
      found.push_back(call);
  }
  return found;
}

std::string parkposText(std::string_view id, double latitude, double longitude, double radiusMetres,
                        std::string_view inner) {
  // Values go in unescaped, so id must suit an attribute and inner must already be XML, such as
  // parameterText returns.
  return fmt::format(
      R"(<parkpos id="{}" latitude="{:.7f}" longitude="{:.7f}" heading="0" radius="{}">{}</parkpos>)", id,
      latitude, longitude, radiusMetres, inner);
}

std::string parameterText(std::string_view name, std::string_view value) {
  return fmt::format(R"(<parameter name="{}" value="{}"/>)", name, value);
}

}  // namespace tlx::test
