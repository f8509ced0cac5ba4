// A whole livery scan from its package folders to LiveriesScanned.xml: package indexes, its
// errors, a failed write, a stop, and the start-up's switch for a missing file.
#include "liveries/livery_scan_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "liveries/scan_results.h"
#include "liveries/scanned_liveries.h"
#include "tests/liveries/scan_fixture.h"
#include "tests/support/fake_opener.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

// Drives the scan's entry points over package folders on disk and judges them by the file they
// write, the log, the settings and the shared lists. The scan fills the same global lists that
// readScannedLiveriesXml() fills from the file, so a test first checks that a finished scan left
// them empty and only then reads the file back.
class LiveryScanEntryTest : public test::LiveryScanTest {
 protected:
  LiveryScanEntryTest() { SCAN_LIVERIES.current = true; }

  // Automatic mode over a generated install.
  LiveryInstall automaticInstall() {
    // 3 packages of 4 files with 2 sections each: 8 liveries per package and 24 in total, the
    // numbers the log lines are checked for.
    const LiveryInstall generated = install({.packages = 3, .filesPerPackage = 4, .sectionsPerFile = 2});
    // The setting takes the folder above Community, not Community itself.
    MSFS_INSTALL_PATH.set(generated.community.parent_path().string());
    return generated;
  }

  // A folder with one aircraft.cfg of one livery.
  fs::path oneLiveryFolder(const std::string& name, const std::string& airline, const std::string& type) {
    // The name serves as folder and as title, so different names keep the titles apart and only
    // airline and type can make two liveries compete.
    const fs::path folder = log_.folder().path() / "manual" / name;
    test::writeFile(folder / "aircraft.cfg", "[GENERAL]\nicao_type_designator = " + type +
                                                 "\n[fltsim.0]\ntitle = " + name +
                                                 "\nicao_airline = " + airline + "\n");
    return folder;
  }

  // "no error" contains none of the expected texts, so a call that does not throw fails the
  // caller's HasSubstr check.
  static std::string errorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  static void expectScanStateEmpty() {
    EXPECT_TRUE(scannedLiveries.empty());
    EXPECT_TRUE(scannedTitles.empty());
    EXPECT_TRUE(incompleteSectionLines.empty());
    EXPECT_TRUE(dontUseTitles.empty());
  }
};

TEST_F(LiveryScanEntryTest, AnAutomaticScanWritesEveryLiveryAndSwitchesItselfOff) {
  const LiveryInstall generated = automaticInstall();
  LIG_PRIORITIZE.current = false;  // the packages share airlines and types
  gf_scanForLiveries();
  EXPECT_FALSE(SCAN_LIVERIES.current);
  EXPECT_EQ(storedValue("SCAN_LIVERIES"), "false");
  EXPECT_EQ(window_.isChecked(SCAN_LIVERIES.controlId), false);
  // Must come before the read below, which fills scannedLiveries again.
  expectScanStateEmpty();
  readScannedLiveriesXml();
  EXPECT_EQ(scannedLiveries.size(), generated.liveries);
  EXPECT_TRUE(
      logged("++++++++++++++++++++++++ liveries scan automatic starts ++++++++++++++++++++++++++++++++"));
  EXPECT_TRUE(logged("8 liveries found in " + generated.packageFolders[0].string()));
  EXPECT_TRUE(logged("24 in total"));
  EXPECT_TRUE(logged("++++++++++++++++++++++++ liveries scan ends ++++++++++++++++++++++++++++++++"));
}

TEST_F(LiveryScanEntryTest, PackageIndexesSkipMissingFoldersAndStopAtTen) {
  // With the priority on, of two folders with the same airline and type only the one of
  // the smaller index keeps its livery: both stay when they share an index.
  const struct {
    const char* why;
    bool missingFirst;
    size_t existing;
    bool bothLastKept;
  } table[] = {{"a missing folder takes no index: the 9th and 10th differ", true, 10, false},
               {"the 10th and 11th share index 10", false, 11, true}};
  // The nine pairs differ from one another and from KLM B738, so the priority can drop a livery
  // only among the last two folders.
  const std::vector<std::pair<std::string, std::string>> combos{
      {"DLH", "A20N"}, {"DLH", "C172"}, {"DLH", "B744"}, {"DLH", "B748"}, {"BAW", "A20N"},
      {"BAW", "C172"}, {"BAW", "B744"}, {"BAW", "B748"}, {"KLM", "B77W"}};
  LIG_PRIORITIZE.current = true;
  for (const auto& row : table) {
    SCOPED_TRACE(row.why);
    PackageFolderList folders;
    if (row.missingFirst) folders.push_back(log_.folder().path() / "gone");
    // Leaves room for the last two folders: 10 existing ones take combos 0 to 7, 11 take all nine.
    for (size_t i = 0; i + 2 < row.existing; ++i)
      folders.push_back(
          oneLiveryFolder(fmt::format("{}-{}", row.why[0], i), combos[i].first, combos[i].second));
    // The first letter of the row's text ('a' or 't') keeps the folders and titles of the rows
    // apart; a new row needs another letter.
    folders.push_back(oneLiveryFolder(fmt::format("{}-last-but-one", row.why[0]), "KLM", "B738"));
    folders.push_back(oneLiveryFolder(fmt::format("{}-last", row.why[0]), "KLM", "B738"));
    ASSERT_TRUE(scanLiveryFolders(folders));
    readScannedLiveriesXml();
    // First row: the last two get indexes 9 and 10, one is dropped and 9 remain. Had the missing
    // folder taken an index, they would share 10 and all 10 would stay. Second row: 11.
    EXPECT_EQ(scannedLiveries.size(), row.existing - (row.bothLastKept ? 0 : 1));
    scannedLiveries.clear();
  }
}

