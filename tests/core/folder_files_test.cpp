// Emptying folders, counting entries and listing stand files.
#include "core/folder_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/log_capture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using test::writeFile;

// Checks the emptying of folders, the counting of entries and the listing of airport codes on
// small folder trees built in each test. A log capture shows which situations stay silent and
// which leave an error line. Directory iteration has no fixed order, so names are sorted before
// they are compared.
std::vector<std::string> lf_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderFiles, RemoveFilesEmptiesTheFolder) {
  test::LogCapture log;
  fs::create_directories("tblo/empty");
  writeFile("tblo/EDDF.xml", "x");
  writeFile("tblo/notes.txt", "x");
  gf_removeFilesFromDirectory("tblo");
  // This also proves that the folder itself survives, since is_empty throws for a missing path.
  // The empty subfolder must be gone along with the files.
  EXPECT_TRUE(fs::is_empty("tblo"));

  gf_removeFilesFromDirectory("missing");
  writeFile("plain.txt", "x");
  gf_removeFilesFromDirectory("plain.txt");  // not a folder: left alone
  EXPECT_TRUE(fs::exists("plain.txt"));
  EXPECT_TRUE(log.lines().empty());
}

TEST(FolderFiles, RemoveFilesStopsAtTheFirstErrorAndLogsIt) {
  test::LogCapture log;
  // A subfolder with content cannot be removed by a plain, non-recursive remove, which provokes
  // the error.
  fs::create_directories("tblo/full");
  writeFile("tblo/full/inner.xml", "x");
  gf_removeFilesFromDirectory("tblo");  // returns normally
  EXPECT_TRUE(fs::exists("tblo/full/inner.xml"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].starts_with("==> gf_removeFilesFromDirectory exception: ")) << log.lines()[0];
}

TEST(FolderFiles, RemoveXmlFilesKeepsOtherFiles) {
  test::LogCapture log;
  fs::create_directory("tblo");
  // The extension is matched without regard to case. The last name is just "xml" with no dot, so
  // it has no extension and must stay.
  for (const char* name : {"EDDF.xml", "EGLL.XML", "KJFK.Xml", "tblo.zip", "EDDF.txt", "xml"})
    writeFile(fs::path("tblo") / name, "x");
  gf_removeXMLFilesFromDirectory("tblo");
  EXPECT_EQ(lf_names("tblo"), (std::vector<std::string>{"EDDF.txt", "tblo.zip", "xml"}));
  gf_removeXMLFilesFromDirectory("missing");
  EXPECT_TRUE(log.lines().empty());
}

TEST(FolderFiles, CountsEntries) {
  test::TempFolder folder;
  EXPECT_EQ(gf_countDirectoryEntries(folder / "missing"), 0);
  EXPECT_EQ(gf_countDirectoryEntries(folder.path()), 0);
  fs::create_directory(folder / "sub");
  writeFile(folder / "sub/deeper.txt", "x");  // not counted: not recursive
  writeFile(folder / "a.xml", "x");
  writeFile(folder / ".hidden", "x");
  // The three entries are sub, a.xml and .hidden: folders and hidden files count, the file inside
  // sub does not.
  EXPECT_EQ(gf_countDirectoryEntries(folder.path()), 3);
  // A missing folder counts as 0, but a path that names a file throws.
  EXPECT_THROW(gf_countDirectoryEntries(folder / "a.xml"), fs::filesystem_error);
}

TEST(FolderFiles, ListsAirportCodesOfStandFiles) {
  test::TempFolder folder;
  const auto thirdParty = folder / "airports/my_thirdparty";
  EXPECT_TRUE(gf_listXmlStems(thirdParty).empty());
  // The name would pass as a four-letter code with the right extension, so only the check for a
  // regular file keeps it out.
  fs::create_directories(thirdParty / "LFPG.xml");  // a folder, not a stand file
  // README and ABC fail by the length of their stems, and EHAM.xml.bak by its extension, which is
  // .bak.
  for (const char* name : {"EDDF.xml", "EGLL.XML", "README.xml", "EDDF.txt", "ABC.xml", "EHAM.xml.bak"}) {
    writeFile(thirdParty / name, "x");
  }
  std::vector<std::string> stems = gf_listXmlStems(thirdParty);
  std::sort(stems.begin(), stems.end());
  EXPECT_EQ(stems, (std::vector<std::string>{"EDDF", "EGLL"}));
}

}  // namespace
}  // namespace tlx
