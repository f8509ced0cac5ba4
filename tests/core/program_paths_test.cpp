// Program folder and file names, the settings folder and the folder openers.
#include "core/program_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gui/recording_window.h"
#include "platform/system/folders.h"
#include "tests/support/fake_opener.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ProgramPaths, NamesAreSpelledAsOnUsersDisks) {
  // The pairs hold references to the path constants, so the constants themselves are compared, not
  // copies of them.
  const std::pair<const std::filesystem::path&, std::string_view> table[] = {
      {dbaseEncPath, "input/dbase.enc"},
      {dbaseXmlPath, "input/dbase.xml"},
      {airportsEncPath, "input/airports.enc"},
      {airportsXmlPath, "input/airports.xml"},
      {aigRegcodesEncPath, "input/AIG-regcodes.enc"},
      {aigRegcodesXmlPath, "input/AIG-regcodes.xml"},
      {airportsMsfsXmlPath, "input/airports_msfs.xml"},
      {airportsMsfsNamesXmlPath, "input/airports_msfs_names.xml"},
      {myRegcodesFolder, "input/my_regcodes"},
      {liveriesScannedPath, "output/LiveriesScanned.xml"},
      {airportsScanLogPath, "output/info/AirportsScanLog.txt"},
      {aircraftCfgWithNoFltsimSectionPath, "output/info/AircraftCfgWithNoFltsimSection.txt"},
      {airlineModelConversionsPath, "output/info/AirlineModelConversions.txt"},
      {inlineRegcodesPath, "output/errors/InlineRegcodes.txt"},
      {invalidAirlineCodesPath, "output/errors/InvalidAirlineCodes.txt"},
      {invalidAircraftCodesPath, "output/errors/InvalidAircraftCodes.txt"},
      {fixesPath, "output/errors/Fixes.txt"},
      {invalidAircraftCfgFilesPath, "output/errors/InvalidAircraftCfgFiles.txt"},
      {incompleteFltsimSectionsPath, "output/errors/IncompleFltsimSections.txt"},
      {mySimaddonFolder, "airports/my_simaddon"},
      {myThirdpartyFolder, "airports/my_thirdparty"},
      {learnedStockFolder, "airports/learned/stock"},
      {learnedSimaddonFolder, "airports/learned/simaddon"},
      {learnedThirdpartyFolder, "airports/learned/thirdparty"},
      {myParkAirportsPath, "airports/my_park_airports.txt"},
      {docsFolder, "docs"},
      {tbloFolder, "tblo"},
      {tbloZipPath, "tblo.zip"},
      {communityName, "Community"},
      {officialName, "Official"},
      {official2024Name, "Official2024"},
      {fsBaseName, "fs-base"},
      {parametersFileName, "parameters.xml"},
  };
  // generic_string uses forward slashes on every platform, so one table serves them all. The
  // comparison is exact: a changed letter or a corrected spelling, as in
  // IncompleFltsimSections.txt, makes the test fail, because files with these names already exist
  // on disk.
  for (const auto& [path, text] : table) EXPECT_EQ(path.generic_string(), text);
}

// The path and its text form are both derived from the settings folder, so they have to agree with
// it.
TEST(ProgramPaths, SettingsFolderIsOrvaInTheRoamingFolder) {
  EXPECT_EQ(gf_settingsFolder(), gf_roamingAppDataFolder() / "ORVA");
  EXPECT_EQ(gf_parametersPath(), gf_settingsFolder() / "parameters.xml");
  EXPECT_EQ(gf_parametersPathText(), gf_parametersPath().string());

  // A test folder replaces the whole settings folder and is used as given, with no ORVA added
  // below it. Passing nullopt brings the normal folder back, which later tests in the same process
  // depend on.
  gf_setTestSettingsFolder("/elsewhere");
  EXPECT_EQ(gf_parametersPath(), "/elsewhere/parameters.xml");
  gf_setTestSettingsFolder(std::nullopt);
  EXPECT_EQ(gf_settingsFolder(), gf_roamingAppDataFolder() / "ORVA");
}

// Installs a recording window and works in a temporary folder that serves as the current one, so
// relative paths such as docs resolve inside it.
class OpenFolderTest : public ::testing::Test {
 protected:
  OpenFolderTest() : current_(true) { gf_installMainWindow(&window_); }
  // The body runs before the members are destroyed, so the global window pointer is cleared while
  // window_ still exists. The settings folder is put back as well, since it outlives the test.
  ~OpenFolderTest() override {
    gf_installMainWindow(nullptr);
    gf_setTestSettingsFolder(std::nullopt);
  }
  test::FakeOpener opener_;
  test::TempFolder current_;
  RecordingWindow window_;
};

TEST_F(OpenFolderTest, BareNamesAndMissingFilesOpenNothing) {
  test::writeFile(current_ / "here.txt", "x");
  // The file exists, but a bare name has no folder part to open, so the call is refused before
  // anything reaches the opener.
  EXPECT_FALSE(gf_openWithShell("here.txt"));
  // Here the folder exists and only the file is missing, which is also refused.
  EXPECT_FALSE(gf_openWithShell(current_ / "missing.txt"));
  EXPECT_FALSE(gf_openWithShell("missing.txt"));
  EXPECT_THAT(opener_.lines(), IsEmpty());
}

TEST_F(OpenFolderTest, ExistingFileOpensItsFolder) {
  test::writeFile(current_ / "docs" / "Manual.pdf", "%PDF");
  EXPECT_TRUE(gf_openWithShell(docsFolder / "Manual.pdf"));
  gf_openManualFolder();
  // The opener receives the folder and not the file, as an absolute path, although docsFolder is
  // relative. Both calls lead to the same folder, so the same pair of lines appears twice.
  const std::string docs = (std::filesystem::current_path() / "docs").string();
  EXPECT_THAT(opener_.lines(), ElementsAre("1", docs, "1", docs));
  EXPECT_THAT(window_.calls(), IsEmpty());
}

TEST_F(OpenFolderTest, FailuresShowAWarning) {
  // Points the settings into the temporary folder, where ORVA does not exist yet, so the first
  // call fails without touching the real settings.
  gf_setTestSettingsFolder(current_ / "ORVA");
  gf_openParametersFolder();
  gf_openManualFolder();
  EXPECT_THAT(window_.calls(), ElementsAre("warning 'ORVA' 'Could not open folder with parameters.xml'",
                                           "warning 'ORVA' 'Could not open local folder with Manual'"));

  test::writeFile(current_ / "ORVA" / "parameters.xml", "<root/>");
  // Drops the two warnings from above, so the empty list below speaks for the next call only.
  window_.clearCalls();
  gf_openParametersFolder();
  EXPECT_THAT(window_.calls(), IsEmpty());
  // Just one opening is recorded: the two failed calls never reached the opener.
  EXPECT_THAT(opener_.lines(), ElementsAre("1", (current_ / "ORVA").string()));
}

}  // namespace
}  // namespace tlx
