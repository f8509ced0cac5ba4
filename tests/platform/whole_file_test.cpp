// Whole files: the target of a replacement changes only as a whole and stays owner-only,
// deciphered files are created owner-only, and a read reports why it failed.
#include "platform/system/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "tests/support/refused_open.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

// Counts the direct entries of a folder. The tests use it to prove that no temporary folder was
// left beside the target.
size_t lf_entryCount(const std::filesystem::path& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Gives the permission bits alone, without the file type. It follows links, and a path that cannot
// be read fails the test and gives 0.
unsigned lf_mode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST(FileReplaceTest, TempSiblingLiesBesideTheTargetAndIsNewEachTime) {
  const std::filesystem::path target = "some/folder/file.xml";
  const auto first = gf_tempSiblingOf(target);
  EXPECT_EQ(first.parent_path(), target.parent_path());
  EXPECT_TRUE(first.filename().string().starts_with("file.xml."));
  EXPECT_EQ(first.extension(), ".part");
  // The name differs although nothing was created under the first one, so it does not depend on
  // what is in the folder.
  EXPECT_NE(gf_tempSiblingOf(target), first);
}

TEST(FileReplaceTest, WrittenFileReplacesTheTarget) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  test::writeFile(target, "old");
  // The writer fills the path it is given and says whether that worked. Only then does the file
  // take the target's place.
  EXPECT_TRUE(gf_replaceFile(target, [](const std::filesystem::path& temp) {
    test::writeFile(temp, "new");
    return true;
  }));
  EXPECT_EQ(test::readFile(target), "new");
  // The target is the single entry left, so the temporary folder is gone as well.
  EXPECT_EQ(lf_entryCount(folder.path()), 1u);
}

TEST(FileReplaceTest, FailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  test::writeFile(target, "old");
  EXPECT_FALSE(gf_replaceFile(target, [](const std::filesystem::path& temp) {
    test::writeFile(temp, "half");
    return false;
  }));
  // A writer that claims success without making a file leaves nothing to put in place, so this
  // counts as a failure too.
  EXPECT_FALSE(gf_replaceFile(target, [](const std::filesystem::path&) { return true; }));  // wrote nothing
  EXPECT_THROW(gf_replaceFile(target,
                              [](const std::filesystem::path& temp) -> bool {
                                test::writeFile(temp, "half");
                                // The exception must reach the caller, but only after the
                                // half-written file is cleared away. The lambda names its return
                                // type because it has no return from which bool could be deduced.
                                throw std::runtime_error("disk gone");
                              }),
               std::runtime_error);
  EXPECT_EQ(test::readFile(target), "old");
  // One count covers all three failures above: a refusal, a missing file and an exception.
  EXPECT_EQ(lf_entryCount(folder.path()), 1u);
}

TEST(FileReplaceTest, MissingTargetIsCreated) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  EXPECT_TRUE(gf_replaceFile(target, [](const std::filesystem::path& temp) {
    test::writeFile(temp, "first");
    return true;
  }));
  EXPECT_EQ(test::readFile(target), "first");
}

TEST(FileReplaceTest, NewContentIsWrittenOwnerOnlyAndStaysSo) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  test::writeFile(target, "old");
  // Sets the wide mode explicitly, so that the result does not depend on the umask and the
  // replacement visibly narrows it.
  std::filesystem::permissions(target, std::filesystem::perms(0644));
  EXPECT_TRUE(gf_replaceFile(target, [&target](const std::filesystem::path& temp) {
    // The temporary file keeps the target's name and lies in a folder of its own. That folder's
    // 0700 mode shields the content while the writer, which knows nothing of modes, is at work.
    EXPECT_EQ(temp.filename(), target.filename());
    EXPECT_EQ(lf_mode(temp.parent_path()), 0700u) << "others could read the half-written file";
    test::writeFile(temp, "new");
    return true;
  }));
  // Neither the target's former 0644 nor the mode the writer's file was created with carries over.
  EXPECT_EQ(lf_mode(target), 0600u);
  EXPECT_EQ(lf_entryCount(folder.path()), 1u);
}

