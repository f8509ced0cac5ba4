// The window command tests' fixture.
#include "tests/shell/command_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "airports/airports_reset.h"
#include "airports/park_visit.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "engine/client_events.h"
#include "engine/engine_reset.h"
#include "engine/parking_cycle.h"
#include "engine/tick.h"
#include "liveries/liveries_reset.h"
#include "shell/auto_range.h"
#include "shell/main_window.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "simlink/sim_link.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx::test {

// The requests are globals shared by all tests of the program. Besides running around each test
// this is called between the rows of the check box table, so that a request raised by one command
// cannot pass for the effect of the next.
void resetCommandRequests() {
  for (std::atomic<bool>* request :
       {&flushStaticRequest, &reReadRequest, &callsignListRequest, &objectIdLookupRequest,
        &blockChangedRequest, &parkTrafficOnlyPending, &navLightsRequest, &maxLiveRequest,
        &timeShiftResetRequest, &staticUpdateRequest, &parkAirportLoaded})
    *request = false;
  autoRangeRequest = false;
  awaitingSimConnect = false;
  renewalCountdown = 20;
  lastSimEpoch = 0;
  trafficReader.toffset = 0;
  weatherReader.toffset = 0;
  gf_resetAirportsState();
  gf_resetAirportsKeptState();
  gf_resetLiveriesKeptState();
  gf_resetEngineKeptState();
}

// The order matters: requests are cleared before the controls are set up, and the recorded calls
// are dropped last, so that calls() holds only what the test itself causes.
CommandTest::CommandTest() {
  resetCommandRequests();
  gf_enableControlsAfterLoad();
  // Filled by the start-up and the main loop.
  for (const IntComboParameter* shift : {&TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS})
    shift->fillComboBox();
  gf_fillCallsignObjectIdCombo();
  window_.clearCalls();
}

// Clears again for tests with another fixture, which do not call the reset themselves and would
// find the requests left here.
CommandTest::~CommandTest() { resetCommandRequests(); }

void CommandTest::clickEnabled(const WindowControl& control) {
  window_.enableControl(control.controlId, true);
  EXPECT_TRUE(window_.click(control.controlId));
}

// Turns the text into the entry's index by exact comparison, because the box's own search goes by
// prefix and could pick a longer entry. In "1", "2", "3", "4" the text "3" gives index 2.
void CommandTest::choose(const WindowControl& control, std::string_view entry) {
  const std::vector<std::string> entries = window_.comboEntries(control.controlId);
  const auto it = std::find(entries.begin(), entries.end(), entry);
  // Stops before an index past the end is used. An ASSERT leaves only this helper, so the calling
  // test still goes on.
  ASSERT_NE(it, entries.end()) << "no entry '" << entry << "'";
  window_.enableControl(control.controlId, true);
  EXPECT_TRUE(window_.choose(control.controlId, static_cast<int32_t>(it - entries.begin())));
}

// Typing and Enter are separate events, and both have to be accepted.
void CommandTest::enter(const StringEditParameter& field, std::string_view text) {
  window_.enableControl(field.controlId, true);
  EXPECT_TRUE(window_.type(field.controlId, text));
  EXPECT_TRUE(window_.pressEnter(field.controlId));
}

std::string CommandTest::fieldText(const WindowControl& control) {
  // A missing control gives a text of its own, so it cannot pass for an empty field.
  return window_.controlText(control.controlId).value_or("(no control)");
}

bool CommandTest::enabled(const WindowControl& control) {
  return window_.isControlEnabled(control.controlId);
}

}  // namespace tlx::test
