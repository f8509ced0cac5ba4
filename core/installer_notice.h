// The notice shown when a new version has been downloaded: whether the user must run the
// installer with superuser rights. Any thread.
#pragma once

#include <filesystem>
#include <string>

namespace tlx {

struct InstallPlace {
  bool underProgramFiles = false;  // below /usr or /opt
  bool writable = false;           // a test file can be written there
  bool elevated = false;           // the process runs as the superuser
};

InstallPlace gf_installPlaceOf(const std::filesystem::path& folder);

// "A new version is available. Run the installer as Administrator" for a folder under the
// program folders that is not writable by a process without rights; else "A new version is
// available.\nThe installer can be executed normally (no Administrator rights required)."
std::string gf_installerNoticeText(const InstallPlace& place);
std::string gf_installerNoticeText(const std::filesystem::path& folder);

}  // namespace tlx
