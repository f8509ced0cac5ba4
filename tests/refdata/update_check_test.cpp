// The update check against the local download site: versions.json item by item, data files
// fetched only when newer or missing and stored only after a whole download, the scans
// switched on, a new version handed to the user, and bodies that are no version list.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/installer_notice.h"
#include "core/parameter_store.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "refdata/updates.h"
#include "tests/refdata/update_fixture.h"
#include "tools/default_run/default_setup.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;
using local_service::Fault;

// Each test puts a version list and files on the local site, runs gf_checkVersions and reads the
// outcome from the log, the data files and the parameters. A true result lets the start go on,
// also after failures; false comes when a newer program has been fetched for the user. The
// program's own item is handled first, because a successful hand-over ends the check before the
// other items. Several tests run the check more than once on the same growing log, so they compare
// only what was added or search for lines that one run can produce.
const std::vector<std::string> allItems{versionItem("msfs", 11, 10, 3), versionItem("airports", 2, 0, 0),
                                        versionItem("aig", 3, 0, 0),    versionItem("liveries", 1, 0, 0),
                                        versionItem("addons", 1, 0, 0), versionItem("dbase", 4, 0, 0)};

class UpdateCheckTest : public UpdateTest {
 protected:
  UpdateCheckTest() {
    // Each file's content is "site " and its name, so a check can tell a fetched file from the
    // "previous" that tests write beforehand.
    for (const char* file : {"airports.enc", "AIG-regcodes.enc", "dbase.enc"})
      site_.put(fs::path("11") / file, std::string("site ") + file);
  }
  // The lines of the items' outcomes, in their order.
  std::vector<std::string> outcomeLines() const {
    std::vector<std::string> found;
    // An item whose download fails logs none of these three forms and is simply absent from the
    // result. The updated form is searched inside the line because the version follows it, while
    // the other two end the line.
    for (const std::string& line : logLines())
      if (line.ends_with(" up-to-date") || line.find(" updated to ") != std::string::npos ||
          line.ends_with(" version not found"))
        found.push_back(line);
    return found;
  }
};

TEST_F(UpdateCheckTest, OfflineChangesNothing) {
  // An existing data file shows whether a failed check touches what is already there.
  writeFile(dbaseEncPath, "previous");
  DOWNLOAD_SITE_URL.set("https://127.0.0.1:1");  // nothing listens there
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_TRUE(logged("==> Downloading version info from my web site failed!"));
  EXPECT_EQ(readFile(dbaseEncPath), "previous");
  EXPECT_TRUE(outcomeLines().empty());
  EXPECT_FALSE(fs::exists("versions.json"));
}

TEST_F(UpdateCheckTest, AFreshInstallFetchesEveryDataFileAndSwitchesTheScansOn) {
  putVersions(allItems);
  EXPECT_TRUE(gf_checkVersions());
  // The program item matches the running version and the other five have no stored version yet.
  // Liveries and addons bring no data file: for them an update stores the version and switches a
  // scan on.
  EXPECT_EQ(outcomeLines(), (std::vector<std::string>{"msfs version up-to-date", "airports updated to 2.0.0",
                                                      "aig updated to 3.0.0", "liveries updated to 1.0.0",
                                                      "addons updated to 1.0.0", "dbase updated to 4.0.0"}));
  EXPECT_TRUE(logged("msfs program version at web = 11.10.3"));
  EXPECT_EQ(readFile(airportsEncPath), "site airports.enc");
  EXPECT_EQ(readFile(aigRegcodesEncPath), "site AIG-regcodes.enc");
  EXPECT_EQ(readFile(dbaseEncPath), "site dbase.enc");
  // The values are read from the store, not from the settings in memory, because the next start
  // sees only what was saved.
  for (const auto& [key, value] : {std::pair{"AIRPORTS_VERSION", "2.0.0"},
                                   {"AIG_VERSION", "3.0.0"},
                                   {"DBASE_VERSION", "4.0.0"},
                                   {"LIV_SCAN_VERSION", "1.0.0"},
                                   {"ADDONS_SCAN_VERSION", "1.0.0"},
                                   {"SCAN_LIVERIES", "true"},
                                   {"SCAN_AIRPORTS", "true"}})
    EXPECT_EQ(storedValue(key), value) << key;
  // A scan that is switched on must also show as checked in the window, so the calls that the
  // headless window recorded are searched.
  const auto calls = window_.calls();
  for (const ControlId id : {SCAN_LIVERIES.controlId, SCAN_AIRPORTS.controlId})
    EXPECT_NE(std::find(calls.begin(), calls.end(), fmt::format("check {} true", id)), calls.end()) << id;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "invalidate 0,112,880,392 erase"), calls.end());
  EXPECT_FALSE(fs::exists("versions.json"));
}

