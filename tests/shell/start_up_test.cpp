// The checks of a run's start-up: the program folder, the install path's ending, the
// program folders, the update check of the first run only and the hold before the traffic
// service.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/user_error.h"
#include "shell/entry.h"
#include "shell/start_up.h"
#include "tests/shell/run_fixture.h"
#include "tests/support/local_site.h"

namespace tlx::test {
namespace {

using std::chrono::milliseconds;

// Calls the start-up steps one at a time, outside a real run, and checks what each leaves behind:
// files in the temporary folders, stored settings, log lines, requests at a local site or a stop
// request. The steps that wait use the fixture's test clock, so slept() tells how long they would
// have held without the test taking that time.
class StartUpTest : public RunTest {};

TEST_F(StartUpTest, AFolderWithoutDocsIsRefusedWithError41) {
  try {
    gf_checkDocsFolder();
    FAIL() << "no error";
  } catch (const UserErrorException& e) {
    EXPECT_STREQ(e.what(), "41: ORVA must be run from the ORVA folder!");
  }
  std::filesystem::create_directory("docs");
  EXPECT_NO_THROW(gf_checkDocsFolder());
}

// The ending goes only with its separator, in this exact case and with something before it.
// "\Community" stays, since stripping it would leave an empty path.
TEST_F(StartUpTest, OnlyAnExactCommunityEndingIsStripped) {
  struct Case {
    const char* stored;
    const char* result;
    bool saved;
  };
  const Case cases[] = {
      {"D:\\MSFS\\Community", "D:\\MSFS", true},
      {"/games/msfs/Community", "/games/msfs", true},
      {"D:\\MSFS\\community", "D:\\MSFS\\community", false},
      {"\\Community", "\\Community", false},
      {"D:\\MSFSCommunity", "D:\\MSFSCommunity", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A row saved by an earlier case would otherwise count for this one. Setting the value does
    // not write the file, as the unsaved cases show.
    std::filesystem::remove(parametersFile());
    MSFS_INSTALL_PATH.set(c.stored);
    gf_stripCommunitySuffix(&MSFS_INSTALL_PATH);
    EXPECT_EQ(MSFS_INSTALL_PATH.value(), c.result);
    EXPECT_EQ(storedValue("MSFS_INSTALL_PATH").has_value(), c.saved);
  }
}

TEST_F(StartUpTest, TheProgramFoldersAreMadeAndTheStaleBackupsRemoved) {
  std::filesystem::create_directories("input");
  writeFile("input/AIG-regcodes0.xml", "x");
  writeFile("input/AIG-regcodes00.xml", "x");
  gf_createProgramFolders();
  for (const std::string& folder : gf_programFolders())
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_FALSE(std::filesystem::exists("input/AIG-regcodes0.xml"));
  EXPECT_FALSE(std::filesystem::exists("input/AIG-regcodes00.xml"));
  // A second call finds the folders there and the backups gone, and must accept both.
  EXPECT_NO_THROW(gf_createProgramFolders());
}

TEST_F(StartUpTest, OnlyTheFirstRunChecksForUpdates) {
  LocalSite site;
  site.put("versions.json", "{}");
  DOWNLOAD_SITE_URL.set(site.site().siteUrl);
  CA_BUNDLE.set(site.site().caBundle.string());
  // With the restart flag set the check still returns true, but the site receives no request at
  // all.
  runState.restartFlag = true;
  EXPECT_TRUE(gf_firstRunUpdateCheck());
  EXPECT_TRUE(site.server().received().empty());
  runState.restartFlag = false;
  EXPECT_TRUE(gf_firstRunUpdateCheck());
  EXPECT_EQ(site.server().received("/downloads/versions.json").size(), 1u);
}

TEST_F(StartUpTest, TheServiceHoldIsAtMostTwoSeconds) {
  // This is above 2,147,483,647, the largest signed 32-bit number, so the times must be handled in
  // 64 bits.
  constexpr int64_t now = 4'200'000'000;  // after 2038
  struct Case {
    const char* name;
    int64_t last;
    int64_t hold;
  };
  const Case cases[] = {
      {"never visited", 0, 0},
      {"one second ago", now - 1, 1},
      {"just now", now, 2},
      {"long ago", now - 100, 0},
      {"in the future", now + 1'000'000'000, 2},
      {"far in the future", std::numeric_limits<int32_t>::max() * 4LL, 2},
  };
  // The results fit 2 minus the seconds since the last visit, kept within 0 and 2: one second ago
  // gives 1, 100 seconds ago gives 0, and a last visit in the future gives 2 however far off it
  // is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gf_serviceHoldSeconds(now, c.last), c.hold);
  }
}

TEST_F(StartUpTest, TheHoldIsShownAndEndsEarlyOnAStop) {
  gf_holdBeforeService(1);
  EXPECT_TRUE(logged("Holding for 1 seconds... (RT API cannot be revisited within 2 seconds)"));
  EXPECT_EQ(slept(), milliseconds(1000));

  // slept() already stands at 1000, so the stop comes 300 ms into the second hold, which would
  // otherwise end at 3000. The comparison works only if one of the sleeps ends exactly at 1300.
  onSleep = [](milliseconds slept) {
    if (slept == milliseconds(1300)) gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  };
  gf_holdBeforeService(2);
  EXPECT_EQ(slept(), milliseconds(1300));
}

TEST_F(StartUpTest, ProductionModeEndsTheRunAfterItsStartUp) {
  gf_stopInProductionMode();
  EXPECT_FALSE(gf_stopRequested());
  productionMode = true;
  // Starting from 5 shows that the stop writes the exit code 0 itself.
  runState.exitCode = 5;
  gf_stopInProductionMode();
  EXPECT_TRUE(gf_stopRequested());
  EXPECT_EQ(gf_exitReason(), ExitReason::USER_CLOSED_SIM);
  EXPECT_EQ(runState.exitCode, 0);
}

}  // namespace
}  // namespace tlx::test
