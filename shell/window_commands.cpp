// The main window's command procedure: which handler takes a control's command.
#include "shell/window_commands.h"

#include <exception>

#include "core/log.h"
#include "core/parameters.h"

namespace tlx {
namespace {

// Buttons, then check boxes, then combo boxes; none: the options area is repainted.
bool lf_HandleWMCOMMAND(AppWindow* window, ControlId id, ControlEvent event) {
  try {
    if (gf_handleButtons(window, id, event) || gf_handleCheckBoxes(window, id, event) ||
        gf_handleComboBoxes(window, id, event))
      return true;
  } catch (const std::exception& e) {
    gf_logError("{} exception {}", "lf_HandleWMCOMMAND", e.what());
  }
  window->invalidate(settingsAreaRect, true);
  return false;
}

}  // namespace

void gf_onControlCommand(AppWindow* window, ControlId id, ControlEvent event) {
  if (gf_editFieldCommand(id, event)) return;
  lf_HandleWMCOMMAND(window, id, event);
}

}  // namespace tlx
