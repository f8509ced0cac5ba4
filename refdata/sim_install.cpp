// Detection of the simulator's packages folder.
#include "refdata/sim_install.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/sim_choice.h"
#include "core/text_file.h"
#include "platform/system/sim_folders.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

const fs::path userCfgName{"UserCfg.opt"};
constexpr std::string_view packagesPathKey = "InstalledPackagesPath";
const fs::path flightDashboardFamily{"Microsoft.FlightDashboard_8wekyb3d8bbwe"};

fs::path storePackageFamily(bool msfs2020) {
  return msfs2020 ? "Microsoft.FlightSimulator_8wekyb3d8bbwe" : "Microsoft.Limitless_8wekyb3d8bbwe";
}

fs::path steamFolderName(bool msfs2020) {
  return msfs2020 ? "Microsoft Flight Simulator" : "Microsoft Flight Simulator 2024";
}

// A folder below an unknown application-data folder is unknown too: never a relative path,
// which would be looked for in the working folder.
fs::path lf_below(const fs::path& base, const fs::path& relative) {
  return base.empty() ? fs::path{} : base / relative;
}

fs::path steamPackagesPath(const SimAppDataFolders& folders, bool msfs2020) {
  const fs::path packages = lf_below(folders.roaming, steamFolderName(msfs2020) / "Packages");
  if (packages.empty() || !fs::exists(packages)) return {};
  gf_logLine("Steam packages:{}", gf_pathToUtf8(packages));
  return packages;
}

fs::path findUserCfgOpt(const SimAppDataFolders& folders, bool msfs2020) {
  // The order decides: the first file that exists is used, and later places are not tried even if
  // that file turns out to name no usable folder.
  const std::array<std::pair<std::string_view, fs::path>, 4> places = {{
      {"Store",
       lf_below(folders.local, "Packages" / storePackageFamily(msfs2020) / "LocalCache" / userCfgName)},
      {"Steam1", lf_below(folders.roaming, steamFolderName(msfs2020) / userCfgName)},
      {"Steam2", lf_below(folders.local, "Packages" / flightDashboardFamily / "LocalCache" / userCfgName)},
      {"Boxed", lf_below(folders.local, "MSFSPackages" / userCfgName)},
  }};
  for (const auto& [place, file] : places) {
    if (!file.empty() && fs::exists(file)) return file;
    gf_logLine("MSFS detection, no {}:{}", place, gf_pathToUtf8(file));
  }
  // Reached when no place has the file. The boxed path returned here does not exist or is empty,
  // which is why the caller tests the result again.
  return places.back().second;
}

// The value of the first line naming the key: between its first two double quotes, or the
// whole line when it has none.
std::string lf_packagesPathValue(const std::vector<std::string>& lines) {
  // The first line with the key settles the answer. InstalledPackagesPath "D:\Sim" gives D:\Sim,
  // and an opening quote without a closing one gives the empty text. A line without quotes comes
  // back whole, key included, so it normally fails the caller's test for an absolute path.
  for (const std::string& line : lines) {
    if (line.find(packagesPathKey) == std::string::npos) continue;
    const size_t open = line.find('"');
    if (open == std::string::npos) return line;
    const size_t close = line.find('"', open + 1);
    return close == std::string::npos ? std::string{} : line.substr(open + 1, close - open - 1);
  }
  return {};
}

fs::path installedPackagesPathFromUserCfg(const SimAppDataFolders& folders, bool msfs2020) {
  const fs::path userCfg = findUserCfgOpt(folders, msfs2020);
  if (userCfg.empty() || !fs::exists(userCfg)) {
    gf_logLine("No UserCfg.opt found?");
    return {};
  }
  const std::string value = lf_packagesPathValue(gf_readAllLines(userCfg, 64));
  // Only an absolute path: a relative one would be looked for in the working folder.
  fs::path answer = value;
  // The test for an absolute path comes first, so an empty or relative value never reaches the
  // file system.
  if (!answer.is_absolute() || !fs::exists(answer)) answer.clear();
  gf_logLine("UserCfg.opt: InstalledPackagesPath={}", answer.empty() ? "???" : gf_pathToUtf8(answer));
  return answer;
}

bool isValidPackagesPath(const fs::path& folder, bool msfs2020) {
  return !folder.empty() && fs::is_directory(folder) && fs::is_directory(folder / communityName) &&
         fs::is_directory(folder / (msfs2020 ? officialName : official2024Name));
}

}  // namespace

fs::path gf_detectPackagesPath() {
  // Read once, so that the folders, the file names and the validity test all concern the same
  // simulator even if the choice changes meanwhile.
  const bool msfs2020 = msfs2020Selected.load();
  const SimAppDataFolders folders = gf_simAppDataFolders(msfs2020);
  if (fs::path steam = steamPackagesPath(folders, msfs2020); isValidPackagesPath(steam, msfs2020))
    return steam;
  if (fs::path fromCfg = installedPackagesPathFromUserCfg(folders, msfs2020);
      isValidPackagesPath(fromCfg, msfs2020))
    return fromCfg;
  return {};
}

fs::path gf_simDataPath(const SimInstallPaths& installPaths, const fs::path& relative) {
  const fs::path& installPath = msfs2020Selected.load() ? installPaths.msfs2020 : installPaths.msfs2024;
  return lf_below(installPath, relative);
}

}  // namespace tlx
