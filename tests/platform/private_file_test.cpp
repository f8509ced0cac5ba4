// Owner-only creation of deciphered files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/system/private_file.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

// Checks that a private file is created with access for its owner alone, and that a path already
// taken by a file or link gives null and stays as it was. On success the caller gets a stdio
// stream to write and close.
TEST(PrivateFile, NewFileIsOwnerOnly) {
  test::TempFolder folder;
  std::FILE* file = gf_createPrivateFile(folder / "plain.xml");
  ASSERT_NE(file, nullptr);
  std::fputs("<root/>", file);
  // Closing flushes the buffered text; the read below could miss it otherwise.
  std::fclose(file);
  struct stat info {};
  ASSERT_EQ(::stat((folder / "plain.xml").c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(test::readFile(folder / "plain.xml"), "<root/>");
}

TEST(PrivateFile, RefusesExistingFileAndLink) {
  test::TempFolder folder;
  test::writeFile(folder / "old.xml", "kept");
  EXPECT_EQ(gf_createPrivateFile(folder / "old.xml"), nullptr);
  EXPECT_EQ(test::readFile(folder / "old.xml"), "kept");

  // A link planted at the path must not lead the write to its target.
  test::writeFile(folder / "target.txt", "victim");
  std::filesystem::create_symlink(folder / "target.txt", folder / "link.xml");
  EXPECT_EQ(gf_createPrivateFile(folder / "link.xml"), nullptr);
  EXPECT_EQ(test::readFile(folder / "target.txt"), "victim");
  // An existence check that follows links would call this path free, yet creating through it would
  // make nowhere.txt.
  std::filesystem::create_symlink(folder / "nowhere.txt", folder / "dangling.xml");
  EXPECT_EQ(gf_createPrivateFile(folder / "dangling.xml"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere.txt"));
}

}  // namespace
}  // namespace tlx
