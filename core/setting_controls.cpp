// The control helpers of the settings: check settings, and the controls switched around a
// static-parking calculation.
#include "core/setting_controls.h"

#include <array>

#include "core/settings_table.h"

namespace tlx {

std::atomic<bool> workBusy{false};
std::atomic<bool> nowButtonAllowed{false};
std::atomic<int32_t> renewalMinutes{0};

//                     caption         id     row
PushButton nowButton{"Now", 32847, 313};
PushButton reReadButton{"Re-read", 32838, 341};
PushButton flushStaticButton{"Flush static", 32857, 369};
PushButton tbloButton{"tblo", 32804, 175};
PushButton unblockButton{"Unblock", 32829, 257};
PushButton callsignListButton{"cs->oid:", 32830, 257};
PushButton blockButton{"Block", 32832, 257};

namespace {

// The time-shift controls and whether each was enabled when the current work began.
std::array<const WindowControl*, 5> lf_timeControls() {
  // The order here is the index into rememberedEnabled, so saving and restoring must both go
  // through this list, and its length must match that array.
  return {&SIM_TIME, &KEEP_SIM_TIME_PAR, &TIME_SHIFT_DAYS, &TIME_SHIFT_HOURS, &TIME_SHIFT_MINS};
}
std::array<std::atomic<bool>, 5> rememberedEnabled{};

void lf_enable(const WindowControl& control, bool enabled) {
  gf_mainWindow().enableControl(control.controlId, enabled);
}

void lf_repaint() { gf_mainWindow().invalidate(settingsAreaRect, true); }

}  // namespace

void gf_setCheckParameter(BoolCheckBoxParameter* setting, bool value) {
  setting->current = value;
  setting->save();
  gf_mainWindow().setChecked(setting->controlId, value);
}

void gf_disableControlsDuringWork() {
  // The flag goes up before any control is touched, so that code testing it sees the work as busy
  // while the buttons are still being switched.
  workBusy.exchange(true);
  for (const WindowControl* control :
       std::array<const WindowControl*, 7>{&parking_percentage, &WEEK, &PARK_SOFT, &MAX_FIT_FL, &MAX_PARK_SEL,
                                           &MAX_LIVE_SEL, &flushStaticButton})
    lf_enable(*control, false);
  // While INITIAL_LOAD_ONLY is on, the state of "Now" is left alone here and in
  // gf_enableControlsAfterWork.
  if (!INITIAL_LOAD_ONLY.current) lf_enable(nowButton, false);
  nowButtonAllowed = true;
  lf_enable(reReadButton, false);
  // The states must be read before the loop below disables the controls. Read afterwards, they
  // would all be false, and the end of the work would leave the time-shift controls off.
  const auto timeControls = lf_timeControls();
  for (size_t i = 0; i < timeControls.size(); ++i)
    rememberedEnabled[i] = gf_mainWindow().isControlEnabled(timeControls[i]->controlId);
  for (const WindowControl* control : timeControls) lf_enable(*control, false);
  lf_enable(RT_PARKTRAFFIC_ONLY, false);
  lf_repaint();
}

void gf_enableControlsAfterWork() {
  workBusy.exchange(false);
  renewalMinutes = 19;
  lf_repaint();
  lf_enable(MAX_PARK_SEL, true);
  lf_enable(MAX_LIVE_SEL, true);
  const auto timeControls = lf_timeControls();
  // Restored, not simply enabled: a time-shift control that was off when the work began stays off.
  for (size_t i = 0; i < timeControls.size(); ++i) lf_enable(*timeControls[i], rememberedEnabled[i]);
  lf_enable(RT_PARKTRAFFIC_ONLY, true);
  if (!INITIAL_LOAD_ONLY.current) lf_enable(nowButton, true);
  nowButtonAllowed = true;
  lf_enable(flushStaticButton, true);
  lf_enable(reReadButton, true);
  // These four depend on RT_PARKTRAFFIC_ONLY, so they are left to the shared helper instead of
  // being enabled outright like the others.
  gf_enableParkingControls();
  lf_repaint();
}

void gf_enableParkingControls() {
  // One setting decides all four controls, so this can be called after any change of it, with or
  // without a calculation.
  const bool enabled = !RT_PARKTRAFFIC_ONLY.current;
  for (const WindowControl* control :
       std::array<const WindowControl*, 4>{&PARK_SOFT, &WEEK, &parking_percentage, &MAX_FIT_FL})
    lf_enable(*control, enabled);
  lf_repaint();
}

// Clears the flag alone; the controls, the countdown and the remembered states stay as they are.
void gf_resetWorkBusy() { workBusy = false; }

void gf_resetControlValues() {
  nowButtonAllowed = false;
  renewalMinutes = 0;
  // With these false, gf_enableControlsAfterWork without a start before it would disable the
  // time-shift controls.
  for (std::atomic<bool>& enabled : rememberedEnabled) enabled = false;
}

}  // namespace tlx
