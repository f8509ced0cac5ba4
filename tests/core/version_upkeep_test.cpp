// The version upkeep: a fresh file, the running version recorded, an update that removes
// obsolete rows and old files of the installation folder only, a file too old to convert.
#include "core/version_upkeep.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/parameter_store.h"
#include "core/settings_table.h"
#include "platform/system/install_checks.h"
#include "tests/core/settings_fixture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs gf_checkParameters over parameter files with different stored versions and checks what it
// leaves in the file, in memory, in the log and on disk. A test puts a file in place, makes the
// call and reads the results back. The stored version decides the path: equal changes nothing,
// newer or missing only records the running 11.10.3, 11.0.2 removes obsolete rows and old files,
// and 11.0.1 brings back the defaults. Files are deleted only when the current folder is also the
// installation folder, which the fixture arranges.
constexpr std::string_view tooOldLine =
    "\nYour previous version was too old to convert the old text box parameters to the newdropbox values.";
constexpr std::string_view restartLine = "ORVA re-starts with default parameter values ...\n";

// Declares the current folder to be the installation folder for the length of a test, so that the
// deletions are allowed there. The base class is built first, so here() sees the folder it leaves
// current.
class VersionUpkeepTest : public test::SettingsTest {
 protected:
  VersionUpkeepTest() { gf_setTestInstallationFolder(here()); }
  // The override is global; left in place it would also decide the tests that ask for the real
  // executable's folder.
  ~VersionUpkeepTest() override { gf_setTestInstallationFolder(std::nullopt); }

  static fs::path here() { return fs::current_path(); }

  // The files that earlier versions left in the installation folder, and some that must stay.
  void makeOldFiles() const {
    // Names to be deleted are mixed with near misses, such as a capital extension or a fifth
    // letter. EHAM.xml and EHAM.XML are separate files only on a case-sensitive file system.
    for (const char* name : {"EHAM.xml", "EHAM.XML", "EHAMX.xml", "Callsign2ObjectId.txt", "versions.json",
                             "input/airports_msfs.xml", "input/airports_msfs_names.xml", "input/dbase.enc",
                             "TO_BE_LEARNED_OFFLINE/a/EGLL.xml", "new_version/setup.zip"})
      test::writeFile(here() / name, "x");
    // A folder whose name fits the pattern of the old files; it must survive because it is not a
    // file.
    fs::create_directory(here() / "LFPG.xml");
  }
  // symlink_status does not follow links, so a link counts as present even if its target is gone.
  bool exists(const fs::path& relative) const { return fs::exists(fs::symlink_status(here() / relative)); }
  // Cuts off the log up to the row of 80 stars. A run without upkeep still leaves one empty line
  // there, so the expected lists begin with "".
  std::vector<std::string> afterLoad() const { return linesAfter(std::string(80, '*')); }
};

TEST_F(VersionUpkeepTest, NewFileStartsWithBothScansOn) {
  // Both are switched off first, so finding them on proves that the call set them.
  SCAN_LIVERIES.current = false;
  SCAN_AIRPORTS.current = false;
  gf_checkParameters();
  EXPECT_TRUE(SCAN_LIVERIES.current);
  EXPECT_TRUE(SCAN_AIRPORTS.current);
  EXPECT_EQ(storedValue("SCAN_LIVERIES"), "true");
  EXPECT_EQ(window_.isChecked(SCAN_AIRPORTS.controlId), true);
  EXPECT_EQ(PROGRAM_VERSION.value(), "");  // the upkeep does not run in this run
  // The file already holds the running version while the value in memory is still empty; the
  // second call below loads it.
  EXPECT_EQ(storedValue("PROGRAM_VERSION"), "11.10.3");

  // The next run finds the version that wrote the file and keeps it.
  gf_checkParameters();
  EXPECT_EQ(PROGRAM_VERSION.value(), "11.10.3");
  EXPECT_THAT(logLines(), Not(Contains(HasSubstr("version update"))));
}

