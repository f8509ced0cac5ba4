// Detection of the simulator's packages folder over fake installation trees, and the
// install-path joins of the scans.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/sim_choice.h"
#include "platform/system/sim_folders.h"
#include "refdata/sim_install.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The tests build a fake Local and Roaming tree in a temporary folder, point the detection at it
// and compare both the returned packages path and the exact log lines. The log matters as much as
// the path, because it shows which places were looked at and in which order: the Steam packages
// folder first, then the four places of UserCfg.opt. The global msfs2020Selected decides which
// folder names and which official folder count, so a test for the 2024 simulator switches it
// before it calls the detection. The last test needs no tree and checks only how an install path
// and a subfolder are joined.
const fs::path store2020Cfg = "Packages/Microsoft.FlightSimulator_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
const fs::path store2024Cfg = "Packages/Microsoft.Limitless_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
const fs::path steam2Cfg = "Packages/Microsoft.FlightDashboard_8wekyb3d8bbwe/LocalCache/UserCfg.opt";
const fs::path boxedCfg = "MSFSPackages/UserCfg.opt";

// A fake Local and Roaming tree of the simulator, and the chosen simulator, for one test.
class SimInstallTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so local() and roaming() can already use tree_.
  // Neither folder is created here: a test creates just the places that it wants found.
  SimInstallTest() { gf_setTestSimAppDataFolders(SimAppDataFolders{local(), roaming()}); }
  // Both settings are global to the process, so without this reset the next test would start with
  // this one's folders and simulator.
  ~SimInstallTest() override {
    gf_setTestSimAppDataFolders(std::nullopt);
    msfs2020Selected = true;
  }

  fs::path local() const { return tree_ / "Local"; }
  fs::path roaming() const { return tree_ / "Roaming"; }
  // A packages folder with the subfolders named.
  fs::path packages(const fs::path& folder, std::initializer_list<const char*> subfolders) const {
    // Folders that exist already are no error here, and the folder is returned so that a test can
    // create it and name it in one expression.
    fs::create_directories(folder);
    for (const char* sub : subfolders) fs::create_directories(folder / sub);
    return folder;
  }
  void userCfg(const fs::path& file, const std::string& text) const { test::writeFile(file, text); }
  // The line has no line end, so a test can put its own text, "\r\n" or "\n" behind it.
  static std::string keyLine(const fs::path& folder) {
    return "InstalledPackagesPath \"" + folder.string() + "\"";
  }

  test::LogCapture log_;
  test::TempFolder tree_;
};

TEST_F(SimInstallTest, SteamPackagesFolderWinsWithoutReadingUserCfg) {
  // With 2024 chosen, the Steam folder carries the year in its name and needs Official2024 beside
  // Community.
  msfs2020Selected = false;
  const fs::path steam =
      packages(roaming() / "Microsoft Flight Simulator 2024/Packages", {"Community", "Official2024"});
  // A valid Store answer too, which must not be looked at.
  userCfg(local() / store2024Cfg, keyLine(packages(tree_ / "D/MSFS", {"Community", "Official2024"})));
  EXPECT_EQ(gf_detectPackagesPath(), steam);
  // One line in all proves that UserCfg.opt was left alone, since looking for it would add a line
  // for a place missed or for the folder read.
  EXPECT_THAT(log_.lines(), ElementsAre("Steam packages:" + steam.string()));
}

TEST_F(SimInstallTest, StoreUserCfgGivesTheQuotedFolder) {
  // The space in "My Games" shows that the value runs from quote to quote and does not end at the
  // first blank.
  const fs::path folder = packages(tree_ / "D/My Games/MSFS", {"Community", "Official"});
  // The key line stands between other lines and ends in "\r\n", so the search has to find the key
  // inside the text and keep the carriage return out of the path.
  userCfg(local() / store2020Cfg, "Version 1\n[Graphics]\n" + keyLine(folder) + "\r\nLast line\n");
  EXPECT_EQ(gf_detectPackagesPath(), folder);
  EXPECT_THAT(log_.lines(), ElementsAre("UserCfg.opt: InstalledPackagesPath=" + folder.string()));
}

TEST_F(SimInstallTest, SteamFolderWithoutItsOfficialFolderFallsThroughToUserCfg) {
  // The 2020 simulator needs Official, so Community together with Official2024 is not enough.
  packages(roaming() / "Microsoft Flight Simulator/Packages", {"Community", "Official2024"});
  const fs::path folder = packages(tree_ / "E/MSFS", {"Community", "Official"});
  userCfg(roaming() / "Microsoft Flight Simulator/UserCfg.opt", keyLine(folder));
  EXPECT_EQ(gf_detectPackagesPath(), folder);
  const fs::path steamPackages = roaming() / "Microsoft Flight Simulator/Packages";
  // The Steam folder is logged although it is then turned down. The Store place is missed next,
  // and the second place of UserCfg.opt gives the answer.
  EXPECT_THAT(log_.lines(), ElementsAre("Steam packages:" + steamPackages.string(),
                                        "MSFS detection, no Store:" + (local() / store2020Cfg).string(),
                                        "UserCfg.opt: InstalledPackagesPath=" + folder.string()));
}