TEST_F(UpdateCheckTest, StoredVersionsEqualOrNewerAreUpToDateWhileTheirFilesExist) {
  putVersions(allItems);
  // The list of scanned liveries belongs here too: without it the liveries item would count as
  // updated even at an equal version.
  for (const fs::path& file : {airportsEncPath, aigRegcodesEncPath, dbaseEncPath, liveriesScannedPath})
    writeFile(file, "previous");
  AIRPORTS_VERSION.set("2.0.0");
  AIG_VERSION.set("3.0.1");  // newer than the site's
  DBASE_VERSION.set("4.0.0");
  LIV_SCAN_VERSION.set("1.0.0");
  ADDONS_SCAN_VERSION.set("2.0.0");
  // The scan starts switched off, so that an unwanted switch-on by the liveries item would be seen
  // below.
  SCAN_LIVERIES.current = false;
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_EQ(outcomeLines(),
            (std::vector<std::string>{"msfs version up-to-date", "airports version up-to-date",
                                      "aig version up-to-date", "liveries version up-to-date",
                                      "addons version up-to-date", "dbase version up-to-date"}));
  // Counts cannot be negative, so a sum of 0 means that none of the three files was asked for.
  EXPECT_EQ(requests("11/airports.enc") + requests("11/AIG-regcodes.enc") + requests("11/dbase.enc"), 0u);
  EXPECT_FALSE(SCAN_LIVERIES.current);

  // A missing file is fetched again at the same version.
  fs::remove(airportsEncPath);
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_EQ(readFile(airportsEncPath), "site airports.enc");
  // The second run fetched only the missing file; the database file beside it kept its old
  // content.
  EXPECT_EQ(readFile(dbaseEncPath), "previous");
}

// A failed download keeps the previous file and the stored version: the next start tries
// again.
TEST_F(UpdateCheckTest, AFailedDataFileDownloadKeepsFileAndVersion) {
  putVersions(allItems);
  writeFile(airportsEncPath, "previous airports");
  writeFile(dbaseEncPath, "previous dbase");
  AIRPORTS_VERSION.set("1.0.0");
  DBASE_VERSION.set("1.0.0");
  // The two downloads fail in different ways: this file is not on the site at all, while the next
  // one starts and breaks off before its end.
  fs::remove(site_.siteFolder() / "11/airports.enc");
  site_.server().scriptFault("/downloads/11/dbase.enc", Fault::cutShort("site dbase.enc", 4));
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_EQ(readFile(airportsEncPath), "previous airports");
  EXPECT_EQ(readFile(dbaseEncPath), "previous dbase");
  EXPECT_EQ(AIRPORTS_VERSION.value(), "1.0.0");
  EXPECT_EQ(DBASE_VERSION.value(), "1.0.0");
  // The 1.0.0 above was only set in memory, so a stored value would mean that the failed item had
  // been saved.
  EXPECT_FALSE(storedValue("DBASE_VERSION").has_value());
  // One line for the missing file and one for the cut one.
  EXPECT_EQ(linesStartingWith("==> Downloading '").size(), 2u);
  // Airports and dbase have no outcome line, and the items between them are still updated: one
  // failure does not stop the rest.
  EXPECT_EQ(outcomeLines(),
            (std::vector<std::string>{"msfs version up-to-date", "aig updated to 3.0.0",
                                      "liveries updated to 1.0.0", "addons updated to 1.0.0"}));
}

