// The controls' state once a run's start-up has loaded the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/xml_meta.h"
#include "shell/main_window.h"
#include "tests/shell/shell_fixture.h"

namespace tlx {
namespace {

class ControlsAfterLoadTest : public test::ShellTest {
 protected:
  // Settings have to be changed before this call, because the controls are filled and enabled from
  // the values they have at that moment.
  void load() {
    createWindow();
    gf_enableControlsAfterLoad();
  }
  bool enabled(const WindowControl& control) { return window_.isControlEnabled(control.controlId); }
};

TEST_F(ControlsAfterLoadTest, EnablesTheControlsOfTheDefaultSettings) {
  load();
  // The controls that stay or become disabled; every other one is enabled.
  const std::vector<const WindowControl*> disabled{
      &ALL_INSTALL_PATH, &tbloButton, &RANGE,       &unblockButton, &callsignListButton, &CALLSIGN_2_OBJECTID,
      &blockButton,      &nowButton,  &DESTINATION, &reReadButton,  &flushStaticButton};
  // Goes through the controls the window really created, so a new one has to end up enabled or be
  // added to the list above.
  for (const ControlSpec& control : window_.createdWindow().controls) {
    SCOPED_TRACE("id " + std::to_string(control.id));
    // Compared by id, since the created window describes its controls with another type than the
    // settings do.
    const bool expectDisabled = std::any_of(
        disabled.begin(), disabled.end(), [&](const WindowControl* c) { return c->controlId == control.id; });
    EXPECT_EQ(window_.isControlEnabled(control.id), !expectDisabled);
  }
}

TEST_F(ControlsAfterLoadTest, FillsTheComboBoxesWithTheCurrentValuesSelected) {
  // Each value is chosen so that its position in the list differs from the value itself; mixing up
  // index and value would show.
  MATCHING_DEPTH.current = 2;
  RANGE.current = 7;  // within the limits but not listed: nothing selected
  MAX_PARK_SEL.current = 100;
  SIM_CHOICE.set("MSFS 2024");
  AI_PACKAGE_SELECTOR.set("AIG, FSLTL");  // the box's own prefix search would pick "AIG, FSLTL, JF, MTL"
  MAX_FIT.current = 11;                   // 6 hours
  load();

  EXPECT_EQ(window_.comboEntries(MATCHING_DEPTH.controlId), (std::vector<std::string>{"1", "2", "3", "4"}));
  // Selections count from 0, so the value 2 is at index 1.
  EXPECT_EQ(window_.comboSelection(MATCHING_DEPTH.controlId), 1);
  EXPECT_EQ(window_.comboSelection(RANGE.controlId), std::nullopt);
  EXPECT_EQ(window_.comboSelection(MAX_PARK_SEL.controlId), 5);
  EXPECT_EQ(window_.comboSelection(MAX_LIVE_SEL.controlId), 6);  // 500
  EXPECT_EQ(window_.comboEntries(SIM_CHOICE.controlId), (std::vector<std::string>{"MSFS 2020", "MSFS 2024"}));
  EXPECT_EQ(window_.comboSelection(SIM_CHOICE.controlId), 1);
  EXPECT_FALSE(msfs2020Selected);
  const auto& orders = AI_PACKAGE_SELECTOR.allowedValues;
  // The position is looked up by the whole text, because a prefix match on "AIG, FSLTL" could stop
  // at the longer entry and still look plausible.
  const auto exact = std::find(orders.begin(), orders.end(), "AIG, FSLTL") - orders.begin();
  EXPECT_EQ(window_.comboSelection(AI_PACKAGE_SELECTOR.controlId), static_cast<int32_t>(exact));
  EXPECT_EQ(window_.comboEntries(AI_PACKAGE_SELECTOR.controlId).size(), 64u);
  const std::vector<std::string> hours = window_.comboEntries(MAX_FIT_FL.controlId);
  // The half-hour codes run from 0 to 47, but only 20 of those 48 lengths are offered, so the
  // index in this box is not the code: code 11 is found at index 10.
  ASSERT_EQ(hours.size(), 20u);
  EXPECT_EQ(hours.front(), "0.5");
  EXPECT_EQ(hours.back(), "24.0");
  EXPECT_EQ(window_.comboSelection(MAX_FIT_FL.controlId), 10);  // "6.0"
  // Computed back from the stored code: (11 + 1) / 2 = 6.0 hours.
  EXPECT_EQ(MAX_FIT_FL.current, 6.0F);
  EXPECT_EQ(metaSimType, 1);
}

TEST_F(ControlsAfterLoadTest, ParkingPercentageStartsEveryRunAt30) {
  // Any value other than 30 serves; it has to be overwritten by the load and must not reach the
  // store.
  parking_percentage.current = 55;
  load();
  EXPECT_EQ(parking_percentage.current, 30);
  EXPECT_EQ(window_.comboSelection(parking_percentage.controlId), 6);
  EXPECT_FALSE(storedValue("parking_percentage").has_value());  // not saved
}

TEST_F(ControlsAfterLoadTest, FollowsTheSettingsThatGovernOtherControls) {
  struct Case {
    const char* what;
    std::function<void()> set;
    // Holds just the controls the setting governs. The last case also lists two that have to stay
    // enabled, so that disabling too much is noticed as well.
    std::map<const WindowControl*, bool> expected;
  };
  const std::vector<Case> cases{
      {"AUTO_RANGE off", [] { AUTO_RANGE.current = false; }, {{&RANGE, true}, {&AR_ABOVE_HEIGHT, false}}},
      {"AUTO_RANGE on", [] { AUTO_RANGE.current = true; }, {{&RANGE, false}, {&AR_ABOVE_HEIGHT, true}}},
      {"a blocked callsign", [] { BLOCK_CALLSIGN.set("DLH123"); }, {{&unblockButton, true}}},
      {"no blocked callsign", [] { BLOCK_CALLSIGN.set(""); }, {{&unblockButton, false}}},
      {"LIG_AUTOMATIC off", [] { LIG_AUTOMATIC.current = false; }, {{&AI_PACKAGE_SELECTOR, false}}},
      {"RT_PARKTRAFFIC_ONLY on",
       [] { RT_PARKTRAFFIC_ONLY.current = true; },
       {{&WEEK, false},
        {&PARK_SOFT, false},
        {&parking_percentage, false},
        {&MAX_FIT_FL, false},
        {&RT_PARKTRAFFIC_ONLY, true},
        {&MAX_PARK_SEL, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before set(), which it would otherwise undo, and it keeps the setting of one
    // case out of the next.
    test::resetShellState();
    c.set();
    // A new window for each case, since controls enabled or disabled by the case before would
    // still be so in a shared one.
    RecordingWindow window;
    ASSERT_TRUE(initInstance(&window, {}));
    gf_installMainWindow(&window);
    gf_enableControlsAfterLoad();
    for (const auto& [control, isEnabled] : c.expected) {
      SCOPED_TRACE("id " + std::to_string(control->controlId));
      EXPECT_EQ(window.isControlEnabled(control->controlId), isEnabled);
    }
    // The window is local to the loop body, so the installed pointer has to be taken back before
    // the window is destroyed. The ASSERT above may leave early, because nothing is installed by
    // then.
    gf_installMainWindow(nullptr);
  }
}

TEST_F(ControlsAfterLoadTest, LeavesNowAloneWithInitialLoadOnly) {
  INITIAL_LOAD_ONLY.current = true;
  createWindow();
  // The button starts out disabled, so it has to be enabled first to show the difference: with
  // INITIAL_LOAD_ONLY on, the load leaves it enabled, and with the setting off the second call
  // disables it.
  window_.enableControl(nowButton.controlId, true);  // as the parking cycle leaves it
  gf_enableControlsAfterLoad();
  EXPECT_TRUE(enabled(nowButton));
  INITIAL_LOAD_ONLY.current = false;
  gf_enableControlsAfterLoad();
  EXPECT_FALSE(enabled(nowButton));
}

}  // namespace
}  // namespace tlx
