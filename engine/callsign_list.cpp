// The window's list of moving callsigns.
#include "engine/callsign_list.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/display_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "engine/aircraft.h"
#include "platform/gui/window.h"

namespace tlx {
namespace {

// Keeps the combo box of moving callsigns and the choice made in it. The worker rebuilds the list
// from the live aircraft, a pick changes the choice alone, and clearing goes back to one empty
// entry. List, choice and combo box change under callsignListMutex, which is not recursive, so
// nothing called from lf_replaceList may come back into a function that locks it.
std::mutex callsignListMutex;  // guards CALLSIGN_2_OBJECTID's list and value together

// The list and the choice, and the combo box refilled from them; the mutex held.
void lf_replaceList(std::vector<std::string> callsigns, std::string_view chosen) {
  CALLSIGN_2_OBJECTID.list->replace(std::move(callsigns));
  CALLSIGN_2_OBJECTID.set(chosen);
  gf_fillCallsignObjectIdCombo();
}

}  // namespace

void gf_clearCallsignList() {
  displayState.objectIdText.set("");
  std::lock_guard lock(callsignListMutex);
  lf_replaceList({""}, "");
  gf_mainWindow().enableControl(CALLSIGN_2_OBJECTID.controlId, false);
  gf_mainWindow().enableControl(blockButton.controlId, false);
}

bool gf_listMovingCallsigns() {
  std::vector<std::string> callsigns;
  for (const LiveAircraft& live : liveAircraftList)
    if (live.state == SimState::ACTIVE && live.phase != MovementPhase::PARKED)
      callsigns.push_back(live.callsign);
  std::sort(callsigns.begin(), callsigns.end());
  const bool listed = !callsigns.empty();
  std::lock_guard lock(callsignListMutex);
  // Copied before the vector is moved away, as is the listed flag used further down. After the
  // sort the front is the first callsign in character order; with nothing moving the choice
  // becomes empty.
  const std::string first = listed ? callsigns.front() : std::string();
  lf_replaceList(std::move(callsigns), first);
  WindowPort& window = gf_mainWindow();
  window.enableControl(CALLSIGN_2_OBJECTID.controlId, listed);
  window.enableControl(blockButton.controlId, listed && !window.isControlEnabled(unblockButton.controlId));
  return listed;
}

std::string gf_chosenCallsign() {
  std::lock_guard lock(callsignListMutex);
  return CALLSIGN_2_OBJECTID.value();
}

bool gf_chooseMovingCallsign(std::string_view callsign) {
  std::lock_guard lock(callsignListMutex);
  if (CALLSIGN_2_OBJECTID.value() == callsign) return false;
  CALLSIGN_2_OBJECTID.set(callsign);
  return true;
}

}  // namespace tlx