TEST_F(LiveryScanEntryTest, ErrorsForNothingToScan) {
  const fs::path empty = log_.folder().path() / "empty";
  // A known package without any aircraft.cfg: the automatic mode finds the package but no livery,
  // which is error 143 and not 43.
  fs::create_directories(empty / "Community" / "aig-aitraffic-oci");
  fs::create_directories(log_.folder().path() / "none" / "Community");
  const test::FakeOpener opener;
  const struct {
    bool automatic;
    std::string lfolder;
    std::string error;
  } table[] = {
      {true, "", "43: Automatic scan has not found any AI packages"},
      {false, "",
       "48: Exit ORVA first!   Then set one or more lfolder parameters to your liveries, see Manual 5.2"},
      {false, empty.string(), "53: no liveries found"},
      {true, "", "143: Automatic scan has not found any liveries"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.error);
    LIG_AUTOMATIC.current = row.automatic;
    // Set in every row, so the folder of the third row does not linger in the fourth.
    lfolder0.set(row.lfolder);
    // The last row finds the empty AIG folder.
    MSFS_INSTALL_PATH.set(row.error.starts_with("143") ? empty.string()
                                                       : (log_.folder().path() / "none").string());
    EXPECT_THAT(errorOf(gf_scanForLiveries), HasSubstr(row.error));
    // An error leaves the switch on, unlike a finished or a stopped scan.
    EXPECT_TRUE(SCAN_LIVERIES.current);
    EXPECT_EQ(window_.isControlEnabled(AI_PACKAGE_SELECTOR.controlId), row.automatic);
    expectScanStateEmpty();
  }
}

TEST_F(LiveryScanEntryTest, AFailedWriteIsAFailureAndTheScanStaysOn) {
  automaticInstall();
  // A folder in the file's place cannot be removed nor replaced.
  test::writeFile(liveriesScannedPath / "in-the-way", "");
  EXPECT_THAT(errorOf(gf_scanForLiveries), HasSubstr("LiveriesScanned.xml could not be written"));
  EXPECT_TRUE(SCAN_LIVERIES.current);
  // Asks for a regular file, because the folder still exists under that path.
  EXPECT_FALSE(fs::is_regular_file(liveriesScannedPath));
  expectScanStateEmpty();
}

TEST_F(LiveryScanEntryTest, AStoppedScanWritesNothingAndTheNextStartScansAgain) {
  automaticInstall();
  // With an old file in place, its absence afterwards shows that the stopped scan removed it, not
  // just that it wrote none.
  test::writeFile(liveriesScannedPath, "<root/>");
  // Requested before the scan starts, so the outcome does not depend on timing.
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  gf_scanForLiveries();
  EXPECT_FALSE(fs::exists(liveriesScannedPath));
  EXPECT_FALSE(fs::exists(outputErrorsFolder / "IncompleFltsimSections.txt"));
  EXPECT_FALSE(SCAN_LIVERIES.current) << "as a finished scan";
  EXPECT_EQ(storedValue("SCAN_LIVERIES"), "false");
  expectScanStateEmpty();

  // The next start-up, with no update check to notice the missing file.
  gf_resetStopRequest();
  // More than a query: with the file missing it turns the switch and its stored value back on. The
  // stop request has to be reset first, or the scan below would stop again.
  EXPECT_TRUE(gf_liveryScanNeeded());
  EXPECT_TRUE(SCAN_LIVERIES.current);
  EXPECT_EQ(storedValue("SCAN_LIVERIES"), "true");
  gf_scanForLiveries();
  EXPECT_TRUE(fs::is_regular_file(liveriesScannedPath));
  EXPECT_FALSE(gf_liveryScanNeeded()) << "with the file there, the scan stays off";
}

}  // namespace
}  // namespace tlx
