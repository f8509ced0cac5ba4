// The main window's 47 controls and their state after the settings are loaded.
#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>

#include "core/parameters.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/xml_meta.h"
#include "shell/main_window.h"

namespace tlx {
namespace {

// The 2 pixels centre the box on an edit field of the same row: for rowY 100 the box covers 102 to
// 114 and the field 100 to 116, both with their middle at 108.
ControlSpec lf_checkBox(const BoolCheckBoxParameter& setting, int32_t x) {
  ControlSpec spec;
  spec.id = setting.controlId;
  spec.kind = ControlKind::CheckBox;
  spec.area = gf_rectAt(x, setting.rowY + 2, checkBoxSize, checkBoxSize);
  spec.checked = setting.current;
  return spec;
}

// Starts 5 pixels above the row because a combo box is taller than an edit field: for rowY 100 it
// covers 95 to 116. Its list stays empty until gf_enableControlsAfterLoad fills it.
ControlSpec lf_combo(const WindowControl& control, int32_t x, int32_t width) {
  ControlSpec spec;
  spec.id = control.controlId;
  spec.kind = ControlKind::ComboBox;
  spec.area = gf_rectAt(x, control.rowY - 5, width, comboHeight);
  return spec;
}

// Enter in the three edit fields runs the field's command.
ControlSpec lf_edit(const StringEditParameter& setting, int32_t x, int32_t width) {
  ControlSpec spec;
  spec.id = setting.controlId;
  spec.kind = ControlKind::Edit;
  spec.area = gf_rectAt(x, setting.rowY, width, editHeight);
  spec.enabled = false;
  spec.catchesEnter = true;
  return spec;
}

// The label is the button's own name. It starts disabled because its command needs a run that has
// got far enough; later steps enable it.
ControlSpec lf_button(const PushButton& button, int32_t x, int32_t width) {
  ControlSpec spec;
  spec.id = button.controlId;
  spec.kind = ControlKind::Button;
  spec.area = gf_rectAt(x, button.rowY, width, buttonHeight);
  spec.text = button.name;
  spec.enabled = false;
  return spec;
}

// Fetched anew for each use and not kept, since the installed window is set and removed by the
// process entry.
WindowPort& lf_window() { return gf_mainWindow(); }
void lf_enable(const WindowControl& control, bool enabled) {
  lf_window().enableControl(control.controlId, enabled);
}
// Takes pointers to the common base, so that settings of different types can stand in one list.
void lf_enableAll(std::initializer_list<const WindowControl*> controls) {
  for (const WindowControl* control : controls) lf_enable(*control, true);
}

// Fills the combo box of a string setting and selects exactly its current value.
void lf_fillExactly(const StringComboParameter& setting) {
  setting.fillComboBox();
  // A stored value that is not in the list selects nothing here; no nearest entry is taken in its
  // place.
  if (const auto index = setting.currentIndex()) lf_window().comboSelectIndex(setting.controlId, index);
}

// Filled by hand because the values are floats, shown with one decimal: 2 appears as "2.0". The
// list is emptied first, so a restarted run does not add the entries twice.
void lf_fillHoursCombo() {
  if (!lf_window().hasControl(MAX_FIT_FL.controlId)) return;
  lf_window().comboReset(MAX_FIT_FL.controlId);
  for (const float hours : MAX_FIT_FL.allowedValues)
    lf_window().comboAdd(MAX_FIT_FL.controlId, fmt::format("{:.1f}", hours));
  const auto& values = MAX_FIT_FL.allowedValues;
  // An exact comparison of floats: it finds only a current value that equals a list entry bit for
  // bit in value, not one that merely prints the same. Without a match the choice is left to
  // gf_selectHoursCombo.
  const auto it = std::find(values.begin(), values.end(), MAX_FIT_FL.current.load());
  if (it != values.end())
    lf_window().comboSelectIndex(MAX_FIT_FL.controlId, static_cast<int32_t>(it - values.begin()));
  gf_selectHoursCombo();
}

}  // namespace

// Only the place across and the width stand here; the height on the window comes from each
// control's rowY. A control should end within the 880 pixels of the client area, as reReadButton
// does at 758 + 90 = 848. Moving a line changes the keyboard focus order too.
std::vector<ControlSpec> gf_mainWindowControls() {
  return {
      lf_combo(SIM_CHOICE, 5, 105),
      lf_edit(ALL_INSTALL_PATH, 111, 1200),  // wider than the window, which cuts it
      lf_checkBox(SCAN_LIVERIES, 5),
      lf_checkBox(LIG_AUTOMATIC, 217),
      lf_combo(AI_PACKAGE_SELECTOR, 323, 175),
      lf_checkBox(LIG_PRIORITIZE, 536),
      lf_checkBox(ALWAYS_ON_TOP, 748),
      lf_checkBox(SCAN_AIRPORTS, 5),
      lf_button(tbloButton, 217, 60),
      lf_checkBox(NAV_LIGHTS_WHILE_PARKED, 748),
      lf_combo(MATCHING_DEPTH, 217, 40),
      lf_checkBox(LIGHT_AIRCRAFT, 323),
      lf_checkBox(HELICOPTERS, 430),
      lf_checkBox(HIGH_PERF_AIRCRAFT, 536),
      lf_checkBox(GUID_CHANGES, 748),
      lf_combo(RANGE, 217, 50),
      lf_checkBox(AUTO_RANGE, 323),
      lf_combo(AR_ABOVE_HEIGHT, 455, 70),
      lf_checkBox(AIRBORNE_ONLY, 572),
      lf_combo(TIME_SHIFT_DAYS, 748, 45),
      lf_checkBox(COLLISION_USER_GND, 217),
      lf_checkBox(COLLISION_USER_AIR, 323),
      lf_checkBox(COLLISION_LIVE_PARKED_GND, 430),
      lf_checkBox(SIM_TIME, 652),
      lf_combo(TIME_SHIFT_HOURS, 748, 45),
      lf_edit(BLOCK_CALLSIGN, 107, 100),
      lf_button(unblockButton, 223, 60),
      lf_button(callsignListButton, 305, 60),
      lf_combo(CALLSIGN_2_OBJECTID, 375, 100),
      lf_button(blockButton, 576, 60),
      lf_checkBox(KEEP_SIM_TIME_PAR, 652),
      lf_combo(TIME_SHIFT_MINS, 748, 45),
      lf_button(nowButton, 111, 45),
      lf_combo(MAX_PARK_SEL, 323, 55),
      lf_combo(MAX_LIVE_SEL, 536, 55),
      lf_edit(DESTINATION, 217, 50),
      lf_combo(AIRP_RANGE, 353, 45),
      lf_combo(AIRP_HEIGHT, 566, 70),
      lf_checkBox(STRAIGHT_PBS_ONLY, 652),
      lf_checkBox(INITIAL_LOAD_ONLY, 5),
      lf_checkBox(WEEK, 71),
      lf_checkBox(PARK_SOFT, 151),
      lf_combo(parking_percentage, 323, 50),
      lf_combo(MAX_FIT_FL, 566, 60),
      lf_checkBox(RT_PARKTRAFFIC_ONLY, 667),
      lf_button(reReadButton, 758, 90),
      lf_button(flushStaticButton, 758, 90),
  };
}

// Sets the disabled controls explicitly as well, because a restarted run uses the same window and
// finds them as the last run left them; gf_mainLoop, for one, enables callsignListButton. Combo
// boxes are filled even when disabled, so that they show their value. The settings must be loaded
// before, as many states depend on them.
void gf_enableControlsAfterLoad() {
  lf_enableAll({&ALWAYS_ON_TOP, &NAV_LIGHTS_WHILE_PARKED, &GUID_CHANGES, &SCAN_LIVERIES, &LIG_AUTOMATIC,
                &LIG_PRIORITIZE, &SCAN_AIRPORTS});
  lf_enable(tbloButton, false);

  lf_enable(MATCHING_DEPTH, true);
  MATCHING_DEPTH.fillComboBox();
  lf_enableAll({&LIGHT_AIRCRAFT, &HELICOPTERS, &HIGH_PERF_AIRCRAFT});

  // RANGE and AR_ABOVE_HEIGHT are enabled in turn: with AUTO_RANGE on the range is computed and
  // only the height can be chosen, with it off only the range.
  lf_enable(RANGE, !AUTO_RANGE.current);
  RANGE.fillComboBox();
  lf_enable(AUTO_RANGE, true);
  lf_enable(AR_ABOVE_HEIGHT, AUTO_RANGE.current);
  AR_ABOVE_HEIGHT.fillComboBox();
  lf_enableAll({&AIRBORNE_ONLY, &COLLISION_USER_GND, &COLLISION_USER_AIR, &COLLISION_LIVE_PARKED_GND});

  lf_enable(blockButton, false);
  lf_enable(BLOCK_CALLSIGN, true);
  // There is something to unblock only when a callsign is entered.
  lf_enable(unblockButton, !BLOCK_CALLSIGN.value().empty());
  // With INITIAL_LOAD_ONLY on, the button keeps whatever state it has at this point.
  if (!INITIAL_LOAD_ONLY.current) lf_enable(nowButton, false);

  for (const IntComboParameter* limit : {&MAX_PARK_SEL, &MAX_LIVE_SEL}) {
    lf_enable(*limit, true);
    limit->fillComboBox();  // selects the current value when it is listed
  }
  lf_enable(STRAIGHT_PBS_ONLY, true);
  // Stays off until gf_mainLoop has filled the callsign combo box.
  lf_enable(callsignListButton, false);
  lf_enable(CALLSIGN_2_OBJECTID, false);

  lf_fillExactly(AI_PACKAGE_SELECTOR);
  lf_enable(AI_PACKAGE_SELECTOR, LIG_AUTOMATIC.current);
  // Derived again after each load, since the choice may have changed. The text must match exactly;
  // any other choice gives false.
  msfs2020Selected = SIM_CHOICE.value() == "MSFS 2020";
  lf_enable(SIM_CHOICE, true);
  lf_fillExactly(SIM_CHOICE);
  metaSimType = 1;

  lf_enable(DESTINATION, false);
  for (const IntComboParameter* airport : {&AIRP_RANGE, &AIRP_HEIGHT}) {
    lf_enable(*airport, true);
    airport->fillComboBox();
  }
  lf_enable(reReadButton, false);

  // Every start of a run begins at 30 %, whatever was stored.
  parking_percentage.current = 30;
  // Filled after the value is set, so that the list is built with 30 as the current value. Nothing
  // is saved here, so this line and the one before leave the stored value alone.
  parking_percentage.fillComboBox();
  lf_enable(parking_percentage, false);
  lf_fillHoursCombo();
  lf_enable(MAX_FIT_FL, false);

  lf_enable(WEEK, true);
  lf_enable(PARK_SOFT, true);
  lf_enable(flushStaticButton, false);
  lf_enable(RT_PARKTRAFFIC_ONLY, true);
  // Comes after the parking controls have got their states above, so that those lines cannot
  // overwrite what it sets.
  gf_enableParkingControls();
  lf_enable(INITIAL_LOAD_ONLY, true);
}

}  // namespace tlx