// Whatever answers in place of a version list, the start goes on: an item without a whole
// triple is not found, and a body that is not JSON is like no answer at all.
TEST_F(UpdateCheckTest, BodiesThatAreNoVersionListLetTheStartGoOn) {
  // These lines are expected for a body that is valid JSON but holds no usable item; the bodies
  // that fail earlier give no line per item.
  const std::vector<std::string> everyItemMissing{
      "==> msfs version not found",     "==> airports version not found", "==> aig version not found",
      "==> liveries version not found", "==> addons version not found",   "==> dbase version not found"};
  struct Case {
    const char* why;
    std::optional<Fault> fault;  // none: the versions.json put below
    std::string versions;
    std::vector<std::string> outcomes;
  };
  // The odd triples cover a missing patch, a number in quotes, a fraction, a plain number and null
  // in place of an object, and a number beyond 32 bits: 4294967297 is 2^32 + 1 and would turn into
  // 1 if cut to 32 bits, so the item would pass as version 1.0.0.
  const Case cases[] = {
      {"an empty object", std::nullopt, "{}", everyItemMissing},
      {"not an object", std::nullopt, "[1, 2, 3]", everyItemMissing},
      {"incomplete or odd triples", std::nullopt,
       R"({"msfs": {"major": 11, "minor": 10}, "airports": {"major": "2", "minor": 0, "patch": 0},
           "aig": {"major": 1.5, "minor": 0, "patch": 0}, "liveries": 3,
           "addons": {"major": 4294967297, "minor": 0, "patch": 0}, "dbase": null})",
       everyItemMissing},
      {"an HTML page", Fault::nonJsonBody(), "", {}},
      {"a redirection", Fault::redirect(302, "https://portal.test/login"), "", {}},
      {"a cut body", Fault::cutShort("{\"msfs\": {\"major\": 12, \"minor\": 0, \"patch\": 0}}", 10), "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // This also runs for the cases with a fault, where the scripted answer takes the place of the
    // file.
    site_.put("versions.json", c.versions);
    if (c.fault) site_.server().scriptFault("/downloads/versions.json", *c.fault);
    // The log still holds the lines of the earlier cases, so these are skipped in the comparison
    // below.
    const std::vector<std::string> before = outcomeLines();
    EXPECT_TRUE(gf_checkVersions());
    const std::vector<std::string> after = outcomeLines();
    EXPECT_EQ(
        std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
        c.outcomes);
    EXPECT_FALSE(fs::exists("versions.json"));
    EXPECT_EQ(requests("11/dbase.enc"), 0u);
  }
  // The cut body is not among them: that download already fails, so its text is never parsed.
  EXPECT_EQ(linesStartingWith("==> versions.json is not valid JSON").size(), 2u);  // HTML, redirection
  // The cut body was to announce 12.0.0, newer than the running program. No folder means that
  // nothing in it was acted upon.
  EXPECT_FALSE(fs::exists(newVersionFolder));
}

TEST_F(UpdateCheckTest, TheAddonPackIsLookedAtOnlyForMsfs2024) {
  putVersions({versionItem("simaddon", 1, 0, 0)});
  putZip("mysimaddon24/my_simaddon2024.zip", {{"EGLL.xml", "archive/simaddon/EGLL.xml"}});
  EXPECT_TRUE(gf_checkVersions());
  // The fixture chose the 2020 simulator, so the item is passed over without even a line that it
  // was not found.
  EXPECT_TRUE(linesContaining("simaddon").empty());
  EXPECT_EQ(requests("mysimaddon24/my_simaddon2024.zip"), 0u);

  msfs2020Selected = false;
  putVersions({versionItem("simaddon", 1, 0, 0)});
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_TRUE(logged("simaddon updated to 1.0.0"));
  EXPECT_EQ(readFile(mySimaddonFolder / "EGLL.txt"), "archive/simaddon/EGLL.xml");

  // An empty list gives "{}", and now that the 2024 simulator is chosen the absent item is
  // reported.
  putVersions({});
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_TRUE(logged("==> simaddon version not found"));
}

