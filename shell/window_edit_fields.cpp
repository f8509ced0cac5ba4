// The commands of the main window's three edit fields, run by Enter: the callsign to block,
// the destination airport and the simulator's packages path.
#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/log.h"
#include "core/parameters.h"
#include "core/run_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/sim_choice.h"
#include "core/status_line.h"
#include "core/string_utils.h"
#include "core/version.h"
#include "engine/callsign_list.h"
#include "refdata/airport_database.h"
#include "shell/second_tick.h"
#include "shell/time_shift.h"
#include "shell/window_commands.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// The field's text; empty, with a log line, when the window has no such field.
std::string lf_getTextFromId(ControlId id) {
  std::optional<std::string> text = gf_mainWindow().controlText(id);
  if (!text) {
    gf_logLine("GetDlgItem failed for ID {}", id);
    return {};
  }
  return std::move(*text);
}

// A refused entry: the status text (logged) and the stored setting back in the field.
void lf_refuse(const StringEditParameter& field, const std::string& status) {
  gf_setStatusText(status, true);
  gf_setControlTextFromString(field);
}

void lf_handleCallsignEntry() {
  gf_clearStatusText();
  const std::string typed = lf_getTextFromId(BLOCK_CALLSIGN.controlId);
  if (typed.empty()) {
    if (!BLOCK_CALLSIGN.value().empty()) gf_unblockCallsign();
    return;
  }
  if (typed.size() < 4 || typed.size() > 8) {
    lf_refuse(BLOCK_CALLSIGN, fmt::format("callsign '{}' is not valid", typed));
    return;
  }
  const std::string callsign = gf_upperCasedAscii(typed);
  if (callsign == BLOCK_CALLSIGN.value()) {
    lf_refuse(BLOCK_CALLSIGN, fmt::format("callsign '{}' was already set ...", callsign));
    return;
  }
  if (callsign == gf_chosenCallsign()) gf_clearCallsignList();
  gf_blockCallsign(callsign);
}

void lf_handleDestinationEntry() {
  gf_clearStatusText();
  const std::string typed = lf_getTextFromId(DESTINATION.controlId);
  if (typed.empty()) {
    DESTINATION.set("");  // for this run only
    gf_mainWindow().enableControl(reReadButton.controlId, true);
    gf_setStatusText("destination set to empty", true);
    return;
  }
  if (typed.size() != 4) {
    lf_refuse(DESTINATION, fmt::format("destination '{}' is not valid", typed));
    return;
  }
  const std::string code = gf_upperCasedAscii(typed);
  if (code == DESTINATION.value()) {
    lf_refuse(DESTINATION, fmt::format("destination '{}' was already set ...", code));
    return;
  }
  const Airport* airport = gf_findAirport(code);
  if (airport == nullptr) {
    lf_refuse(DESTINATION, fmt::format("destination '{}' is unknown ...", code));
    return;
  }
  gf_setDestination(code, airport->position);
}

void lf_restartForNewCommunityPath() {
  gf_setStatusText(fmt::format("Community path found, {} will restart ...", programName), true);
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
}

// The path without its trailing separators (the root stays).
fs::path lf_withoutTrailingSeparators(std::string_view text) {
  std::string trimmed(text);
  while (trimmed.size() > 1 && trimmed.back() == fs::path::preferred_separator) trimmed.pop_back();
  return fs::path(trimmed);
}

// The packages path typed by the user: the Community folder itself, or a folder that holds
// one. Raises a file-system error when the path cannot be tested.
void lf_newSimPath(StringParameter* pathSetting, const std::string& text) {
  gf_clearErrorText();
  if (text.empty()) {
    if (!pathSetting->value().empty()) pathSetting->setValue("");
    return;
  }
  const fs::path path = lf_withoutTrailingSeparators(text);
  if (!fs::exists(path)) {
    gf_setStatusText(fmt::format("This install path does not exist: {}", text), true);
    return;
  }
  // The whole last component: "Community.bak" is another folder.
  if (path.filename() == "Community") {
    pathSetting->setValue(path.parent_path().string());
    lf_restartForNewCommunityPath();
  } else if (fs::is_directory(path / "Community")) {
    pathSetting->setValue(text);
    lf_restartForNewCommunityPath();
  } else {
    gf_setStatusText("This path exists but is not a path to Community ...", true);
  }
}

// The three fields' procedures: Enter runs the field's command and goes no further.
bool lf_editBoxProc(const StringEditParameter& setting, ControlEvent event) {
  if (event != ControlEvent::EnterPressed) return false;
  gf_clearStatusText();
  if (&setting == &BLOCK_CALLSIGN) {
    lf_handleCallsignEntry();
  } else if (&setting == &DESTINATION) {
    lf_handleDestinationEntry();
  } else if (&setting == &ALL_INSTALL_PATH) {
    lf_newSimPath(msfs2020Selected ? &MSFS_INSTALL_PATH : &MSFS_2024_INSTALL_PATH,
                  lf_getTextFromId(ALL_INSTALL_PATH.controlId));
  } else {
    return false;
  }
  return true;
}

bool lf_blockCallsignEditProc(ControlEvent event) { return lf_editBoxProc(BLOCK_CALLSIGN, event); }
bool lf_destinationEditProc(ControlEvent event) { return lf_editBoxProc(DESTINATION, event); }

// A path that cannot be tested ends the command without a change.
bool lf_installPathEditProc(ControlEvent event) {
  try {
    return lf_editBoxProc(ALL_INSTALL_PATH, event);
  } catch (const fs::filesystem_error& e) {
    gf_logError("{} exception {}", "lf_newSimPath", e.what());
    return true;
  }
}

}  // namespace

bool gf_editFieldCommand(ControlId id, ControlEvent event) {
  if (id == BLOCK_CALLSIGN.controlId) return lf_blockCallsignEditProc(event);
  if (id == DESTINATION.controlId) return lf_destinationEditProc(event);
  if (id == ALL_INSTALL_PATH.controlId) return lf_installPathEditProc(event);
  return false;
}

void gf_blockCallsign(std::string_view callsign) {
  BLOCK_CALLSIGN.setValue(callsign);
  gf_setControlTextFromString(BLOCK_CALLSIGN);
  gf_mainWindow().enableControl(unblockButton.controlId, true);
  blockChangedRequest = true;
}

void gf_unblockCallsign() {
  const std::string previous = BLOCK_CALLSIGN.value();
  BLOCK_CALLSIGN.setValue("");
  gf_setControlTextFromString(BLOCK_CALLSIGN);
  gf_mainWindow().enableControl(unblockButton.controlId, false);
  gf_setStatusText(fmt::format("no more blocking of live aircraft '{}'", previous), true);
  blockChangedRequest = true;
}

}  // namespace tlx