// A process that ended mid-write leaves its folder; a later replacement that draws the same
// name takes the next one and leaves what it did not make alone.
TEST(FileReplaceTest, AFolderLeftBehindIsNeitherReusedNorRemoved) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  const std::string drawn = gf_tempSiblingOf(target).filename().string();  // "file.txt.N.part"
  // Cuts N out of the name: "file.txt." has 9 characters and ".part" has 5, so the 16 characters
  // of "file.txt.12.part" leave the 2 of "12".
  const std::string number = drawn.substr(9, drawn.size() - 9 - 5);
  // The numbers rise by one with each name drawn, so N + 1 is what the replacement below would
  // draw first. The folder made here blocks exactly that name.
  const auto leftover = folder / ("file.txt." + std::to_string(std::stoull(number) + 1) + ".part");
  std::filesystem::create_directory(leftover);
  test::writeFile(leftover / "file.txt", "someone else's");
  EXPECT_TRUE(gf_replaceFile(target, [&leftover](const std::filesystem::path& temp) {
    EXPECT_NE(temp.parent_path(), leftover);
    test::writeFile(temp, "new");
    return true;
  }));
  EXPECT_EQ(test::readFile(target), "new");
  EXPECT_EQ(test::readFile(leftover / "file.txt"), "someone else's");
}

TEST(WholeFileRead, GivesTheBytesOrTheReason) {
  test::TempFolder folder;
  // The length is given because the text holds a null byte, at which a plain literal would end
  // after "a".
  test::writeFile(folder / "file.xml", std::string("a\0b\r\n", 5));
  std::string bytes = "stale";
  // The result is an error code, so false means that the read succeeded.
  EXPECT_FALSE(gf_readWholeFile(folder / "file.xml", &bytes));
  EXPECT_EQ(bytes, std::string("a\0b\r\n", 5));
  EXPECT_EQ(gf_readWholeFile(folder / "missing.xml", &bytes), std::errc::no_such_file_or_directory);
  EXPECT_EQ(gf_readWholeFile(folder.path(), &bytes), std::errc::is_a_directory);
  // A failed read leaves the string empty, so a caller cannot take earlier content for the file's.
  EXPECT_EQ(bytes, "");

  {
    // Refuses the opening of this one path until the block ends.
    const test::RefusedOpen refused(folder / "file.xml");
    EXPECT_EQ(gf_readWholeFile(folder / "file.xml", &bytes), std::errc::permission_denied);
    // A different path must not be refused with it. This file does not exist, so its read fails
    // for another reason.
    EXPECT_FALSE(gf_readWholeFile(folder / "other.xml", &bytes) == std::errc::permission_denied);
  }
  EXPECT_FALSE(gf_readWholeFile(folder / "file.xml", &bytes));
}

TEST(PrivateFile, NewFileIsOwnerOnly) {
  test::TempFolder folder;
  // The caller owns the stream and has to close it. A null pointer means that no file was made.
  std::FILE* file = gf_createPrivateFile(folder / "plain.xml");
  ASSERT_NE(file, nullptr);
  std::fputs("<root/>", file);
  std::fclose(file);
  EXPECT_EQ(lf_mode(folder / "plain.xml"), 0600u);
  EXPECT_EQ(test::readFile(folder / "plain.xml"), "<root/>");
}

TEST(PrivateFile, RefusesExistingFileAndLink) {
  test::TempFolder folder;
  test::writeFile(folder / "old.xml", "kept");
  // An existing file is refused instead of being emptied, which the content check below confirms.
  EXPECT_EQ(gf_createPrivateFile(folder / "old.xml"), nullptr);
  EXPECT_EQ(test::readFile(folder / "old.xml"), "kept");

  // A link planted at the path must not lead the write to its target.
  test::writeFile(folder / "target.txt", "victim");
  std::filesystem::create_symlink(folder / "target.txt", folder / "link.xml");
  EXPECT_EQ(gf_createPrivateFile(folder / "link.xml"), nullptr);
  EXPECT_EQ(test::readFile(folder / "target.txt"), "victim");
  // The link's target does not exist, so a check that follows links would report a free path, and
  // creating the file would then make nowhere.txt.
  std::filesystem::create_symlink(folder / "nowhere.txt", folder / "dangling.xml");
  EXPECT_EQ(gf_createPrivateFile(folder / "dangling.xml"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere.txt"));
}

}  // namespace
}  // namespace tlx
