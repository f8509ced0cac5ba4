// The commands of the main window's 22 check boxes. The boxes are plain: the command reads
// the mark, sets the opposite one, stores and saves the setting, then does the box's
// follow-up from the table below.
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "core/display_state.h"
#include "core/parameters.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/version.h"
#include "engine/client_events.h"
#include "liveries/livery_indexes.h"
#include "shell/auto_range.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "shell/window_commands.h"
#include "simlink/sim_link.h"

namespace tlx {
namespace {

// A restart after this many seconds makes a scan switched on before the connect run now.
constexpr int32_t scanRestartSeconds = 2;

// The status text when show is set, else the status cleared.
void lf_statusWhen(bool show, std::string_view text) {
  if (show) {
    gf_setStatusText(text, false);
  } else {
    gf_clearStatusText();
  }
}

void lf_repaintOptions(AppWindow* window) { window->invalidate(settingsAreaRect, true); }

// The follow-ups, each with the box's new state.
void lf_ligAutomatic(AppWindow* window, bool on) {
  lf_statusWhen(!on, "The liveries defined by your lfolder parameters will be scanned");
  window->enableControl(AI_PACKAGE_SELECTOR.controlId, on);
}

void lf_ligPrioritize(AppWindow*, bool on) {
  lf_statusWhen(on, "Liveries, for airl+model, in lower lfolders that are already available will be skipped");
}

void lf_collisionLiveParked(AppWindow*, bool on) {
  lf_statusWhen(!on, "Be aware, live aircraft may collide with (run through) static parked on the ground");
}

void lf_collisionUserGround(AppWindow*, bool on) {
  lf_statusWhen(
      !on,
      "Be aware, user aircraft may collide with (run through) live aircraft and static parked on the ground");
}

void lf_collisionUserAir(AppWindow*, bool on) {
  lf_statusWhen(!on, "Be aware, user aircraft may collide with (run through) live aircraft in the air");
}

void lf_initialLoadOnly(AppWindow* window, bool on) {
  lf_statusWhen(on, fmt::format("Initial Load Only: static parked aircraft are generated once, no renewal "
                                "every {} minutes",
                                20));
  window->enableControl(nowButton.controlId, !on);
  lf_repaintOptions(window);
}

void lf_parkTrafficOnly(AppWindow* window, bool on) {
  gf_enableParkingControls();
  parkTrafficOnlyPending = on;
  window->invalidate(parkingStatsRect, true);
}

void lf_alwaysOnTop(AppWindow* window, bool on) {
  lf_statusWhen(on, fmt::format("{}'s window will remain visible", programName));
  window->setAlwaysOnTop(on);
  lf_repaintOptions(window);
}

void lf_guidChanges(AppWindow* window, bool on) {
  lf_statusWhen(!on, "Be aware, no more livery updates: you miss correct data for Learn, LittleNavMap, etc!");
  lf_repaintOptions(window);
}

void lf_simTime(AppWindow*, bool) { gf_applySimTimeOption(); }

// The range reads the engine's copy of the user's position: the worker computes it.
void lf_autoRange(AppWindow* window, bool on) {
  window->enableControl(AR_ABOVE_HEIGHT.controlId, on);
  autoRangeRequest = true;
}

// A scan switched on before the connect restarts the run, so that it scans now; later it
// waits for the next start.
void lf_announceScan(std::string_view what) {
  if (awaitingSimConnect) {
    gf_setStatusText(fmt::format("Your {} will be scanned", what), true);
    gf_requestStop(ExitReason::NEW_SETTINGS, scanRestartSeconds);
  } else {
    gf_setStatusText(fmt::format("Your {} will be scanned at the next start of {}", what, programName),
                     false);
  }
}

void lf_scanLiveries(AppWindow* window, bool on) {
  window->enableControl(AI_PACKAGE_SELECTOR.controlId, !on);
  if (!on) {
    gf_clearStatusText();
  } else {
    // The start-up may be building the indexes now: the next run's worker clears them.
    if (awaitingSimConnect) gf_requestLiveryIndexRebuild();
    lf_announceScan("liveries");
  }
  lf_repaintOptions(window);
}

void lf_scanAirports(AppWindow* window, bool on) {
  if (!on) {
    gf_clearStatusText();
  } else {
    lf_announceScan("airports");
  }
  lf_repaintOptions(window);
}

void lf_airborneOnly(AppWindow* window, bool on) {
  lf_statusWhen(on, "Be aware, airborne live traffic only!  (greater than 300 ft above ground ...)");
  lf_repaintOptions(window);
}

void lf_navLights(AppWindow* window, bool) {
  navLightsRequest = true;
  lf_repaintOptions(window);
}

void lf_nothingMore(AppWindow*, bool) {}

struct CheckBoxCommand {
  BoolCheckBoxParameter* setting;
  void (*followUp)(AppWindow* window, bool on);
};

const std::array<CheckBoxCommand, 22> checkBoxCommands{{
    {&LIG_AUTOMATIC, lf_ligAutomatic},
    {&LIG_PRIORITIZE, lf_ligPrioritize},
    {&COLLISION_LIVE_PARKED_GND, lf_collisionLiveParked},
    {&COLLISION_USER_GND, lf_collisionUserGround},
    {&COLLISION_USER_AIR, lf_collisionUserAir},
    {&INITIAL_LOAD_ONLY, lf_initialLoadOnly},
    {&RT_PARKTRAFFIC_ONLY, lf_parkTrafficOnly},
    {&ALWAYS_ON_TOP, lf_alwaysOnTop},
    {&GUID_CHANGES, lf_guidChanges},
    {&SIM_TIME, lf_simTime},
    {&AUTO_RANGE, lf_autoRange},
    {&SCAN_LIVERIES, lf_scanLiveries},
    {&SCAN_AIRPORTS, lf_scanAirports},
    {&AIRBORNE_ONLY, lf_airborneOnly},
    {&NAV_LIGHTS_WHILE_PARKED, lf_navLights},
    {&PARK_SOFT, lf_nothingMore},
    {&WEEK, lf_nothingMore},
    {&KEEP_SIM_TIME_PAR, lf_nothingMore},
    {&STRAIGHT_PBS_ONLY, lf_nothingMore},
    {&LIGHT_AIRCRAFT, lf_nothingMore},
    {&HELICOPTERS, lf_nothingMore},
    {&HIGH_PERF_AIRCRAFT, lf_nothingMore},
}};

}  // namespace

bool gf_handleCheckBoxes(AppWindow* window, ControlId id, ControlEvent event) {
  if (event != ControlEvent::Clicked) return false;
  for (const CheckBoxCommand& command : checkBoxCommands) {
    BoolCheckBoxParameter* setting = command.setting;
    if (setting->controlId != id) continue;
    const bool on = !window->isChecked(id).value_or(false);
    window->setChecked(id, on);
    setting->current = on;
    setting->save();
    command.followUp(window, on);
    return true;
  }
  return false;
}

}  // namespace tlx
