// The simulator's AppData folders inside its Steam compatibility prefix.
#include "platform/system/sim_folders.h"

#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system/folders.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

std::mutex testFoldersMutex;
std::optional<SimAppDataFolders> testFolders;

// The Steam roots of a native, an XDG-placed and a Flatpak Steam.
std::vector<fs::path> lf_steamRoots() {
  const fs::path home = gf_homeFolder();
  return {home / ".steam/steam", gf_localAppDataFolder() / "Steam",
          home / ".var/app/com.valvesoftware.Steam/.local/share/Steam"};
}

// The value of a `"path" "..."` line of libraryfolders.vdf, its "\\" escapes undone.
std::optional<std::string> lf_vdfPathValue(std::string_view line) {
  const size_t key = line.find("\"path\"");
  if (key == std::string_view::npos) return std::nullopt;
  const size_t open = line.find('"', key + 6);
  if (open == std::string_view::npos) return std::nullopt;
  std::string value;
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '"') return value;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return std::nullopt;  // no closing quote
}

// Each root itself, then the libraries its libraryfolders.vdf names.
std::vector<fs::path> lf_steamLibraries() {
  std::vector<fs::path> libraries;
  for (const fs::path& root : lf_steamRoots()) {
    libraries.push_back(root);
    std::ifstream vdf(root / "steamapps/libraryfolders.vdf");
    for (std::string line; std::getline(vdf, line);)
      if (auto value = lf_vdfPathValue(line); value && !value->empty()) libraries.emplace_back(*value);
  }
  return libraries;
}

SimAppDataFolders lf_prefixFolders(uint32_t appId) {
  for (const fs::path& library : lf_steamLibraries()) {
    const fs::path user =
        library / "steamapps/compatdata" / std::to_string(appId) / "pfx/drive_c/users/steamuser";
    std::error_code ec;
    if (fs::is_directory(user, ec)) return {user / "AppData/Local", user / "AppData/Roaming"};
  }
  return {};
}

}  // namespace

SimAppDataFolders gf_simAppDataFolders(bool msfs2020) {
  {
    std::lock_guard lock(testFoldersMutex);
    if (testFolders) return *testFolders;
  }
  try {
    return lf_prefixFolders(msfs2020 ? msfs2020SteamAppId : msfs2024SteamAppId);
  } catch (const std::exception&) {
    return {};  // an unreadable Steam tree is no prefix
  }
}

void gf_setTestSimAppDataFolders(std::optional<SimAppDataFolders> folders) {
  std::lock_guard lock(testFoldersMutex);
  testFolders = std::move(folders);
}

}  // namespace tlx
