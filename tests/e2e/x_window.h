// Test helper: finds a top-level X11 window by its title on the display of $DISPLAY, for a
// program that runs as another process. Any thread; opens a connection of its own per call.
#pragma once

#include <cstdint>
#include <string_view>

namespace tlx::test {

// The id of the first mapped window titled exactly so; 0 when there is none (or no display).
uint64_t gf_findWindowByTitle(std::string_view title);

}  // namespace tlx::test
