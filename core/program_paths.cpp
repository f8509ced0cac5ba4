// The application-data and settings folders and the folder openers.
#include "core/program_paths.h"

#include <mutex>

#include "core/log.h"
#include "platform/gui/window.h"
#include "platform/system/folders.h"
#include "platform/system/process.h"
#include "platform/system/utf.h"

namespace tlx {

using std::filesystem::path;

namespace {

// Guards testSettingsFolder, which may be set while another thread asks for the settings folder.
std::mutex testFolderMutex;
std::optional<path> testSettingsFolder;

}  // namespace

// A failed lookup is logged, but the empty path is still returned to the caller.
path gf_getAppDataPath() {
  path folder = gf_roamingAppDataFolder();
  if (folder.empty()) gf_logError("Could not find the AppData path");
  return folder;
}

path gf_getLocalAppDataPath() {
  path folder = gf_localAppDataFolder();
  if (folder.empty()) gf_logError("Could not find the Local AppData path");
  return folder;
}

path gf_settingsFolder() {
  {
    std::lock_guard lock(testFolderMutex);
    // Checked on every call, ahead of the cached folder, so an override takes effect at once and
    // passing nullopt brings the normal folder back.
    if (testSettingsFolder) return *testSettingsFolder;
  }
  // Looked up once, on the first call without an override; later calls reuse the result.
  static const path folder = gf_getAppDataPath() / "ORVA";
  return folder;
}

path gf_parametersPath() { return gf_settingsFolder() / parametersFileName; }

std::string gf_parametersPathText() { return gf_pathToUtf8(gf_parametersPath()); }

void gf_setTestSettingsFolder(std::optional<path> folder) {
  std::lock_guard lock(testFolderMutex);
  testSettingsFolder = std::move(folder);
}

// Opens the folder that holds the file, not the file itself. The file must exist, and a bare name
// such as "Manual.pdf" has no parent path and gives false.
bool gf_openWithShell(const path& file) {
  if (!std::filesystem::exists(file)) return false;
  const path folder = file.parent_path();
  if (folder.empty()) return false;
  return gf_openFolderWithDesktop(folder);
}

void gf_openParametersFolder() {
  if (!gf_openWithShell(gf_parametersPath()))
    gf_mainWindow().showWarning("Could not open folder with parameters.xml", "ORVA");
}

void gf_openManualFolder() {
  // Resolved against the current working directory, so the result depends on where the process
  // runs.
  if (!gf_openWithShell(std::filesystem::current_path() / docsFolder / "Manual.pdf"))
    gf_mainWindow().showWarning("Could not open local folder with Manual", "ORVA");
}

}  // namespace tlx
