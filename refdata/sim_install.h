// Finding the simulator's packages folder (the one holding Community and Official, or
// Official2024 for MSFS 2024) from its Steam install or its UserCfg.opt, and joining names
// to the install path that the settings hold.
//
// Both depend on the chosen simulator (msfs2020Selected). The simulator's Local and Roaming
// folders come from gf_simAppDataFolders. Worker thread; reads only the file system.
#pragma once

#include <filesystem>

namespace tlx {

// The install-path settings of the two simulators (MSFS_INSTALL_PATH and
// MSFS_2024_INSTALL_PATH), as the settings hold them.
struct SimInstallPaths {
  std::filesystem::path msfs2020;
  std::filesystem::path msfs2024;
};

// The packages folder of the chosen simulator: Roaming/<Steam folder>/Packages when valid,
// else the InstalledPackagesPath (an absolute path) of the first UserCfg.opt found (Store,
// Steam, Steam FlightDashboard, boxed) when valid, else empty. A valid folder holds
// Community and the official packages folder. Logs what it tried. Raises std::filesystem::filesystem_error
// when an existence test fails for another reason than a missing file.
std::filesystem::path gf_detectPackagesPath();

// The chosen simulator's install path joined with the relative path ("Community"); empty
// when that install path is empty, so that no scan walks the working folder.
std::filesystem::path gf_simDataPath(const SimInstallPaths& installPaths,
                                     const std::filesystem::path& relative);

}  // namespace tlx
