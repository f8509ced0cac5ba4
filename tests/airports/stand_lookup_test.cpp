// Finding an airport's stand file: the precedence of link files, files and the database,
// the checks of link texts, and the learned file of a stand file.
#include <gtest/gtest.h>

#include <functional>

#include "airports/archive_path.h"
#include "airports/stand_files.h"
#include "tests/airports/airports_fixture.h"

namespace tlx {
namespace {

// Checks which stand file an airport code leads to, which link texts are accepted on the way, and
// where the learned file of a stand file lies. The lookup tests are tables: each row names the
// files and the database entry to set up, and lf_inFolderWith builds them in a folder of their own
// before asking for EHAM. An empty string as the expected path means that there is no such file.
// The path tests call the checking and mapping functions directly, with accepted and refused texts
// side by side.
struct File {
  const char* path;
  const char* text;
};

// Runs the check in a fresh working folder with the files, and EHAM in the airport
// database with that many stands (none: -1).
void lf_inFolderWith(const std::vector<File>& files, int32_t databaseStands,
                     const std::function<void()>& check) {
  // The folder object has to live until check returns, since the lookups use paths relative to it.
  test::AirportsFolder folder;
  // 0 still creates a database entry, one without stands, which is a different case from -1, where
  // EHAM is unknown.
  if (databaseStands >= 0) folder.airports["EHAM"] = {{52.3, 4.76}, databaseStands};
  for (const File& file : files) folder.put(file.path, file.text);
  check();
}

TEST(StandFileLookupTest, FirstHitWinsInOrder) {
  struct Case {
    const char* why;
    std::vector<File> files;
    int32_t databaseStands;  // -1: the database does not know EHAM
    const char* expected;
  };
  // Rows with several sources have the losing one present too, so a wrong order shows up as the
  // other path. An empty file text is enough for the .xml files, as the lookup returns their path
  // and not their content.
  const Case cases[] = {
      {"a link file before the file beside it",
       {{"airports/my_thirdparty/EHAM.txt", "archive/thirdparty/Pub/EHAM.xml\n"},
        {"airports/my_thirdparty/EHAM.xml", ""}},
       2,
       "archive/thirdparty/Pub/EHAM.xml"},
      {"a link ending in .XML is valid",
       {{"airports/my_thirdparty/EHAM.txt", "archive/stock/EHAM.XML"}},
       -1,
       "archive/stock/EHAM.XML"},
      {"a link ending in .txt is skipped",
       {{"airports/my_thirdparty/EHAM.txt", "archive/stock/EHAM.txt\n"},
        {"airports/my_thirdparty/EHAM.xml", ""}},
       -1,
       "airports/my_thirdparty/EHAM.xml"},
      {"third party before sim add-on",
       {{"airports/my_thirdparty/EHAM.xml", ""},
        {"airports/my_simaddon/EHAM.txt", "archive/simaddon/EHAM.xml"}},
       -1,
       "airports/my_thirdparty/EHAM.xml"},
      {"sim add-on link before its file",
       {{"airports/my_simaddon/EHAM.txt", "archive/simaddon/EHAM.xml"},
        {"airports/my_simaddon/EHAM.xml", ""}},
       -1,
       "archive/simaddon/EHAM.xml"},
      {"sim add-on file", {{"airports/my_simaddon/EHAM.xml", ""}}, 2, "airports/my_simaddon/EHAM.xml"},
      {"database stands 2", {}, 2, "archive/stock/EHAM.xml"},
      {"database stands 0", {}, 0, ""},
      {"nothing anywhere", {}, -1, ""},
      {"an unsafe link counts as absent",
       {{"airports/my_thirdparty/EHAM.txt", "archive/../../home/EHAM.xml"}},
       2,
       "archive/stock/EHAM.xml"},
      {"a backslash link is kept with slashes",
       {{"airports/my_thirdparty/EHAM.txt", "archive\\thirdparty\\Some%20Pub\\EHAM.xml  \r\nignored"}},
       -1,
       "archive/thirdparty/Some%20Pub/EHAM.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    lf_inFolderWith(c.files, c.databaseStands, [&c] { EXPECT_EQ(gf_localStandFile("EHAM"), c.expected); });
  }
}

TEST(StandFileLookupTest, HasStandFileLooksForFilesWithoutOpeningThem) {
  struct Case {
    const char* why;
    std::vector<File> files;
    int32_t databaseStands;
    bool expected;
  };
  // The first row shows that true does not promise a usable path: gf_hasStandFile counts a link
  // file whose text gf_localStandFile would skip.
  const Case cases[] = {
      {"an invalid link file still counts", {{"airports/my_thirdparty/EHAM.txt", "nonsense"}}, -1, true},
      {"a sim add-on file", {{"airports/my_simaddon/EHAM.xml", ""}}, -1, true},
      {"database stands 1", {}, 1, true},
      {"database stands 0", {}, 0, false},
      {"another airport's file", {{"airports/my_thirdparty/EHRD.xml", ""}}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    lf_inFolderWith(c.files, c.databaseStands, [&c] { EXPECT_EQ(gf_hasStandFile("EHAM"), c.expected); });
  }
}

TEST(StandFileLookupTest, CodeThatIsNoPlainNameHasNoStandFile) {
  test::AirportsFolder folder;
  // These files and the database entry lie exactly where an unchecked code would lead:
  // airports/my_thirdparty/../EHAM.xml is airports/EHAM.xml. The empty answers below therefore
  // come from refusing the code, not from finding nothing.
  folder.put("airports/EHAM.xml", "");
  folder.put("airports/my_thirdparty/x/EHAM.xml", "");
  folder.airports["../EHAM"] = {{52.3, 4.76}, 2};
  for (const char* code : {"../EHAM", "x/EHAM", "x\\EHAM", "", ".."}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(gf_localStandFile(code), "");
    EXPECT_FALSE(gf_hasStandFile(code));
  }
}

TEST(ArchivePathTest, OnlyRelativeXmlPathsUnderArchiveAreAccepted) {
  // Each text breaks a rule: parent, dot or empty segments, an absolute path or drive, a scheme, a
  // query or fragment sign, a control character, another top folder, no folder at all, or an
  // extension other than .xml. The hex escape in st\x01ock ends before the o, which is no hex
  // digit.
  for (const char* text : {"archive/../secret.xml", "archive/stock/../../x.xml", "/archive/stock/EHAM.xml",
                           "C:\\archive\\EHAM.xml", "archive/stock/EHAM.xml?x=.xml",
                           "archive/stock/EH#AM.xml", "airports/my_thirdparty/EHAM.xml", "archive//EHAM.xml",
                           "https://host/archive/EHAM.xml", "archive/stock/EHAM.txt", "archive", "EHAM.xml",
                           "archive/./EHAM.xml", "archive/st\x01ock/EHAM.xml", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(gf_checkedArchivePath(text));
  }
  // Backslashes turn into slashes, while %20 stays encoded and the extension keeps its spelling,
  // as its case does not matter.
  EXPECT_EQ(gf_checkedArchivePath("archive\\thirdparty\\A%20B\\EGLL.Xml"),
            "archive/thirdparty/A%20B/EGLL.Xml");
  EXPECT_EQ(gf_checkedArchivePath("archive/stock/EHAM.xml"), "archive/stock/EHAM.xml");
}

TEST(ArchivePathTest, LinkFileIsReadFromItsFirstLine) {
  test::AirportsFolder folder;
  // The old text shows that a failed read empties the output instead of leaving it untouched.
  std::string path = "left alone";
  EXPECT_FALSE(readRedirectTxt("airports/my_thirdparty/none.txt", &path));
  EXPECT_EQ(path, "");
  folder.put("airports/empty.txt", "");
  EXPECT_FALSE(readRedirectTxt("airports/empty.txt", &path));
  // The valid path on the second line must not be found, because the empty first line decides.
  folder.put("airports/second.txt", "\narchive/stock/EHAM.xml\n");
  EXPECT_FALSE(readRedirectTxt("airports/second.txt", &path));
  folder.put("airports/good.txt", "archive/simaddon/LFPG.xml \t\r\n");
  EXPECT_TRUE(readRedirectTxt("airports/good.txt", &path));
  EXPECT_EQ(path, "archive/simaddon/LFPG.xml");
}

TEST(ArchivePathTest, LearnedFileOfAStandFile) {
  struct Case {
    const char* path;
    const char* publisher;
    const char* expected;
  };
  // Under archive/thirdparty the publisher is the folder in the path, with %20 decoded, and the
  // argument is ignored. Under a folder starting with airports/my_thirdparty it is the argument,
  // trimmed and with a slash turned into a blank, so "  Pub/Name " gives "Pub Name". A publisher
  // that is blank or ".." gives no path, and my_simaddon needs none.
  const Case cases[] = {
      {"archive/thirdparty/Some%20Publisher/EGLL.xml", "anything",
       "airports/learned/thirdparty/Some Publisher/EGLL.xml"},
      {"archive\\thirdparty\\Pub\\EGLL.XML", "", "airports/learned/thirdparty/Pub/EGLL.XML"},
      {"airports/my_thirdparty/EGLL.xml", "  Pub/Name ", "airports/learned/thirdparty/Pub Name/EGLL.xml"},
      {"airports/my_thirdparty2024/EGLL.xml", "Pub", "airports/learned/thirdparty/Pub/EGLL.xml"},
      {"airports/my_simaddon/LFPG.xml", "simaddon", "airports/learned/my_simaddon/LFPG.xml"},
      {"airports/my_thirdparty/EGLL.txt", "Pub", ""},
      {"", "Pub", ""},
      {"archive/thirdparty/EGLL.xml", "Pub", ""},
      {"archive/thirdparty/%20/EGLL.xml", "Pub", ""},
      {"archive/stock/EHAM.xml", "stock", ""},
      {"airports/my_thirdparty/EGLL.xml", "   ", ""},
      {"airports/my_thirdparty/EGLL.xml", "..", ""},
      {"airports/../EGLL.xml", "Pub", ""},
  };
  test::AirportsFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(localAirportPath(c.path, c.publisher), std::filesystem::path(c.expected));
  }
  // The first row passes this path with slashes, so finding it here shows that the log has it with
  // backslashes.
  EXPECT_FALSE(folder.logLinesWith("archive\\thirdparty\\Some%20Publisher\\EGLL.xml").empty());
}

TEST(ArchivePathTest, TrimSpacesTrimsOnlyBlanks) {
  EXPECT_EQ(trimSpaces("  a b  "), "a b");
  EXPECT_EQ(trimSpaces("    "), "");
  // The tab and the line feed are no blanks, so they stay and also shield the blank between a and
  // the line end.
  EXPECT_EQ(trimSpaces("\ta \n"), "\ta \n");
}

}  // namespace
}  // namespace tlx
