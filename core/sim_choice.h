// The chosen simulator as one flag, read by everything that depends on it.
//
// The run control writes it after the settings are loaded and whenever SIM_CHOICE changes:
// true exactly when SIM_CHOICE is "MSFS 2020". Any thread reads it without a lock.
#pragma once

#include <atomic>

namespace tlx {

extern std::atomic<bool> msfs2020Selected;  // true at program start

}  // namespace tlx
