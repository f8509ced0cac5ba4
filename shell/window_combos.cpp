// The commands of the main window's 15 combo boxes. Their entries are the settings' allowed
// values, so the picked index names the value.
#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "core/display_state.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "engine/callsign_list.h"
#include "engine/tick.h"
#include "liveries/livery_indexes.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "shell/window_commands.h"

namespace tlx {
namespace {

// Turns a pick in a combo box into a stored setting and its follow-up. gf_handleComboBoxes tries
// the combos in turn through lf_getComboSelection, which yields the index and text for the
// matching combo and nothing for the others. Text entries such as simulator, package order and
// callsign are compared and stored by their text, while numeric settings look up their value by
// index. Choosing another simulator goes furthest, as it resets the scans and install path and
// ends the run so that a new one starts.
struct ComboSelection {
  int32_t index = 0;
  std::string text;
};

// The pick in that combo box: its index and the entry's text exactly as it was added.
std::optional<ComboSelection> lf_getComboSelection(AppWindow* window, const WindowControl& control,
                                                   ControlId id, ControlEvent event) {
  if (id != control.controlId || event != ControlEvent::SelectionChanged) return std::nullopt;
  const std::optional<int32_t> index = window->comboSelection(id);
  if (!index) return std::nullopt;
  std::optional<std::string> text = window->comboEntry(id, *index);
  if (!text) return std::nullopt;
  return ComboSelection{*index, std::move(*text)};
}

// The allowed value at the index, clamped and saved.
void lf_storePicked(IntComboParameter* setting, int32_t index) {
  // at() throws for an index outside the allowed values, so the entries in the window must keep
  // the same order and count as this list.
  setting->setClamped(setting->allowedValues.at(static_cast<size_t>(index)));
  setting->save();
}

// Another simulator has other liveries, airports and install path: both scans on, and a
// new run, whose worker rebuilds the livery indexes (aircraft may hold views of their titles
// until then).
void lf_switchSimulator() {
  // Comes first so that a failed removal leaves the scans, the install path and the running
  // session as they were.
  std::filesystem::remove(liveriesScannedPath);  // raises on failure
  gf_requestLiveryIndexRebuild();
  gf_setCheckParameter(&SCAN_AIRPORTS, true);
  gf_setCheckParameter(&SCAN_LIVERIES, true);
  gf_setStatusText(fmt::format("Switching Simulator to {}", msfs2020Selected ? "MSFS 2020" : "MSFS 2024"),
                   true);
  ALL_INSTALL_PATH.set("");
  gf_setControlTextFromString(ALL_INSTALL_PATH);
  if (!msfs2020Selected) MYSIMADDON24_VERSION.setValue("");  // the add-on airport pack comes again
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
}

void lf_chooseSimulator(const std::string& text) {
  // Picking the current simulator again must do nothing, as the steps below would cost a rescan
  // and a restart.
  if (text == SIM_CHOICE.value()) return;
  SIM_CHOICE.setValue(text);
  // Must be set before lf_switchSimulator, which reads it for the status text and for the add-on
  // version.
  msfs2020Selected = text == "MSFS 2020";
  lf_switchSimulator();
}

void lf_choosePackageOrder(const std::string& text) {
  if (text == AI_PACKAGE_SELECTOR.value()) return;
  AI_PACKAGE_SELECTOR.setValue(text);
  gf_setStatusText("If you want to make this choice effective, you must start a Scan for liveries", true);
}

void lf_chooseCallsign(AppWindow* window, const std::string& text) {
  if (!gf_chooseMovingCallsign(text)) return;
  // The old object id is cleared before the look-up is requested, so the previous aircraft's id is
  // not shown beside the new callsign.
  displayState.objectIdText.set("");
  window->invalidate(settingsAreaRect, true);
  objectIdLookupRequest = true;
  // Blocking is offered while the unblock button is disabled, so a callsign that is already
  // blocked has to be released first.
  window->enableControl(blockButton.controlId, !window->isControlEnabled(unblockButton.controlId));
}

void lf_chooseMaxFit(int32_t index) {
  const float hours = MAX_FIT_FL.allowedValues.at(static_cast<size_t>(index));
  MAX_FIT_FL.current = hours;
  // The integer setting counts half hours from zero: 0.5 hours gives 0, 1.5 gives 2 and 12 gives
  // 23. Rounding before the conversion keeps a slightly low float from dropping a step.
  MAX_FIT.setClamped(static_cast<int32_t>(std::lround(2.0F * hours)) - 1);
  MAX_FIT.save();
}

void lf_chooseTimeShift(IntComboParameter* setting, int32_t index) {
  setting->setClamped(setting->allowedValues.at(static_cast<size_t>(index)));
  // Combines the new pick with the other two combos: 1 day, 2 hours and 30 minutes give 1590. The
  // setting is not saved here because gf_setTimeShift writes all three back and saves them.
  const int32_t minutes =
      (TIME_SHIFT_DAYS.current * 24 + TIME_SHIFT_HOURS.current) * 60 + TIME_SHIFT_MINS.current;
  gf_setTimeShift(minutes, false);
}

}  // namespace

bool gf_handleComboBoxes(AppWindow* window, ControlId id, ControlEvent event) {
  // Binds the event's details so that each test below names just its control; an event of another
  // kind fails them all and the function ends in false.
  const auto picked = [&](const WindowControl& control) {
    return lf_getComboSelection(window, control, id, event);
  };
  if (const auto pick = picked(SIM_CHOICE)) {
    lf_chooseSimulator(pick->text);
    return true;
  }
  if (const auto pick = picked(AI_PACKAGE_SELECTOR)) {
    lf_choosePackageOrder(pick->text);
    return true;
  }
  if (const auto pick = picked(CALLSIGN_2_OBJECTID)) {
    lf_chooseCallsign(window, pick->text);
    return true;
  }
  // These settings need no follow-up here beyond being stored.
  for (IntComboParameter* setting :
       {&MATCHING_DEPTH, &MAX_PARK_SEL, &parking_percentage, &AIRP_RANGE, &AR_ABOVE_HEIGHT, &AIRP_HEIGHT}) {
    if (const auto pick = picked(*setting)) {
      lf_storePicked(setting, pick->index);
      return true;
    }
  }
  if (const auto pick = picked(RANGE)) {
    lf_storePicked(&RANGE, pick->index);
    // Passes on the stored value after clamping, not the raw pick.
    gf_setRange(RANGE.current);
    return true;
  }
  if (const auto pick = picked(MAX_FIT_FL)) {
    lf_chooseMaxFit(pick->index);
    return true;
  }
  if (const auto pick = picked(MAX_LIVE_SEL)) {
    lf_storePicked(&MAX_LIVE_SEL, pick->index);
    maxLiveRequest = true;
    return true;
  }
  for (IntComboParameter* setting : {&TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS}) {
    if (const auto pick = picked(*setting)) {
      lf_chooseTimeShift(setting, pick->index);
      return true;
    }
  }
  return false;
}

}  // namespace tlx
