// The time shift and the stored destination.
#include "shell/time_shift.h"

#include <algorithm>
#include <string>

#include "core/log.h"
#include "core/number_text.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "engine/parking_cycle.h"
#include "engine/tick.h"
#include "platform/gui/window.h"
#include "simlink/sim_user.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx {

// Keeps one time shift, counted in minutes, in step across the three combo settings, both readers'
// offsets, the run state and the status line. gf_setTimeShift is the central step: it limits the
// minutes, passes them to gf_setTimeShiftCombos for saving and display, then hands them to the
// readers. gf_applySimTimeOption switches between the simulator's clock and the combos, and uses
// that step to go back to zero. The stored destination is handled separately at the end.
std::atomic<int64_t> lastSimEpoch{0};

namespace {

void lf_storeCombo(IntComboParameter* setting, int32_t value) {
  setting->setClamped(std::clamp(value, setting->minimum, setting->maximum));
  setting->save();
  gf_mainWindow().comboSelectIndex(setting->controlId, setting->currentIndex());
}

}  // namespace

// Splits the minutes by whole days, then whole hours of the rest, then the remainder: 1515 becomes
// 1 day, 1 hour and 15 minutes. The clamps turn negative parts into 0.
void gf_setTimeShiftCombos(int32_t minutes) {
  const int32_t days = std::clamp(minutes / 1440, 0, 13);
  const int32_t hours = std::clamp((minutes - days * 1440) / 60, 0, 23);
  const int32_t mins = std::clamp(minutes % 60, 0, 59);
  lf_storeCombo(&TIME_SHIFT_DAYS, days);
  lf_storeCombo(&TIME_SHIFT_HOURS, hours);
  lf_storeCombo(&TIME_SHIFT_MINS, mins);
}

void gf_setTimeShift(int32_t minutes, bool quiet) {
  runState.timeShiftActive = minutes > 0;
  if (minutes > maxTimeShiftMinutes) {
    minutes = maxTimeShiftMinutes;
    gf_logLine("Time shifting is limited to 2 weeks");
  }
  minutes = std::max(minutes, 0);
  gf_setTimeShiftCombos(minutes);
  trafficReader.toffset = minutes;
  weatherReader.toffset = minutes;
  // A zero shift is reported even when quiet; quiet silences just the text for a real shift and
  // the restart request below.
  if (minutes == 0) {
    gf_setStatusText("Time shift = 0", true);
  } else if (!quiet) {
    gf_setStatusText(fmt::format("Time shifted {} minute{}", minutes, gf_pluralSuffix(minutes)), true);
  }
  if (!quiet) timeShiftResetRequest = true;
}

void gf_applySimTimeOption() {
  if (SIM_TIME.current) {
    lastSimEpoch = 0;
  } else {
    gf_setTimeShiftCombos(0);
    gf_setTimeShift(0, false);
    // Taken after the shift is back at zero, so the current simulator time becomes the new
    // reference point.
    lastSimEpoch = simEpochSeconds.load();
  }
  // The combos can be used just while SIM_TIME is off, because otherwise the clock decides the
  // shift.
  for (const IntComboParameter* combo : {&TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS})
    gf_mainWindow().enableControl(combo->controlId, !SIM_TIME.current);
}

void gf_enableTimeShiftControls(bool enable) {
  for (const WindowControl* control : std::initializer_list<const WindowControl*>{
           &TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS, &SIM_TIME, &KEEP_SIM_TIME_PAR})
    gf_mainWindow().enableControl(control->controlId, enable);
  // Disabling also greys the captions, which read this flag when the invalidated block is
  // repainted; enabling leaves the flag as it is.
  if (!enable) {
    displayState.timeShiftUsable.set(false);
    gf_mainWindow().invalidate(statusBlockRect, false);
  }
}

void gf_setDestination(std::string_view code, const GeoPoint& position) {
  DESTINATION.setValue(code);
  gf_mainWindow().setControlText(DESTINATION.controlId, code);
  gf_setStatusText(fmt::format("New destination: {}", code), true);
  gf_addParkAirportEntry(code, position);
  gf_mainWindow().enableControl(reReadButton.controlId, false);
}

}  // namespace tlx
