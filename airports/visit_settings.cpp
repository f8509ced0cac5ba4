// The settings of a park airport's visit: snapshot, learned values, adaptation, put back.
#include "airports/visit_settings.h"

#include <algorithm>
#include <optional>

#include "airports/airport_facts.h"
#include "airports/visit_hooks.h"
#include "core/log.h"
#include "core/parameter_store.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"

namespace tlx {
namespace {

// Moves the visit settings between memory, the window's controls and the saved parameters. A visit
// takes its snapshot first, then either applies a learned file or adapts to the stand history, and
// at the end puts the snapshot back. A snapshot taken after those changes would make the put-back
// save the visit's temporary values. The learning helpers and lf_check change memory without
// saving, while lf_putBack also saves. The number helpers leave the controls alone, so their
// callers select the combo boxes afterwards.
int32_t lf_clamped(const IntParameter& setting, int32_t value) {
  return std::clamp(value, setting.minimum, setting.maximum);
}

void lf_selectCombo(const IntComboParameter& setting) {
  gf_mainWindow().comboSelectIndex(setting.controlId, setting.currentIndex());
}

void lf_enable(const WindowControl& control, bool enabled) {
  gf_mainWindow().enableControl(control.controlId, enabled);
}

// Sets the value and its check box, without saving.
void lf_check(BoolCheckBoxParameter* setting, bool value) {
  setting->current = value;
  gf_mainWindow().setChecked(setting->controlId, value);
}

// Sets, saves and checks.
void lf_putBack(BoolCheckBoxParameter* setting, bool value) { gf_setCheckParameter(setting, value); }

// Unlike the bool overload this touches no control; gf_putBackSettings brings the combo boxes in
// line after the call.
void lf_putBack(IntParameter* setting, int32_t value) {
  setting->current = lf_clamped(*setting, value);
  setting->save();
}

void lf_logSetting(std::string_view key, const auto& value) { gf_logIndentedLine("{:24}: {}", key, value); }

// A learned bool: set, its box checked, logged; the value when the file has it.
std::optional<bool> lf_learnBool(const pugi::xml_node& document, BoolCheckBoxParameter* setting) {
  const auto value = gf_findBoolParameter(document, setting->name);
  // A missing entry leaves the value, the box and the log as they were.
  if (!value) return std::nullopt;
  lf_check(setting, *value);
  lf_logSetting(setting->name, *value);
  return value;
}

// A learned number, clamped; the value set when the file has one.
std::optional<int32_t> lf_learnInt(const pugi::xml_node& document, IntParameter* setting) {
  const auto value = gf_findIntParameter(document, setting->name);
  if (!value) return std::nullopt;
  setting->current = lf_clamped(*setting, *value);
  // Returns the clamped number, not the file's, so the callers log what is in force.
  return setting->current.load();
}

// An airport without facts, with 0 stands or with 3 and more gets 30.
int32_t lf_databasePercentage(std::string_view parkCode) {
  const auto facts = gf_airportFacts(parkCode);
  if (facts && facts->stands == 1) return 100;
  if (facts && facts->stands == 2) return 50;
  return 30;
}

}  // namespace

SettingsSnapshot gf_takeSettingsSnapshot() {
  return {.maxLiveSel = MAX_LIVE_SEL.current,
          .maxFit = MAX_FIT.current,
          .range = RANGE.current,
          .parkingPercentage = parking_percentage.current,
          .autoRange = AUTO_RANGE.current,
          .initialLoadOnly = INITIAL_LOAD_ONLY.current,
          .rtParkTrafficOnly = RT_PARKTRAFFIC_ONLY.current,
          .parkSoft = PARK_SOFT.current,
          .week = WEEK.current};
}

void gf_putBackSettings(const SettingsSnapshot& snapshot) {
  lf_putBack(&MAX_LIVE_SEL, snapshot.maxLiveSel);
  lf_selectCombo(MAX_LIVE_SEL);
  lf_putBack(&MAX_FIT, snapshot.maxFit);
  gf_selectHoursCombo();
  lf_putBack(&RANGE, snapshot.range);
  // The derived range takes the value as given, so it gets the clamped one.
  gf_setRange(RANGE.current);
  lf_putBack(&parking_percentage, snapshot.parkingPercentage);
  lf_selectCombo(parking_percentage);
  lf_putBack(&AUTO_RANGE, snapshot.autoRange);
  // The two boxes are enabled in opposition: RANGE while the automatic range is off,
  // AR_ABOVE_HEIGHT while it is on.
  lf_enable(RANGE, !snapshot.autoRange);
  lf_enable(AR_ABOVE_HEIGHT, snapshot.autoRange);
  lf_putBack(&INITIAL_LOAD_ONLY, snapshot.initialLoadOnly);
  lf_putBack(&RT_PARKTRAFFIC_ONLY, snapshot.rtParkTrafficOnly);
  lf_putBack(&PARK_SOFT, snapshot.parkSoft);
  lf_putBack(&WEEK, snapshot.week);
}

// The max fit is taken from MAX_FIT_FL in decimal hours, whereas the snapshot keeps MAX_FIT's own
// number, so the two structures are not interchangeable.
VisitSettings gf_visitSettingsInForce() {
  return {.range = RANGE.current,
          .autoRange = AUTO_RANGE.current,
          .week = WEEK.current,
          .parkSoft = PARK_SOFT.current,
          .parkingPercentage = parking_percentage.current,
          .initialLoadOnly = INITIAL_LOAD_ONLY.current,
          .maxFitHours = MAX_FIT_FL.current,
          .rtParkTrafficOnly = RT_PARKTRAFFIC_ONLY.current,
          .maxLiveSel = MAX_LIVE_SEL.current};
}

void gf_applyLearnedSettings(const pugi::xml_node& document) {
  if (const auto maxLive = lf_learnInt(document, &MAX_LIVE_SEL)) {
    lf_selectCombo(MAX_LIVE_SEL);
    lf_logSetting(MAX_LIVE_SEL.name, *maxLive);
  }
  // Skips lf_learnInt because gf_setRange must also update the derived range, and it gets an
  // already clamped value. This comes before AUTO_RANGE, so the learned range cannot overwrite
  // what the automatic range call sets.
  if (const auto range = gf_findIntParameter(document, RANGE.name)) {
    const int32_t nm = lf_clamped(RANGE, *range);
    gf_setRange(nm);
    lf_enable(RANGE, true);
    lf_logSetting(RANGE.name, nm);
  }
  // Tests whether the file has the entry, not its value: a learned false also makes the call, so
  // switching off takes effect too.
  if (lf_learnBool(document, &AUTO_RANGE)) gf_callAutoRange();
  if (const auto percentage = lf_learnInt(document, &parking_percentage)) {
    lf_logSetting(parking_percentage.name, *percentage);
  } else {
    // Without this the percentage from before the file was loaded would stay in force. The combo
    // box is selected below for both cases.
    parking_percentage.current = 30;
  }
  lf_selectCombo(parking_percentage);
  lf_learnBool(document, &WEEK);
  lf_learnBool(document, &PARK_SOFT);
  if (const auto maxFit = lf_learnInt(document, &MAX_FIT)) {
    // Must precede the log line, which prints MAX_FIT_FL: that value follows MAX_FIT through this
    // call.
    gf_selectHoursCombo();
    gf_logIndentedLine("{:24}: {} (max number of half hours, is {:.1F} hrs decimal)", MAX_FIT.name, *maxFit,
                       MAX_FIT_FL.current.load());
  }
  if (lf_learnBool(document, &RT_PARKTRAFFIC_ONLY)) gf_enableParkingControls();
  if (const auto initialLoadOnly = lf_learnBool(document, &INITIAL_LOAD_ONLY)) {
    // The button gets the inverse: a learned true disables it, a learned false enables it.
    lf_enable(nowButton, !*initialLoadOnly);
  }
}

// Between the two limits PARK_SOFT and WEEK keep their values: a real factor of 45 changes
// neither, and nor does 1.5 with a soft factor of 0. The percentage is set from the airport's
// stand count in every case.
void gf_adaptParkingSettings(const QualityFactor& factor, std::string_view parkCode) {
  if (factor.real <= 2 && factor.soft > 0) {
    lf_check(&PARK_SOFT, true);
    lf_check(&WEEK, true);
    // The largest code is 24 hours; MAX_FIT_FL and its combo box follow it.
    MAX_FIT.current = MAX_FIT.maximum;
    gf_selectHoursCombo();
  } else if (factor.real > 45) {
    lf_check(&PARK_SOFT, false);
    lf_check(&WEEK, false);
  }
  parking_percentage.current = lf_databasePercentage(parkCode);
  gf_logIndentedLine("{:24}: {}%", parking_percentage.name, parking_percentage.current.load());
  lf_selectCombo(parking_percentage);
  lf_enable(parking_percentage, true);
}

}  // namespace tlx
