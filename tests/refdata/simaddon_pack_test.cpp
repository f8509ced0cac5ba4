// The add-on airport pack: when it is fetched, how its entry names become file names in
// airports/my_simaddon (never outside it), and a version saved only for a whole pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/program_paths.h"
#include "refdata/updates.h"
#include "tests/refdata/update_fixture.h"

namespace tlx::test {
namespace {

namespace fs = std::filesystem;

// The tests publish a zip on the local site, run updateMySimAddon and then check the link files,
// the log, the stored version and that the zip is gone. A fetch happens for a newer version, or
// for the same version when the folder has no files to use. Each entry name first goes through
// gf_packEntryFileName, which gives a plain file name or nothing. Refused entries do not spoil the
// pack, but a failed write does: the update then returns false and the version stays unsaved.
const VersionData pack{1, 2, 3};
const fs::path packOnSite = "mysimaddon24/my_simaddon2024.zip";

class SimAddonPackTest : public UpdateTest {};

// The last part loses its final extension and gets ".txt": "a.b.c" becomes "a.b.txt", and
// ".hidden" keeps its name because a leading dot starts no extension. One part that is empty, "."
// or ".." refuses the whole name, even if the last part is plain, as in "sub//EGLL.xml".
TEST(PackEntryNames, ThePlainStemOfTheLastPartOrNothing) {
  struct Case {
    const char* entry;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"EGLL.xml", "EGLL.txt"},
      {"sub/KJFK.txt", "KJFK.txt"},
      {"a.b.c", "a.b.txt"},
      {"sub\\deeper\\EDDF.xml", "EDDF.txt"},  // a Windows separator is one too
      {"LFPG", "LFPG.txt"},
      {".hidden", ".hidden.txt"},
      {"../EGLL.xml", std::nullopt},
      {"sub/../../EGLL.xml", std::nullopt},
      {"..\\..\\EGLL.xml", std::nullopt},
      {"/etc/EGLL.xml", std::nullopt},  // absolute: an empty first part
      {"sub//EGLL.xml", std::nullopt},
      {"./EGLL.xml", std::nullopt},
      {"sub/..", std::nullopt},
      {"sub\\", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(gf_packEntryFileName(c.entry), c.file);
  }
}

TEST_F(SimAddonPackTest, EachFileOfThePackBecomesALinkFileAndTheVersionIsSaved) {
  writeFile(mySimaddonFolder / "OLD.txt", "archive/simaddon/OLD.xml");
  putZip(packOnSite, {{"EGLL.xml", "archive/simaddon/EGLL.xml"},
                      {"sub/", ""},
                      {"sub/KJFK.txt", "archive/simaddon/KJFK.xml\r\n"},
                      {"a.b.c", "archive/simaddon/ABC.xml"}});
  // One patch below the pack's 1.2.3, so the version alone is reason enough to fetch.
  MYSIMADDON24_VERSION.set("1.2.2");
  ASSERT_TRUE(updateMySimAddon(pack, site_.site()));
  // Four entries minus the folder entry "sub/" leave three files, and KJFK.txt lands directly in
  // the folder without its "sub".
  EXPECT_EQ(entryCount(mySimaddonFolder), 3u);  // the old file gone, the folder entry skipped
  EXPECT_EQ(readFile(mySimaddonFolder / "EGLL.txt"), "archive/simaddon/EGLL.xml");
  EXPECT_EQ(readFile(mySimaddonFolder / "KJFK.txt"), "archive/simaddon/KJFK.xml\r\n");  // unchanged
  EXPECT_EQ(readFile(mySimaddonFolder / "a.b.txt"), "archive/simaddon/ABC.xml");
  EXPECT_TRUE(logged("my_simaddon2024.zip unzipped 3 files"));
  EXPECT_EQ(storedValue("MYSIMADDON24_VERSION"), "1.2.3");
  EXPECT_FALSE(fs::exists(mySimAddonZipName));
}

TEST_F(SimAddonPackTest, TheSameVersionIsFetchedAgainOnlyForAMissingOrEmptyFolder) {
  putZip(packOnSite, {{"EGLL.xml", "archive/simaddon/EGLL.xml"}});
  // The stored version equals the pack's, so only the state of the folder can decide.
  MYSIMADDON24_VERSION.set(pack.toString());
  struct Case {
    const char* why;
    std::function<void()> prepare;
    // One flag serves all four checks of a case: the folder test, the return value, the number of
    // requests and the presence of EGLL.txt must agree.
    bool fetched;
  };
  const Case cases[] = {
      {"files present", [] { writeFile(mySimaddonFolder / "EHAM.txt", "archive/simaddon/EHAM.xml"); }, false},
      {"an empty folder", [] { fs::create_directories(mySimaddonFolder); }, true},
      {"no folder", [] {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // An earlier case may have left files here, which would make the folder count as filled.
    fs::remove_all(mySimaddonFolder);
    c.prepare();
    // Forgetting the earlier requests lets the count below be 0 or 1 for this case alone.
    site_.server().clearReceived();
    EXPECT_EQ(mySimAddonFolderMissingOrEmpty(), c.fetched);
    EXPECT_EQ(updateMySimAddon(pack, site_.site()), c.fetched);
    EXPECT_EQ(requests(packOnSite.string()), c.fetched ? 1u : 0u);
    EXPECT_EQ(fs::exists(mySimaddonFolder / "EGLL.txt"), c.fetched);
  }
  fs::remove_all(mySimaddonFolder);
  // A plain file at the folder's path counts as missing too, not as a folder with content.
  writeFile(mySimaddonFolder, "a file in the folder's place");
  EXPECT_TRUE(mySimAddonFolderMissingOrEmpty());
}

// Names from the downloaded zip never reach outside the folder; such entries and oversized
// ones are left out, and the rest of the pack still counts.
TEST_F(SimAddonPackTest, UnsafeOrOversizedEntriesAreRefused) {
  fs::create_directories("deep/er");
  // Two levels down, a name with "../../" taken from the working folder still ends inside the
  // test's starting folder, where the checks below can look for it.
  fs::current_path("deep/er");
  putZip(packOnSite, {{"../../EVIL.xml", "x"},
                      {"sub\\..\\..\\EVIL2.xml", "x"},
                      {"/tmp/EVIL3.xml", "x"},
                      {"BIG.xml", std::string(packEntryMaxBytes + 1, 'x')},
                      {"EGLL.xml", "archive/simaddon/EGLL.xml"}});
  EXPECT_TRUE(updateMySimAddon(pack, site_.site()));
  EXPECT_EQ(entryCount(mySimaddonFolder), 1u);
  EXPECT_EQ(readFile(mySimaddonFolder / "EGLL.txt"), "archive/simaddon/EGLL.xml");
  for (const char* outside : {"../../EVIL.xml", "../../EVIL.txt", "../../EVIL2.txt", "/tmp/EVIL3.txt"})
    EXPECT_FALSE(fs::exists(outside)) << outside;
  // Three entries are refused for their names and BIG.xml for its size.
  EXPECT_EQ(linesStartingWith("==> Refused the pack entry ").size(), 4u);
  EXPECT_TRUE(logged("==> Refused the pack entry 'BIG.xml': larger than 1048576 bytes"));
  EXPECT_EQ(storedValue("MYSIMADDON24_VERSION"), "1.2.3");
  // The working folder belongs to the whole process, so the test goes back to where it began.
  fs::current_path("../..");
}

TEST_F(SimAddonPackTest, AFailedWriteLeavesTheVersionUnsavedForTheNextStart) {
  // The name has no bad part and passes the name check, so it is the write that fails: 300 letters
  // and ".txt" exceed the 255 bytes that common file systems allow.
  const std::string tooLong(300, 'L');  // longer than a file name may be
  putZip(packOnSite, {{"EGLL.xml", "archive/simaddon/EGLL.xml"}, {tooLong + ".xml", "x"}});
  MYSIMADDON24_VERSION.set("1.0.0");
  EXPECT_FALSE(updateMySimAddon(pack, site_.site()));
  EXPECT_EQ(readFile(mySimaddonFolder / "EGLL.txt"), "archive/simaddon/EGLL.xml");
  EXPECT_TRUE(logged("==> Failed to write file: airports/my_simaddon/" + tooLong + ".txt"));
  // Only the file that was really written is counted.
  EXPECT_TRUE(logged("my_simaddon2024.zip unzipped 1 files"));
  EXPECT_EQ(MYSIMADDON24_VERSION.value(), "1.0.0");
  // Setting a value does not store it, so a stored version here could only come from the update
  // itself.
  EXPECT_FALSE(storedValue("MYSIMADDON24_VERSION").has_value());
  EXPECT_FALSE(fs::exists(mySimAddonZipName));
}

}  // namespace
}  // namespace tlx::test
