// Everything the main window shows apart from its controls: the header, the status block
// with the simulator and service lamps and counts, the captions beside the controls, the
// parking statistics and the status line, painted from the display model
// (core/display_state.h), a few settings and the controls' enabled states.
//
// Call order: the window's paint handler calls paintMainWindow; the worker's second tick
// calls gf_updateTrafficCounts once a second. Threads: painting on the GUI thread only;
// gf_updateTrafficCounts on the worker thread, which only stores counts (their regions are
// repainted when they change).
#pragma once

#include <cstdint>

#include "platform/gui/window.h"

namespace tlx {

// Text and fill colours of the window.
inline constexpr Rgb paintGreen{50, 205, 50};
inline constexpr Rgb paintYellow{255, 255, 0};
inline constexpr Rgb paintRed{255, 0, 0};
inline constexpr Rgb paintBlack{0, 0, 0};
inline constexpr Rgb paintGrey{160, 160, 160};
inline constexpr Rgb paintWhite{255, 255, 255};
inline constexpr Rgb paintLightBlue{153, 204, 255};

// The two lamps of the status block.
inline constexpr Rect simLampRect{397, 30, 425, 112};
inline constexpr Rect serviceLampRect{425, 30, 453, 112};

// The whole client area, in this order: the regions, the header, the lines, the status
// block, the service readers' values, the captions, the parking statistics, the status line.
void paintMainWindow(Painter* painter);

// The parts of paintMainWindow, each in its own region.
void paintStatusBlock(Painter* painter);
void paintCaptions(Painter* painter);
void paintParkingStats(Painter* painter);

// The ACTIVE live aircraft that are not parked.
int64_t gf_countMovingLive();

// Refreshes the live, parked and static counts from the engine.
void gf_updateTrafficCounts();

}  // namespace tlx
