// The status line at the bottom of the main window: a status text on a green band or an
// error text on a red band, in yellow letters.
//
// Any thread sets the texts; the setters only invalidate the line, and the window's paint
// handler paints it on the GUI thread with gf_paintStatusLine. A status text expires 25
// counts of the run control's second tick after it was set (gf_statusSecondTick); an error
// text stays until the run control clears it, and while it shows no status text replaces it.
// Lock order: the status-line mutex, then the log mutex; never the other way round.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/window.h"

namespace tlx {

inline constexpr Rect statusLineRect{0, 448, 880, 476};
inline constexpr int32_t statusTextX = 3;
inline constexpr int32_t statusTextY = 455;
inline constexpr Rgb statusTextColour{255, 255, 0};
inline constexpr Rgb statusBandColour{50, 205, 50};
inline constexpr Rgb errorBandColour{255, 0, 0};

// Shows a status text unless an error text is shown; logs it when log is set, the text is
// not empty and no stop is pending. The text expires 25 seconds of ticks later.
void gf_setStatusText(std::string_view text, bool log);

// gf_setStatusText with an empty text (never logged).
void gf_clearStatusText();

// Shows an error text in place of any status text; logs "Error {}" unless stopping.
void gf_setErrorLine(std::string_view text);

// Run control: empties the error text and then calls gf_clearStatusText.
void gf_clearErrorText();

// Run control, once per second tick: counts the second and expires an old status text.
void gf_statusSecondTick();

// Run reset: both texts empty, counter and stamp 0.
void gf_resetStatusLine();

// Copies of the current texts, for the window's other needs and for tests.
std::string gf_statusText();
std::string gf_errorText();

// Paint handler only, GUI thread: the error line when an error text is shown, else the
// status line, read under the status-line mutex.
void gf_paintStatusLine(Painter* painter);

// The two bands with their text (nothing drawn for an empty status text).
void gf_drawStatusLine(Painter* painter, std::string_view statusText);
void gf_drawErrorLine(Painter* painter, std::string_view errorText);

// Draws one UTF-8 text; a text that is not valid UTF-8 is not drawn, and the failure is
// logged unless stopping.
void gf_drawText(Painter* painter, int32_t x, int32_t y, std::string_view text, Rgb colour);

}  // namespace tlx
