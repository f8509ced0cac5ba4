// The program's one main window: its 47 controls with their places, the window's creation
// at its saved position, the controls brought to their state once the settings are loaded,
// and the saving of the position when the program ends.
//
// Call order: the entry point calls initInstance once on the GUI thread and installs the
// window (gf_installMainWindow); every run's start-up calls gf_enableControlsAfterLoad after
// the settings are loaded; the end of the program calls gf_saveWindowPosition.
// Threads: initInstance and gf_saveWindowPosition on the GUI thread;
// gf_enableControlsAfterLoad on any thread (it reaches the window through gf_mainWindow()).
// The display model that the window paints is core/display_state.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/version.h"
#include "platform/gui/app_window.h"

namespace tlx {

// The painted client area, the controls on it; with its frame and title bar the window is
// about 880 x 516.
inline constexpr int32_t mainWindowWidth = 880;
inline constexpr int32_t mainWindowHeight = 476;

// Heights of the controls by kind; check boxes are 12 x 12.
inline constexpr int32_t comboHeight = 21;
inline constexpr int32_t editHeight = 16;
inline constexpr int32_t buttonHeight = 20;
inline constexpr int32_t checkBoxSize = 12;

// The 47 controls in creation order (also the keyboard focus order), each with the state it
// is created with: check boxes enabled and marked by their setting, combo boxes enabled and
// empty, edit fields and buttons disabled.
std::vector<ControlSpec> gf_mainWindowControls();

// Reads the window position from parameters.xml (a file that does not parse is kept as
// parameters0.xml and removed) and creates the window there with its controls and the
// handlers. False when the window cannot be made. A file-system error while testing or
// removing the file is raised.
bool initInstance(AppWindow* window, WindowEvents events);

// Keeps the saved position away from the limits, where a minimised window would leave it:
// an axis at its minimum or maximum takes the given value, clamped and saved.
void setClampedSetting(int32_t x, int32_t y);

// The end of the program: stores the window's position, clamped and saved, and keeps the
// previous one on an axis that landed on a limit.
void gf_saveWindowPosition(AppWindow* window);

// Enables and fills the controls from the loaded settings.
void gf_enableControlsAfterLoad();

}  // namespace tlx
