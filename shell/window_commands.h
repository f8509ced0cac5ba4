// The commands of the main window's controls: the seven buttons, the 22 check boxes, the 15
// combo boxes and Enter in the three edit fields. A command changes a setting (saved at
// once), shows a status text, enables or disables controls and, where the live or static
// aircraft are concerned, sets a request that the worker thread serves; no command touches
// the engine's lists.
//
// Call order: the window calls gf_onControlCommand for every use of a control; the handlers
// below are its steps, tried in this order: the edit field's own Enter handling, then the
// buttons, the check boxes and the combo boxes (lf_HandleWMCOMMAND).
// Threads: THE GUI THREAD ONLY (the window's command handler). The requests are atomics and
// the settings their own locks; the window is reached through its port.
#pragma once

#include <string_view>

#include "platform/gui/app_window.h"

namespace tlx {

// Any use of a control. A handler's exception is logged ("==> lf_HandleWMCOMMAND exception
// ...") and the window stays usable; a command that no handler takes repaints the options
// area.
void gf_onControlCommand(AppWindow* window, ControlId id, ControlEvent event);

// Each true when the control is theirs and the command was acted on.
bool gf_handleButtons(AppWindow* window, ControlId id, ControlEvent event);
bool gf_handleCheckBoxes(AppWindow* window, ControlId id, ControlEvent event);
bool gf_handleComboBoxes(AppWindow* window, ControlId id, ControlEvent event);

// The edit fields' procedures: Enter in BLOCK_CALLSIGN, DESTINATION or ALL_INSTALL_PATH runs
// that field's command and is consumed (true); anything else goes on to the window's
// default handling (false).
bool gf_editFieldCommand(ControlId id, ControlEvent event);

// BLOCK_CALLSIGN := callsign, saved and shown; "Unblock" enabled; the worker removes that
// live aircraft. No status text.
void gf_blockCallsign(std::string_view callsign);
// BLOCK_CALLSIGN emptied, saved and shown; "Unblock" disabled; the status text says which
// callsign is free again.
void gf_unblockCallsign();

}  // namespace tlx
