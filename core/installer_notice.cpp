// The new-version notice from the folder's place, its write test and the process rights.
#include "core/installer_notice.h"

#include <algorithm>

#include "platform/system/install_checks.h"

namespace tlx {
namespace {

// True when the folder is the root or lies below it, compared name by name.
bool lf_isInside(const std::filesystem::path& folder, const std::filesystem::path& root) {
  return std::mismatch(root.begin(), root.end(), folder.begin(), folder.end()).first == root.end();
}

}  // namespace

InstallPlace gf_installPlaceOf(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec).lexically_normal();
  InstallPlace place;
  if (!ec) {
    for (const auto& root : gf_programFilesFolders()) place.underProgramFiles |= lf_isInside(absolute, root);
  }
  place.writable = gf_canWriteTestFile(folder);
  place.elevated = gf_isProcessElevated();
  return place;
}

std::string gf_installerNoticeText(const InstallPlace& place) {
  if (place.underProgramFiles && !place.writable && !place.elevated)
    return "A new version is available. Run the installer as Administrator";
  return "A new version is available.\nThe installer can be executed normally (no Administrator rights "
         "required).";
}

std::string gf_installerNoticeText(const std::filesystem::path& folder) {
  return gf_installerNoticeText(gf_installPlaceOf(folder));
}

}  // namespace tlx