TEST_F(SimInstallTest, EachPlaceOfUserCfgIsFoundInItsTurn) {
  const fs::path folder = packages(tree_ / "F/MSFS", {"Community", "Official"});
  struct Case {
    fs::path file;
    // How many places are tried in vain before this one. Each of them logs a line and the answer
    // logs one more, so the boxed file, fourth in turn, gives 3 + 1 = 4 lines.
    size_t placesMissed;
  };
  for (const Case& c :
       {Case{local() / store2020Cfg, 0}, Case{roaming() / "Microsoft Flight Simulator/UserCfg.opt", 1},
        Case{local() / steam2Cfg, 2}, Case{local() / boxedCfg, 3}}) {
    SCOPED_TRACE(c.file);
    userCfg(c.file, keyLine(folder));
    // The log keeps growing over the cases, so only the difference belongs to this one.
    const size_t before = log_.lines().size();
    EXPECT_EQ(gf_detectPackagesPath(), folder);
    EXPECT_EQ(log_.lines().size() - before, c.placesMissed + 1);
    // A file left here would be found first in the next case and hide the place under test.
    fs::remove(c.file);
  }
}

TEST_F(SimInstallTest, NoUserCfgAnywhereLogsEveryPlace) {
  // The choice of 2024 changes the Store and Steam1 places, while Steam2 and Boxed are the same
  // files for both simulators.
  msfs2020Selected = false;
  EXPECT_EQ(gf_detectPackagesPath(), fs::path{});
  EXPECT_THAT(
      log_.lines(),
      ElementsAre(
          "MSFS detection, no Store:" + (local() / store2024Cfg).string(),
          "MSFS detection, no Steam1:" + (roaming() / "Microsoft Flight Simulator 2024/UserCfg.opt").string(),
          "MSFS detection, no Steam2:" + (local() / steam2Cfg).string(),
          "MSFS detection, no Boxed:" + (local() / boxedCfg).string(), "No UserCfg.opt found?"));
}

TEST_F(SimInstallTest, UnusableKeyLinesGiveNothing) {
  // This folder would be accepted, so the cases that name it fail because of their text and not
  // because of the folder.
  const fs::path valid = packages(tree_ / "G/MSFS", {"Community", "Official"});
  const fs::path noCommunity = packages(tree_ / "H/MSFS", {"Official"});
  struct Case {
    const char* why;
    std::string text;
  };
  // With an empty first pair of quotes, the good path later on the same line is not used. Likewise
  // a first key line with a missing folder ends the search, although the second line names a good
  // one.
  const Case cases[] = {
      {"no double quotes", "InstalledPackagesPath " + valid.string()},
      {"no closing quote", "InstalledPackagesPath \"" + valid.string()},
      {"nothing between the quotes", "InstalledPackagesPath \"\" " + keyLine(valid)},
      {"only the first key line counts", keyLine(tree_ / "missing") + "\n" + keyLine(valid)},
      {"no key line", "Version 1\n\"" + valid.string() + "\""},
      {"a folder without Community", keyLine(noCommunity)},
      {"a relative path, found in the working folder", "InstalledPackagesPath \"relative\""},
  };
  // The relative folder really exists with both subfolders, so a detection that accepted relative
  // paths would return it and fail the case.
  packages("relative", {"Community", "Official"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    userCfg(local() / store2020Cfg, c.text);
    EXPECT_EQ(gf_detectPackagesPath(), fs::path{});
    const bool existing = c.text == keyLine(noCommunity);
    EXPECT_EQ(log_.lines().back(),
              "UserCfg.opt: InstalledPackagesPath=" + (existing ? noCommunity.string() : std::string("???")));
  }
}

TEST_F(SimInstallTest, UnknownSimulatorFoldersNeverSearchTheWorkingFolder) {
  // The working folder (the log's) holds what relative places would find.
  packages("Microsoft Flight Simulator/Packages", {"Community", "Official"});
  test::writeFile("MSFSPackages/UserCfg.opt", keyLine(fs::current_path()));
  // Both folders are now empty paths, and an empty path joined with a relative one stays relative,
  // which the system would look up in the working folder.
  gf_setTestSimAppDataFolders(SimAppDataFolders{});
  EXPECT_EQ(gf_detectPackagesPath(), fs::path{});
  // The path alone could also be empty after a place was read and turned down. The log tells that
  // the planted UserCfg.opt was not taken up and the planted Steam folder not tried.
  EXPECT_THAT(log_.lines(), Contains("No UserCfg.opt found?"));
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("Steam packages"))));
}

TEST_F(SimInstallTest, AFolderThatCannotBeTestedRaisesItsError) {
  // A link to itself: testing anything below it fails with another error than "missing".
  fs::create_directories(roaming());
  // The target is relative, so it is resolved from the link's own folder and leads back to the
  // link. The lookup runs in a circle until the system gives up with an error, which must reach
  // the caller and not count as a folder that is absent.
  fs::create_directory_symlink("Microsoft Flight Simulator", roaming() / "Microsoft Flight Simulator");
  EXPECT_THROW(gf_detectPackagesPath(), fs::filesystem_error);
}

TEST(SimDataPath, JoinsTheChosenSimulatorsInstallPath) {
  const SimInstallPaths paths{"/games/msfs2020", "D:\\Packages"};
  msfs2020Selected = false;
  // The expected value is joined by fs::path as well, because the separator it inserts depends on
  // the platform.
  EXPECT_EQ(gf_simDataPath(paths, "Community"), fs::path("D:\\Packages") / "Community");
  msfs2020Selected = true;
  EXPECT_EQ(gf_simDataPath(paths, "Community"), "/games/msfs2020/Community");
  // The chosen simulator's path is empty while the other one is filled: the result is empty, not
  // the other simulator's folder.
  EXPECT_EQ(gf_simDataPath({"", "/games/msfs2024"}, "Community"), fs::path{})
      << "never the relative Community";
}

}  // namespace
}  // namespace tlx