TEST_F(VersionUpkeepTest, MissingVersionTakesTheRunningOne) {
  useFixture("no_version.xml");
  gf_checkParameters();
  EXPECT_EQ(PROGRAM_VERSION.value(), "11.10.3");
  EXPECT_EQ(storedValue("PROGRAM_VERSION"), "11.10.3");
  // The exact list shows that no update line follows: a missing version is not treated as an old
  // one.
  EXPECT_THAT(afterLoad(), ElementsAre("", "PROGRAM_VERSION=\"11.10.3\""));
}

TEST_F(VersionUpkeepTest, SameVersionChangesNothing) {
  useFixture("version_11.10.3.xml");
  makeOldFiles();
  gf_checkParameters();
  EXPECT_THAT(afterLoad(), ElementsAre(""));
  EXPECT_EQ(rowCount("LOG"), 1);
  EXPECT_TRUE(exists("EHAM.xml"));
}

// Read by backtracking, a stored version this long overflows the stack at start-up.
TEST_F(VersionUpkeepTest, StoredVersionOfFiftyThousandDigitsIsAnUpdateFromWhatCouldBeRead) {
  // 11 and 10 can be read, but the third group is too long for a number and stays 0. The result
  // 11.10.0 is older than 11.10.3, so the update path runs instead of the start failing.
  writeParameters(
      R"(<?xml version="1.0"?><root><parameters><parameter name="PROGRAM_VERSION" value="11.10.)" +
      std::string(50000, '3') + R"("/></parameters></root>)");
  gf_checkParameters();
  EXPECT_THAT(logLines(), Contains("VersionData exception: parse error in version string"));
  EXPECT_THAT(logLines(), Contains("This is a version update from 11.10.0 -> 11.10.3"));
  EXPECT_EQ(storedValue("PROGRAM_VERSION"), "11.10.3");
}

TEST_F(VersionUpkeepTest, DowngradeOnlyRecordsTheRunningVersion) {
  useFixture("version_11.10.5.xml");
  gf_checkParameters();
  EXPECT_EQ(storedValue("PROGRAM_VERSION"), "11.10.3");
  EXPECT_THAT(afterLoad(), ElementsAre("", "PROGRAM_VERSION=\"11.10.3\""));
  // The obsolete row stays, because rows are removed only on the way up to a newer version.
  EXPECT_EQ(rowCount("CALLSIGN_OBJECTIDS"), 1);
}

TEST_F(VersionUpkeepTest, TooOldVersionIsReplacedByDefaults) {
  useFixture("version_11.0.1.xml");
  gf_checkParameters();
  const auto lines = afterLoad();
  // Guards the indexing below, which would otherwise read past the end of a short log.
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines[1], "PROGRAM_VERSION=\"11.10.3\"");
  EXPECT_EQ(lines[2], "This is a version update from 11.0.1 -> 11.10.3");
  // The two texts contain line breaks of their own, so they are searched in the whole log text and
  // not in the list of lines.
  EXPECT_THAT(log_.text(), HasSubstr(std::string(tooOldLine) + "\n" + std::string(restartLine) + "\n"));
  EXPECT_EQ(fileText(), fixtureText("defaults.xml"));
  EXPECT_FALSE(SCAN_LIVERIES.current);  // the loaded values hold for this run
  EXPECT_FALSE(SCAN_AIRPORTS.current);
  EXPECT_EQ(RANGE.current, 25);
}

