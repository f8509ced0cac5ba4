// A newer program's installer: unpacked from its zip, moved into new_version, never a stale
// or partial one; and the folder shown to the user.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "refdata/updates.h"
#include "tests/refdata/update_fixture.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;

const VersionData newer{11, 10, 4};
const fs::path zipOnSite = "release/setup_ORVA_d_v11.10.4.zip";
const fs::path installed = newVersionFolder / installerName;

class InstallerTest : public UpdateTest {};

TEST_F(InstallerTest, TheLastEntryEndsInNewVersionUnderItsFixedName) {
  struct Case {
    const char* why;
    ZipContent entries;
    std::string installer;
  };
  const Case cases[] = {
      {"one entry of any name", {{"weird name/setup-11.10.4.bin", "MZ one"}}, "MZ one"},
      {"two entries", {{"first.exe", "MZ first"}, {"second.exe", "MZ second"}}, "MZ second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    writeFile("new_version/old attempt.txt", "old");
    putZip(zipOnSite, c.entries);
    const size_t before = linesContaining(" unzipped to ").size();
    ASSERT_TRUE(downloadInstaller(newer, site_.site()));
    EXPECT_EQ(readFile(installed), c.installer);
    // The earlier attempt's files are gone, no .part is left, and nothing but the installer.
    EXPECT_EQ(entryCount(newVersionFolder), 1u);
    EXPECT_FALSE(fs::exists("setup_ORVA_d_v11.10.4.zip"));
    EXPECT_FALSE(fs::exists(installerName));
    EXPECT_EQ(linesContaining(" unzipped to ").size() - before, c.entries.size());
  }
  EXPECT_TRUE(logged("Downloaded setup_ORVA_d_v11.10.4.zip"));
  EXPECT_TRUE(logged("setup_ORVA_d_v11.10.4.zip unzipped to install_new_version.exe"));
}

// A failed attempt never hands over an installer of an earlier one, nor a partial one.
TEST_F(InstallerTest, FailuresLeaveAnEmptyNewVersionFolderAndNoInstaller) {
  std::string noise(200000, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  putZip("broken.zip", {{"setup.exe", noise}});
  std::string broken = readFile(site_.siteFolder() / "broken.zip");
  broken[broken.size() / 2] ^= 0x55;  // in the entry's data: its check fails, the copy breaks off
  struct Case {
    const char* why;
    std::optional<std::string> zip;  // none: the site has none
    const char* line;
  };
  const Case cases[] = {
      {"no zip on the site", std::nullopt, "Downloading program installer file version 11.10.4 failed"},
      {"not a zip", std::string("<html>not a zip</html>"), "==> Could not open setup_ORVA_d_v11.10.4.zip"},
      {"a copy that breaks off", broken, "==> Unzipping error code: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(site_.siteFolder() / "release");
    if (c.zip) site_.put(zipOnSite, *c.zip);
    writeFile(installerName, "MZ stale installer of an earlier attempt");
    writeFile("new_version/install_new_version.exe", "MZ older");
    EXPECT_FALSE(downloadInstaller(newer, site_.site()));
    EXPECT_FALSE(linesStartingWith(c.line).empty());
    EXPECT_EQ(entryCount(newVersionFolder), 0u);
    EXPECT_FALSE(fs::exists(installerName));
    EXPECT_FALSE(fs::exists("setup_ORVA_d_v11.10.4.zip"));
  }
  EXPECT_TRUE(logged("==> install_new_version.exe does not exists?"));
}

TEST_F(InstallerTest, TheFolderIsShownOrAWarningBoxTellsTheUser) {
  EXPECT_FALSE(openExplorerAtNewVersion());
  EXPECT_EQ(window_.calls().back(), "warning 'ORVA' 'Could not open File Explorer at new version'");
  writeFile(installed, "MZ");
  window_.clearCalls();
  EXPECT_TRUE(openExplorerAtNewVersion());
  EXPECT_EQ(opener_.lines(),
            (std::vector<std::string>{"1", (fs::current_path() / newVersionFolder).string()}));
  EXPECT_TRUE(window_.calls().empty());
}

}  // namespace
}  // namespace tlx::test
