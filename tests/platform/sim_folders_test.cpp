// The simulator's AppData folders: found in a Steam compatibility prefix, or set by tests.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/sim_folders.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

// Makes the user folder of a Steam compatibility prefix: library L and app 1250410 give
// L/steamapps/compatdata/1250410/pfx/drive_c/users/steamuser. AppData is not made below it, so the
// tests also show that the lookup names those folders without needing them to exist.
fs::path lf_makePrefixUser(const fs::path& library, uint32_t appId) {
  const fs::path user =
      library / "steamapps/compatdata" / std::to_string(appId) / "pfx/drive_c/users/steamuser";
  fs::create_directories(user);
  return user;
}

class SimFoldersTest : public ::testing::Test {
 protected:
  // The order of the members matters: home_ must exist before homeVariable_ takes its path.
  // Unsetting XDG_DATA_HOME keeps the settings of the machine that runs the tests out of the
  // search.
  test::TempFolder home_;
  test::ScopedEnv homeVariable_{"HOME", home_.path().c_str()};
  test::ScopedEnv dataHome_{"XDG_DATA_HOME", nullptr};
};

TEST_F(SimFoldersTest, NoPrefixGivesNoFolders) {
  fs::create_directories(home_ / ".local/share/Steam/steamapps/compatdata/1250410");  // no pfx yet
  for (const bool msfs2020 : {true, false}) {
    const SimAppDataFolders folders = gf_simAppDataFolders(msfs2020);
    EXPECT_TRUE(folders.local.empty() && folders.roaming.empty()) << msfs2020;
  }
}

TEST_F(SimFoldersTest, EachSimulatorHasItsPrefixInAnyLibrary) {
  // MSFS 2024 in a second library that libraryfolders.vdf names; MSFS 2020 in the root.
  const test::TempFolder library;
  // Lists the root as library 0 and the second folder as library 1. The 2024 prefix exists only in
  // the second one, so it can be found only by reading this file.
  test::writeFile(home_ / ".local/share/Steam/steamapps/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
                      (home_ / ".local/share/Steam").string() + "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
                      library.path().string() + "\"\n\t\t\"label\"\t\t\"\"\n\t}\n}\n");
  const fs::path user2024 = lf_makePrefixUser(library.path(), msfs2024SteamAppId);
  const fs::path user2020 = lf_makePrefixUser(home_ / ".local/share/Steam", msfs2020SteamAppId);

  const SimAppDataFolders folders2024 = gf_simAppDataFolders(false);
  EXPECT_EQ(folders2024.local, user2024 / "AppData/Local");
  EXPECT_EQ(folders2024.roaming, user2024 / "AppData/Roaming");
  EXPECT_EQ(gf_simAppDataFolders(true).roaming, user2020 / "AppData/Roaming");
}

TEST_F(SimFoldersTest, TestFoldersOverrideTheSearch) {
  // This prefix lies under .steam/steam, the other root that the search has to know.
  lf_makePrefixUser(home_ / ".steam/steam", msfs2020SteamAppId);
  gf_setTestSimAppDataFolders(SimAppDataFolders{"/fake/Local", "/fake/Roaming"});
  EXPECT_EQ(gf_simAppDataFolders(true).local, "/fake/Local");
  // The set folders answer for both simulators, whichever is asked for.
  EXPECT_EQ(gf_simAppDataFolders(false).roaming, "/fake/Roaming");
  // Setting nothing brings the real search back, which the next check proves with the prefix made
  // above.
  gf_setTestSimAppDataFolders(std::nullopt);
  EXPECT_EQ(gf_simAppDataFolders(true).local,
            home_ / ".steam/steam/steamapps/compatdata/1250410/pfx/drive_c/users/steamuser/AppData/Local");
}

}  // namespace
}  // namespace tlx