TEST_F(UpdateCheckTest, ANewerProgramIsHandedToTheUserAndEndsTheRun) {
  std::vector<std::string> items = allItems;
  // The list is copied and only its first item changed: patch 4 against the running 11.10.3.
  items[0] = versionItem("msfs", 11, 10, 4);
  putVersions(items);
  // The version is part of the zip's name, so the name has to match the item above for the
  // download to succeed.
  putZip("release/setup_ORVA_d_v11.10.4.zip", {{"setup.exe", "MZ new"}});
  site_.put("docs/ReleaseNotes.pdf", "%PDF notes");
  EXPECT_FALSE(gf_checkVersions());
  EXPECT_TRUE(logged("msfs program version at web = 11.10.4"));
  // The bytes of the zip's setup.exe show that the installer was unpacked and not just the zip
  // saved.
  EXPECT_EQ(readFile(newVersionFolder / installerName), "MZ new");
  EXPECT_EQ(readFile(newVersionFolder / "ReleaseNotes.pdf"), "%PDF notes");
  const std::string notice = gf_installerNoticeText(fs::current_path());
  EXPECT_EQ(readFile(newVersionFolder / "README.txt"), notice + "\n");
  // The opener gets the folder's full path, which holds whatever working folder it starts in.
  EXPECT_EQ(opener_.lines(),
            (std::vector<std::string>{"1", (fs::current_path() / newVersionFolder).string()}));
  // The false result alone does not end the run; the stop request and its reason tell the rest of
  // the program.
  EXPECT_TRUE(gf_stopRequested());
  EXPECT_EQ(gf_exitReason(), ExitReason::NEW_VERSION);
  // The later items are not looked at.
  EXPECT_TRUE(outcomeLines().empty());
  EXPECT_EQ(requests("11/airports.enc") + requests("11/dbase.enc"), 0u);
  EXPECT_FALSE(fs::exists("versions.json"));
}

TEST_F(UpdateCheckTest, AFailedInstallerDownloadGoesOnWithTheOtherItems) {
  std::vector<std::string> items = allItems;
  // No zip for 12.0.0 is put on the site, so the hand-over fails and the check must behave as if
  // the program were current.
  items[0] = versionItem("msfs", 12, 0, 0);
  putVersions(items);
  EXPECT_TRUE(gf_checkVersions());
  EXPECT_TRUE(
      logged("The downloading/unzipping of the new version failed? Try manually via the Tolvaroon website."));
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_TRUE(logged("dbase updated to 4.0.0"));
}

// The default run's site publishes the versions its set-up stores: a default start fetches
// nothing, and a version raised on the site fetches that file.
TEST_F(UpdateCheckTest, TheDefaultRunsSiteMatchesItsSetUp) {
  const fs::path source = ORVA_SOURCE_DIR;
  const DefaultRunFiles files =
      gf_setUpDefaultRun({source / "tools/default_run", fs::current_path(), 18443, "orva-local-test-key"});
  // The settings now come from the folder that the set-up filled, and this has to happen before
  // they are loaded.
  gf_setTestSettingsFolder(files.parametersFile.parent_path());
  ASSERT_FALSE(loadParameters());  // false: the file was there and read
  // The loaded file brings its own settings, so the site and its certificate bundle are set again
  // to those of the test.
  DOWNLOAD_SITE_URL.set(site_.site().siteUrl);
  CA_BUNDLE.set(site_.site().caBundle.string());
  std::string versions = readFile(source / "tools/download_site/versions.json");
  site_.put("versions.json", versions);
  EXPECT_TRUE(gf_checkVersions());
  // The set-up ships no LiveriesScanned.xml: the first start scans the sample packages.
  EXPECT_EQ(linesContaining(" updated to "), std::vector<std::string>{"liveries updated to 1.0.0"});
  EXPECT_TRUE(linesContaining("not found").empty());
  // A single request proves that no data file was fetched, whatever the log says.
  EXPECT_EQ(site_.server().received().size(), 1u);  // versions.json alone

  const std::string dbase = R"("dbase": {"major": 1, "minor": 0, "patch": 0})";
  // The replacement needs this exact text in the published list. Stopping here gives a clear
  // failure, where replace() would throw on a position that was not found.
  ASSERT_NE(versions.find(dbase), std::string::npos);
  versions.replace(versions.find(dbase), dbase.size(), R"("dbase": {"major": 1, "minor": 0, "patch": 1})");
  site_.put("versions.json", versions);
  EXPECT_TRUE(gf_checkVersions());
  // The whole log is searched, so this also confirms that the first run did not update the
  // database.
  EXPECT_EQ(linesContaining("dbase updated to "), std::vector<std::string>{"dbase updated to 1.0.1"});
  // The content comes from the file that the fixture put on the site, so it was really downloaded
  // and not left from the set-up.
  EXPECT_EQ(readFile(dbaseEncPath), "site dbase.enc");
}

}  // namespace
}  // namespace tlx::test
