// The 22 check boxes of the main window as the user clicks them: each toggles once, stores
// and saves its setting, shows or clears its status text and does its follow-up; and the
// scans switched on before and after the simulator has connected.
#include <gtest/gtest.h>

#include <functional>

#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "engine/client_events.h"
#include "engine/tick.h"
#include "liveries/livery_indexes.h"
#include "shell/auto_range.h"
#include "shell/second_tick.h"
#include "simlink/sim_link.h"
#include "simlink/sim_user.h"
#include "tests/shell/command_fixture.h"

namespace tlx::test {
namespace {

// Marks the rows of boxes that write no status text. startAs puts it on the status line, so
// finding it again after the click proves that nothing was written. An empty text could not prove
// that, because LIG_AUTOMATIC switched on really does clear the line to "".
constexpr const char* before = "a status from before";

class CheckBoxCommandTest : public CommandTest {
 protected:
  // Sets the setting and the mark of its box together, because a click goes from the mark. With a
  // mark left over from an earlier step the toggle could run the other way.
  void startAs(BoolCheckBoxParameter* setting, bool on) {
    setting->current = on;
    window_.setChecked(setting->controlId, on);
    gf_setStatusText(before, false);
  }
};

// Two boxes have a row for each direction, because switching them off does something different
// from switching them on. The other twenty are clicked once, in the direction that has something
// to show where there is one.
TEST_F(CheckBoxCommandTest, EachBoxTogglesSavesShowsItsTextAndDoesItsFollowUp) {
  struct Row {
    BoolCheckBoxParameter* setting;
    // The state before the click, so the status and the follow-up belong to the opposite state:
    // GUID_CHANGES starts on, and its warning is the one for switching it off.
    bool startOn;
    std::string status;  // after the click; `before` when the box leaves it alone
    // An empty lambda by default, because the loop calls it for each row and calling a
    // std::function without a target throws std::bad_function_call.
    std::function<void()> followUp = [] {};
  };
  // The rows run in this order in one window with one set of settings, so what a row enables or
  // disables is still so in later rows. LIG_AUTOMATIC ends switched off with the selector
  // disabled, and SCAN_LIVERIES further down expects it disabled too.
  const std::vector<Row> rows{
      {&LIG_AUTOMATIC, false, "", [&] { EXPECT_TRUE(enabled(AI_PACKAGE_SELECTOR)); }},
      {&LIG_AUTOMATIC, true, "The liveries defined by your lfolder parameters will be scanned",
       [&] { EXPECT_FALSE(enabled(AI_PACKAGE_SELECTOR)); }},
      {&LIG_PRIORITIZE, false,
       "Liveries, for airl+model, in lower lfolders that are already available will be skipped"},
      {&COLLISION_LIVE_PARKED_GND, true,
       "Be aware, live aircraft may collide with (run through) static parked on the ground"},
      {&COLLISION_USER_GND, true,
       "Be aware, user aircraft may collide with (run through) live aircraft and static parked on the "
       "ground"},
      {&COLLISION_USER_AIR, true,
       "Be aware, user aircraft may collide with (run through) live aircraft in the air"},
      {&INITIAL_LOAD_ONLY, false,
       "Initial Load Only: static parked aircraft are generated once, no renewal every 20 minutes",
       [&] { EXPECT_FALSE(enabled(nowButton)); }},
      {&RT_PARKTRAFFIC_ONLY, false, before,
       [&] {
         // The click only leaves a mark for the update to take the value later, while WEEK is
         // disabled at once.
         EXPECT_TRUE(parkTrafficOnlyPending);
         EXPECT_FALSE(enabled(WEEK));
       }},
      {
          &RT_PARKTRAFFIC_ONLY,
          true,
          before,  // switched off before the update took the value
          [&] {
            // The row starts with the mark still pending, so the click back has to withdraw it;
            // otherwise the update would act on a change that no longer exists.
            EXPECT_FALSE(parkTrafficOnlyPending);
            EXPECT_TRUE(enabled(WEEK));
          },
      },
      {&ALWAYS_ON_TOP, false, "ORVA's window will remain visible",
       [&] { EXPECT_TRUE(window_.isAlwaysOnTop()); }},
      {&GUID_CHANGES, true,
       "Be aware, no more livery updates: you miss correct data for Learn, LittleNavMap, etc!"},
      {&SIM_TIME, true, "Time shift = 0",
       [&] {
         EXPECT_TRUE(timeShiftResetRequest);
         EXPECT_TRUE(enabled(TIME_SHIFT_MINS));
       }},
      {&AUTO_RANGE, false, before,
       [&] {
         EXPECT_TRUE(enabled(AR_ABOVE_HEIGHT));
         EXPECT_TRUE(autoRangeRequest) << "the worker computes the range";
       }},
      {&SCAN_LIVERIES, false, "Your liveries will be scanned at the next start of ORVA",
       [&] { EXPECT_FALSE(enabled(AI_PACKAGE_SELECTOR)); }},
      {&SCAN_AIRPORTS, false, "Your airports will be scanned at the next start of ORVA"},
      {&AIRBORNE_ONLY, false,
       "Be aware, airborne live traffic only!  (greater than 300 ft above ground ...)"},
      {&NAV_LIGHTS_WHILE_PARKED, true, before, [&] { EXPECT_TRUE(navLightsRequest); }},
      {&PARK_SOFT, false, before},
      {&WEEK, true, before},
      {&KEEP_SIM_TIME_PAR, false, before},
      {&STRAIGHT_PBS_ONLY, true, before},
      {&LIGHT_AIRCRAFT, false, before},
      {&HELICOPTERS, true, before},
      {&HIGH_PERF_AIRCRAFT, false, before},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting->name + (row.startOn ? " switched off" : " switched on"));
    // Gives the row that switches RT_PARKTRAFFIC_ONLY off a pending change to withdraw, and the
    // row that switches it on a clear flag to raise. No other row checks the flag.
    parkTrafficOnlyPending = row.startOn;
    startAs(row.setting, row.startOn);
    clickEnabled(*row.setting);
    const bool on = !row.startOn;
    EXPECT_EQ(window_.isChecked(row.setting->controlId), on);
    EXPECT_EQ(row.setting->current, on);
    // Read from the store, not from the setting, so a box that changes only the value in memory
    // fails here.
    EXPECT_EQ(storedValue(row.setting->name), on ? "true" : "false");
    EXPECT_EQ(gf_statusText(), row.status);
    row.followUp();
    // The fixture has set awaitingSimConnect to false, which stands for a simulator that is
    // already connected. The scan boxes behave differently while it is true.
    EXPECT_FALSE(gf_stopRequested()) << "after the connect no box restarts the run";
    // No tick runs here to take the requests, so one raised by this row would stay set and could
    // satisfy the check of a later row.
    resetCommandRequests();
  }
}

TEST_F(CheckBoxCommandTest, ABoxWithTheWrongMarkStillTogglesTheSetting) {
  // The mark is what the user sees: the click goes from it, not from the setting.
  SCAN_AIRPORTS.current = true;
  // Mark off and setting on disagree here. One click turns the mark on and the setting follows it
  // to true, so both agree again; flipping the setting instead would give false under a set mark.
  window_.setChecked(SCAN_AIRPORTS.controlId, false);
  clickEnabled(SCAN_AIRPORTS);
  EXPECT_TRUE(SCAN_AIRPORTS.current);
  EXPECT_EQ(window_.isChecked(SCAN_AIRPORTS.controlId), true);
}

TEST_F(CheckBoxCommandTest, ScansSwitchedOnBeforeTheConnectRestartTheRunAfterTwoSeconds) {
  startAs(&SCAN_LIVERIES, false);
  startAs(&SCAN_AIRPORTS, false);
  // Set after the fixture's constructor, which clears it. This flag alone turns the announcement
  // for the next start into a restart.
  awaitingSimConnect = true;
  clickEnabled(SCAN_AIRPORTS);
  EXPECT_EQ(gf_statusText(), "Your airports will be scanned");
  EXPECT_TRUE(logged("Your airports will be scanned"));
  EXPECT_EQ(gf_exitReason(), ExitReason::NEW_SETTINGS);
  EXPECT_EQ(gf_restartDelay(), 2);

  // Removes the request of the first click, so that the same reason and delay found below can only
  // come from the second one.
  gf_resetStopRequest();
  // Set by hand to show who clears it: it has to survive the click and fall only when the rebuild
  // is served.
  liveryIndexes.indexesBuilt = true;
  clickEnabled(SCAN_LIVERIES);
  EXPECT_EQ(gf_statusText(), "Your liveries will be scanned");
  EXPECT_TRUE(logged("Your liveries will be scanned"));
  EXPECT_EQ(gf_exitReason(), ExitReason::NEW_SETTINGS);
  EXPECT_EQ(gf_restartDelay(), 2);
  EXPECT_TRUE(liveryIndexes.indexesBuilt) << "the GUI thread leaves the indexes to the worker";
  // Plays the worker's part. The true result tells that the click had asked for a rebuild, and
  // serving it is what marks the indexes as not built.
  EXPECT_TRUE(gf_serveLiveryIndexRebuild());
  EXPECT_FALSE(liveryIndexes.indexesBuilt);
}

// The same two clicks as before the connect, but with awaitingSimConnect false as the fixture
// leaves it: the settings wait for the next start and the current run goes on.
TEST_F(CheckBoxCommandTest, ScansSwitchedOnAfterTheConnectOnlyAnnounceTheNextStart) {
  startAs(&SCAN_LIVERIES, false);
  startAs(&SCAN_AIRPORTS, false);
  liveryIndexes.indexesBuilt = true;
  clickEnabled(SCAN_LIVERIES);
  EXPECT_EQ(gf_statusText(), "Your liveries will be scanned at the next start of ORVA");
  clickEnabled(SCAN_AIRPORTS);
  EXPECT_EQ(gf_statusText(), "Your airports will be scanned at the next start of ORVA");
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_FALSE(gf_serveLiveryIndexRebuild()) << "the next start-up scans; nothing to rebuild now";
  // This text goes to the status line only, while the shorter one before the connect is also
  // logged.
  EXPECT_FALSE(logged("Your airports will be scanned at the next start of ORVA"));
}

TEST_F(CheckBoxCommandTest, TheAutomaticRangeFollowsAtTheNextSecondTick) {
  startAs(&AUTO_RANGE, false);
  userOnGround = true;
  // The manual range, which must be remembered while the automatic one is in force: the tick
  // replaces 40 by 10, and switching the box off has to bring back 40, not keep 10.
  gf_setRange(40);
  clickEnabled(AUTO_RANGE);
  EXPECT_EQ(RANGE.current, 40) << "the GUI thread does not compute it";
  // The click leaves only a request; this tick takes it, computes the range for a user on the
  // ground and sets both RANGE and rangeNm.
  gf_secondTick();
  EXPECT_EQ(RANGE.current, 10);
  EXPECT_EQ(rangeNm, 10.0);
  EXPECT_FALSE(enabled(RANGE));

  // Switching off needs a tick as well before the manual range returns and its combo box can be
  // used again.
  clickEnabled(AUTO_RANGE);
  gf_secondTick();
  EXPECT_EQ(RANGE.current, 40) << "the manual range comes back";
  EXPECT_TRUE(enabled(RANGE));
}

}  // namespace
}  // namespace tlx::test
