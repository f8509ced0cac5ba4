// The commands of the main window's seven push buttons.
#include <filesystem>

#include "airports/park_visit.h"
#include "core/parameters.h"
#include "core/program_paths.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "core/status_line.h"
#include "core/version.h"
#include "engine/callsign_list.h"
#include "engine/parking_cycle.h"
#include "shell/second_tick.h"
#include "shell/window_commands.h"

namespace tlx {
namespace {

// Turns clicks on the push buttons into actions: gf_handleButtons matches the control id and
// either runs a small helper or raises a request flag for work done elsewhere. Buttons are
// disabled as their request is raised, so that a second click cannot repeat it while it is
// pending. The block and unblock helpers also keep the block button in line with the chosen
// callsign.
void lf_enable(AppWindow* window, const WindowControl& control, bool enabled) {
  window->enableControl(control.controlId, enabled);
}

void lf_unblock(AppWindow* window) {
  if (BLOCK_CALLSIGN.value().empty()) {
    gf_setStatusText("Nothing to block or unblock...", false);
  } else {
    gf_unblockCallsign();
  }
  // Blocking becomes possible again just when a callsign is still chosen in the list.
  lf_enable(window, blockButton, !gf_chosenCallsign().empty());
}

void lf_block(AppWindow* window) {
  // The chosen callsign is read before the list is cleared, so keep this order.
  gf_blockCallsign(gf_chosenCallsign());
  gf_clearCallsignList();
  lf_enable(window, blockButton, false);
}

// False when the zip cannot be shown: the warning box instead.
bool lf_openTbloZip(AppWindow* window) {
  if (gf_openWithShell(std::filesystem::current_path() / "tblo" / "tblo.zip")) return true;
  window->showWarning("Could not open File Explorer at tblo.zip.", programName);
  return false;
}

void lf_parkNow(AppWindow* window) {
  if (!parkAirportLoaded) return;
  if (INITIAL_LOAD_ONLY.current) {
    gf_clearStatusText();
    return;
  }
  lf_scheduleStaticParkingUpdate();
  // Parking on demand also restarts the renewal countdown at its full 20, so the next periodic
  // renewal does not follow right behind this one.
  renewalCountdown = 20;
  renewalMinutes = 20;
  window->invalidate(settingsAreaRect, true);
}

}  // namespace

bool gf_handleButtons(AppWindow* window, ControlId id, ControlEvent event) {
  if (event != ControlEvent::Clicked) return false;
  if (id == unblockButton.controlId) {
    lf_unblock(window);
  } else if (id == callsignListButton.controlId) {
    callsignListRequest = true;
    lf_enable(window, blockButton, false);
  } else if (id == blockButton.controlId) {
    lf_block(window);
  } else if (id == reReadButton.controlId) {
    reReadRequest = true;
    lf_enable(window, reReadButton, false);
    // The destination is locked together with the button, so it cannot be edited while the re-read
    // is pending.
    lf_enable(window, DESTINATION, false);
  } else if (id == flushStaticButton.controlId) {
    gf_setStatusText("All static parked aircraft will be removed ...", false);
    flushStaticRequest = true;
    lf_enable(window, flushStaticButton, false);
  } else if (id == tbloButton.controlId) {
    // The helper's result is passed on, so a zip that could not be opened gives false although the
    // click was recognised.
    return lf_openTbloZip(window);
  } else if (id == nowButton.controlId) {
    lf_parkNow(window);
  } else {
    return false;
  }
  return true;
}

}  // namespace tlx
