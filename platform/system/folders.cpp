// XDG base folders. A relative XDG value is ignored, as the XDG rules ask.
#include "platform/system/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tlx {
namespace {

std::filesystem::path lf_xdgFolder(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return gf_homeFolder() / fallback;
}

}  // namespace

std::filesystem::path gf_homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/tmp";
}

std::filesystem::path gf_roamingAppDataFolder() { return lf_xdgFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path gf_localAppDataFolder() { return lf_xdgFolder("XDG_DATA_HOME", ".local/share"); }

}  // namespace tlx