TEST_F(VersionUpkeepTest, UpdateRemovesObsoleteRowsAndOldFiles) {
  useFixture("version_11.0.2.xml");
  makeOldFiles();
  gf_checkParameters();
  // The order is fixed too: the new version is recorded before the update is announced, then the
  // rows go, and the folder that is cleaned comes last.
  EXPECT_THAT(
      afterLoad(),
      ElementsAre("", "PROGRAM_VERSION=\"11.10.3\"", "This is a version update from 11.0.2 -> 11.10.3",
                  "Parameter 'CALLSIGN_OBJECTIDS' removed", "Parameter 'LOG' removed",
                  "Parameter 'MAX_LIVE' removed", "Parameter 'AI_PACKAGE_ORDER' removed", here().string()));
  for (const char* key : {"CALLSIGN_OBJECTIDS", "LOG", "MAX_LIVE", "AI_PACKAGE_ORDER"})
    EXPECT_EQ(rowCount(key), 0) << key;
  EXPECT_EQ(storedValue("RANGE"), "25");
  EXPECT_EQ(storedValue("PROGRAM_VERSION"), "11.10.3");

  for (const char* gone : {"EHAM.xml", "Callsign2ObjectId.txt", "versions.json", "input/airports_msfs.xml",
                           "input/airports_msfs_names.xml", "TO_BE_LEARNED_OFFLINE", "new_version"})
    EXPECT_FALSE(exists(gone)) << gone;
  for (const char* kept : {"EHAM.XML", "EHAMX.xml", "LFPG.xml", "input/dbase.enc", "Log.txt"})
    EXPECT_TRUE(exists(kept)) << kept;
  EXPECT_FALSE(SCAN_LIVERIES.current);  // no reset to defaults
}

TEST_F(VersionUpkeepTest, LinksOutOfTheInstallationFolderAreNotFollowed) {
  const test::TempFolder outside;
  for (const char* name : {"EGLL.xml", "airports_msfs.xml", "new_version/keep.txt", "versions.json"})
    test::writeFile(outside / name, "mine");
  fs::create_symlink(outside / "EGLL.xml", here() / "EGLL.xml");
  // The whole input folder is a link here, so input/airports_msfs.xml leads to a file outside.
  // Checking only the last part of the path for a link would miss this.
  fs::create_symlink(outside.path(), here() / "input");
  // Deleting new_version with its content must not reach keep.txt through the link.
  fs::create_symlink(outside / "new_version", here() / "new_version");
  fs::create_symlink(outside / "versions.json", here() / "versions.json");
  useFixture("version_11.0.2.xml");
  gf_checkParameters();
  for (const char* name : {"EGLL.xml", "airports_msfs.xml", "new_version/keep.txt", "versions.json"})
    EXPECT_EQ(test::readFile(outside / name), "mine") << name;
  EXPECT_TRUE(exists("input"));
}

TEST_F(VersionUpkeepTest, FilesOutsideTheInstallationFolderAreKept) {
  const test::TempFolder elsewhere;
  // Replaces the folder set by the fixture, so the current folder, which holds the old files, is
  // no longer the installation folder.
  gf_setTestInstallationFolder(elsewhere.path());
  useFixture("version_11.0.2.xml");
  makeOldFiles();
  gf_checkParameters();
  EXPECT_EQ(rowCount("LOG"), 0);  // the rows of parameters.xml still go
  for (const char* kept : {"EHAM.xml", "Callsign2ObjectId.txt", "versions.json", "new_version"})
    EXPECT_TRUE(exists(kept)) << kept;
  EXPECT_TRUE(logged("Old files of earlier versions are kept: '" + here().string() +
                     "' is not the installation folder"));
}

TEST(InstallationFolder, IsTheExecutablesOwnFolder) {
  // Without an override the check uses the real folder of the test executable.
  gf_setTestInstallationFolder(std::nullopt);
  const fs::path exeFolder = gf_executableFolder();
  ASSERT_FALSE(exeFolder.empty());
  EXPECT_TRUE(gf_isInstallationFolder(exeFolder));
  // The same folder spelled differently must still match, so comparing the path texts is not
  // enough.
  EXPECT_TRUE(gf_isInstallationFolder(exeFolder / "."));
  const test::TempFolder other;
  test::writeFile(other / "docs" / "Manual.pdf", "x");  // holding docs is not enough
  EXPECT_FALSE(gf_isInstallationFolder(other.path()));
  // A path that does not exist gives false and must not throw.
  EXPECT_FALSE(gf_isInstallationFolder(other / "missing"));
}

}  // namespace
}  // namespace tlx
