// The flight simulator's own application-data folders: the Local and Roaming AppData of the
// Windows user that runs it, where its UserCfg.opt and (Steam) its packages lie. These are
// not the program's own settings folder (folders.h).
//
// The simulator runs under Proton, so by default its folders are those of the user
// "steamuser" inside its Steam compatibility prefix:
//   <Steam library>/steamapps/compatdata/<app id>/pfx/drive_c/users/steamuser/AppData/...
// The Steam libraries are the user's Steam roots and the libraries their
// steamapps/libraryfolders.vdf lists; the first one holding the prefix wins.
// Any thread. Tests set their fake folders before the code under test runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tlx {

struct SimAppDataFolders {
  std::filesystem::path local;    // empty when unknown
  std::filesystem::path roaming;  // empty when unknown
};

inline constexpr uint32_t msfs2020SteamAppId = 1250410;
inline constexpr uint32_t msfs2024SteamAppId = 2537590;

// The folders of MSFS 2020 (msfs2020) or MSFS 2024: the test folders when set, else those
// inside the simulator's compatibility prefix, else both empty. Never throws.
SimAppDataFolders gf_simAppDataFolders(bool msfs2020);

// Tests only: the folders that gf_simAppDataFolders gives for both simulators (nullopt
// gives the real ones back).
void gf_setTestSimAppDataFolders(std::optional<SimAppDataFolders> folders);

}  // namespace tlx
