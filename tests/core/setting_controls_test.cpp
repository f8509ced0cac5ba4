// The control helpers of the settings against the headless window: check settings and the
// controls switched around a static-parking calculation.
#include "core/setting_controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/parameter_store.h"
#include "core/settings_table.h"
#include "tests/core/settings_fixture.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Checks the control helpers by what they do to three places: the global settings and flags, the
// stored parameters file, and the call list of the headless window. The fixture has already
// installed the window and set defaults, so a test prepares its special case, calls the helper and
// compares. Work is a pair of calls, gf_disableControlsDuringWork and then
// gf_enableControlsAfterWork, and the second depends on states the first one found. Where a test
// prepares controls through window_ itself, it clears the call list before it compares that list.
class SettingControlsTest : public test::SettingsTest {
 protected:
  bool enabled(const WindowControl& control) { return window_.isControlEnabled(control.controlId); }
};

TEST_F(SettingControlsTest, SetCheckParameterSavesAndChecksEvenWhenUnchanged) {
  // The first call below must meet a setting that is already true, or the test would not cover the
  // unchanged case.
  ASSERT_TRUE(SCAN_AIRPORTS.current);
  gf_setCheckParameter(&SCAN_AIRPORTS, true);
  EXPECT_EQ(storedValue("SCAN_AIRPORTS"), "true");
  EXPECT_EQ(window_.isChecked(SCAN_AIRPORTS.controlId), true);
  gf_setCheckParameter(&SCAN_AIRPORTS, false);
  EXPECT_FALSE(SCAN_AIRPORTS.current);
  EXPECT_EQ(storedValue("SCAN_AIRPORTS"), "false");
  EXPECT_THAT(window_.calls(), ElementsAre("check 32802 true", "check 32802 false"));
}

// ElementsAre compares the whole list in order, so an added, dropped or moved control fails here.
// The controls come back in a different order from the one they were switched off in, and the
// settings area is repainted once at the start of the work but three times at its end.
TEST_F(SettingControlsTest, WorkSwitchesTheControlsInTheirOrder) {
  gf_disableControlsDuringWork();
  EXPECT_TRUE(workBusy);
  EXPECT_TRUE(nowButtonAllowed);
  EXPECT_THAT(window_.calls(), ElementsAre("enable 32850 false", "enable 32853 false", "enable 32852 false",
                                           "enable 32854 false", "enable 32848 false", "enable 32849 false",
                                           "enable 32857 false", "enable 32847 false", "enable 32838 false",
                                           "enable 32861 false", "enable 32862 false", "enable 32858 false",
                                           "enable 32859 false", "enable 32860 false", "enable 32856 false",
                                           "invalidate 0,112,880,392 erase"));

  window_.clearCalls();
  // Set to false by hand, so that the true checked below must come from gf_enableControlsAfterWork
  // and is not left over from the start of the work.
  nowButtonAllowed = false;
  gf_enableControlsAfterWork();
  EXPECT_FALSE(workBusy);
  EXPECT_TRUE(nowButtonAllowed);
  EXPECT_EQ(renewalMinutes, 19);
  EXPECT_THAT(
      window_.calls(),
      ElementsAre("invalidate 0,112,880,392 erase", "enable 32848 true", "enable 32849 true",
                  "enable 32861 true", "enable 32862 true", "enable 32858 true", "enable 32859 true",
                  "enable 32860 true", "enable 32856 true", "enable 32847 true", "enable 32857 true",
                  "enable 32838 true", "enable 32852 true", "enable 32853 true", "enable 32850 true",
                  "enable 32854 true", "invalidate 0,112,880,392 erase", "invalidate 0,112,880,392 erase"));
}

TEST_F(SettingControlsTest, PlannerControlsStayOffWhileParkedTrafficOnly) {
  // With this setting on, the end of work leaves four controls disabled while the others checked
  // here come back.
  RT_PARKTRAFFIC_ONLY.current = true;
  gf_disableControlsDuringWork();
  gf_enableControlsAfterWork();
  // The casts give the braced list a single element type; the settings in it have different
  // classes, so the type could not be deduced.
  for (const WindowControl* control :
       {static_cast<const WindowControl*>(&PARK_SOFT), static_cast<const WindowControl*>(&WEEK),
        static_cast<const WindowControl*>(&parking_percentage),
        static_cast<const WindowControl*>(&MAX_FIT_FL)})
    EXPECT_FALSE(enabled(*control)) << control->controlId;
  EXPECT_TRUE(enabled(MAX_LIVE_SEL));
  EXPECT_TRUE(enabled(MAX_PARK_SEL));
  EXPECT_TRUE(enabled(RT_PARKTRAFFIC_ONLY));

  // Changing the value alone switches nothing on; gf_enableParkingControls has to run afterwards
  // to act on it.
  RT_PARKTRAFFIC_ONLY.current = false;
  gf_enableParkingControls();
  EXPECT_TRUE(enabled(PARK_SOFT));
  EXPECT_TRUE(enabled(MAX_FIT_FL));
}

TEST_F(SettingControlsTest, NowButtonIsLeftAloneWithInitialLoadOnly) {
  INITIAL_LOAD_ONLY.current = true;
  window_.enableControl(nowButton.controlId, false);
  // Drops the "enable 32847 false" that the line above put in the list, which would fail the first
  // check below.
  window_.clearCalls();
  gf_disableControlsDuringWork();
  gf_enableControlsAfterWork();
  EXPECT_THAT(window_.calls(), Not(Contains("enable 32847 false")));
  EXPECT_THAT(window_.calls(), Not(Contains("enable 32847 true")));
  EXPECT_FALSE(enabled(nowButton));
  // The flag is still set although the button itself stays disabled, so the two must not be taken
  // for one state.
  EXPECT_TRUE(nowButtonAllowed);
}

TEST_F(SettingControlsTest, TimeShiftControlsGetBackTheStateTheyHadAtTheStart) {
  // SIM_TIME on: the three time-shift combos were disabled before the work began.
  for (const IntComboParameter* combo : {&TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS})
    window_.enableControl(combo->controlId, false);
  // The start of the work is when the states of the time-shift combos are remembered. The end puts
  // those back, while SIM_TIME, enabled before, is enabled again.
  gf_disableControlsDuringWork();
  EXPECT_FALSE(enabled(SIM_TIME));
  gf_enableControlsAfterWork();
  EXPECT_TRUE(enabled(SIM_TIME));
  EXPECT_TRUE(enabled(KEEP_SIM_TIME_PAR));
  EXPECT_FALSE(enabled(TIME_SHIFT_DAYS));
  EXPECT_FALSE(enabled(TIME_SHIFT_HOURS));
  EXPECT_FALSE(enabled(TIME_SHIFT_MINS));

  // A second start remembers the states of that moment.
  window_.enableControl(TIME_SHIFT_HOURS.controlId, true);
  // Hours is now on and days still off. Had the states of the first start been kept, hours would
  // come back disabled.
  gf_disableControlsDuringWork();
  gf_enableControlsAfterWork();
  EXPECT_TRUE(enabled(TIME_SHIFT_HOURS));
  EXPECT_FALSE(enabled(TIME_SHIFT_DAYS));
}

TEST_F(SettingControlsTest, EnableControlOnlyEnables) {
  window_.enableControl(DESTINATION.controlId, false);
  window_.clearCalls();
  gf_enableControl(DESTINATION);
  // The full list holds one call, so the helper neither repaints nor touches another control.
  EXPECT_THAT(window_.calls(), ElementsAre("enable 32839 true"));
}

}  // namespace
}  // namespace tlx
