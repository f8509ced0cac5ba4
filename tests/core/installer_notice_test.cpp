// The new-version notice.
#include "core/installer_notice.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

// Checks which of two notices is chosen for an installation folder, and how the folder is
// classified for that choice. The choice is tested on hand-made places covering every combination
// of the three flags, the classification on fixed paths and a real temporary folder.
constexpr std::string_view asAdministrator = "A new version is available. Run the installer as Administrator";
constexpr std::string_view normally =
    "A new version is available.\nThe installer can be executed normally (no Administrator rights required).";

TEST(InstallerNotice, AdministratorOnlyForAReadOnlyProgramFolderWithoutRights) {
  for (int bits = 0; bits < 8; ++bits) {
    // Bit 0 is the program folder, bit 1 writable, bit 2 elevated. The value 1 therefore means a
    // read-only program folder without rights, the one case of eight that asks for the
    // Administrator.
    const InstallPlace place{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    SCOPED_TRACE(testing::Message() << place.underProgramFiles << place.writable << place.elevated);
    EXPECT_EQ(gf_installerNoticeText(place), bits == 1 ? asAdministrator : normally);
  }
}

TEST(InstallerNotice, ProgramFoldersAreUsrAndOptByWholeNames) {
  // Whole path components count, so "/usrlocal" is not under "/usr", and ".." is resolved first:
  // "/opt/../home/pilot" is "/home/pilot".
  const std::pair<std::string_view, bool> table[] = {
      {"/usr/share/orva/new_version", true},
      {"/usr", true},
      {"/opt/orva", true},
      {"/usrlocal/orva", false},
      {"/optx", false},
      {"/opt/../home/pilot", false},
      {"/home/pilot/usr", false},
  };
  for (const auto& [folder, under] : table) {
    SCOPED_TRACE(std::string(folder));
    EXPECT_EQ(gf_installPlaceOf(folder).underProgramFiles, under);
  }
}

TEST(InstallerNotice, WritableFolderOutsideTheProgramFolders) {
  test::TempFolder folder;
  const InstallPlace place = gf_installPlaceOf(folder.path());
  EXPECT_FALSE(place.underProgramFiles);
  EXPECT_TRUE(place.writable);
  EXPECT_EQ(gf_installerNoticeText(folder.path()), normally);
  EXPECT_FALSE(gf_installPlaceOf(folder / "missing").writable);
}

}  // namespace
}  // namespace tlx
