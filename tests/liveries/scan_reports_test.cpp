// The livery scan's report files: their order, de-duplication, summaries and the removal of
// the previous scan's outputs.
#include "liveries/scan_reports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/program_paths.h"
#include "liveries/scan_results.h"
#include "tests/liveries/scan_fixture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

using ScanReportsTest = test::LiveryScanTest;

// Each list is filled out of order, so the expected texts show which reports get sorted: the code
// fixes and the registration conversions keep the order in which they were added, the others come
// out ascending.
TEST_F(ScanReportsTest, WritesSortedReportsWithTheirSummaries) {
  invalidAirlineCodeLines = {"XYZ b", "ABC a"};
  // A single entry, because the summary then has to read "1 invalid model code" in the singular.
  invalidModelCodeLines = {"M1"};
  codeFixLines = {"fix 2", "fix 1"};
  // The repeated entry tells the file from its summary: duplicates are written once, giving two
  // lines, while the log counts the list as collected and reports 3.
  incompleteSectionLines = {"same", "other", "same"};
  invalidAircraftCfgLines = {"z.cfg", "a.cfg"};
  noFltsimSectionFiles = {"n2", "n1"};
  registrationConversionLines = {"conv 2", "conv 1"};
  writeLiveryScanReports();

  EXPECT_EQ(test::readFile(invalidAirlineCodesPath), "ABC a\nXYZ b\n");
  EXPECT_EQ(test::readFile(invalidAircraftCodesPath), "M1\n");
  EXPECT_EQ(test::readFile(fixesPath), "fix 2\nfix 1\n") << "in the order added";
  EXPECT_EQ(test::readFile(incompleteFltsimSectionsPath), "other\nsame\n");
  EXPECT_EQ(test::readFile(invalidAircraftCfgFilesPath), "a.cfg\nz.cfg\n");
  EXPECT_EQ(test::readFile(aircraftCfgWithNoFltsimSectionPath), "n1\nn2\n");
  EXPECT_EQ(test::readFile(airlineModelConversionsPath), "conv 2\nconv 1\n");
  // The superset match ignores order and allows further log lines, so this checks the wording and
  // counts of the summaries but not their sequence.
  EXPECT_THAT(
      logLines(),
      IsSupersetOf(
          {"", "Errors:", "2 invalid airline codes, see output/errors/InvalidAirlineCodes.txt",
           "1 invalid model code, see output/errors/InvalidAircraftCodes.txt",
           "2 code fixes, see output/errors/Fixes.txt",
           "2 invalid aircraft.cfg files, see output/errors/InvalidAircraftCfgFiles.txt",
           "3 incomplete [fltsim.x] sections, see output/errors/IncompleFltsimSections.txt",
           "Information:", "2 empty aircraft.cfg files, see output/info/AircraftCfgWithNoFltsimSection.txt",
           "2 liveries updated with real live data from dbase, see "
           "output/info/AirlineModelConversions.txt"}));
}

TEST_F(ScanReportsTest, NoFindingsWriteNoErrorFolder) {
  // The fixture has already created this folder, so it must go first; otherwise its presence
  // afterwards would say nothing about the writer.
  fs::remove_all(outputErrorsFolder);
  writeLiveryScanReports();
  EXPECT_FALSE(fs::exists(outputErrorsFolder));
  const auto lines = logLines();
  // Guards the iterator arithmetic below, which would step before the beginning of a shorter log.
  ASSERT_GE(lines.size(), 4U);
  EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
              ElementsAre("", "No errors", "", "Information:"));
}

TEST_F(ScanReportsTest, RemovesThePreviousOutputsButAUsersFileKeepsTheFolder) {
  // Two of these files lie in the errors folder and nothing else does, so that folder should
  // vanish with them. The conversions file lies in the info folder and has to survive.
  for (const fs::path& path :
       {liveriesScannedPath, invalidAirlineCodesPath, fixesPath, airlineModelConversionsPath})
    test::writeFile(path, "old");
  removeLiveryScanFiles();
  EXPECT_FALSE(fs::exists(liveriesScannedPath));
  EXPECT_FALSE(fs::exists(outputErrorsFolder));
  EXPECT_TRUE(fs::exists(airlineModelConversionsPath)) << "not the scan's to remove";

  test::writeFile(fixesPath, "old");
  // The errors folder was removed above, so these writes also rely on writeFile making it again.
  // The foreign file keeps it from being empty, and removal must then delete only the scan's own
  // report.
  test::writeFile(outputErrorsFolder / "mine.txt", "the user's");
  removeLiveryScanFiles();
  EXPECT_FALSE(fs::exists(fixesPath));
  EXPECT_TRUE(fs::exists(outputErrorsFolder / "mine.txt"));
  const auto lines = logLines();
  // Only the start of the message is compared, which leaves the detail after the colon free to
  // vary.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("problems with removing previous files: ");
  }));
}

}  // namespace
}  // namespace tlx
