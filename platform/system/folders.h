// The user's application-data folders, in their XDG places. Any thread.
#pragma once

#include <filesystem>

namespace tlx {

// The roaming application-data folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path gf_roamingAppDataFolder();

// The local application-data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path gf_localAppDataFolder();

}  // namespace tlx
