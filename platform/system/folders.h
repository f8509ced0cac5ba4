// The user's application-data folders, in their XDG places. Any thread.
#pragma once

#include <filesystem>

namespace tlx {

// The user's home folder: $HOME, else the password database's entry, else /tmp.
std::filesystem::path gf_homeFolder();

// The roaming application-data folder: $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path gf_roamingAppDataFolder();

// The local application-data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path gf_localAppDataFolder();

}  // namespace tlx
