// Replacing a file through a temporary sibling: the target changes only as a whole.
#include "core/file_replace.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

// Exercises the replacement of a file by way of a temporary sibling that a callback fills. The
// callback's result decides whether the sibling takes the target's place, and the tests then look
// at the target's content and count the folder's entries. A count of one means that only the
// target is left and no temporary file stayed behind.
size_t lf_entryCount(const std::filesystem::path& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileReplaceTest, TempSiblingLiesBesideTheTargetAndIsNewEachTime) {
  const std::filesystem::path target = "some/folder/file.xml";
  const auto first = gf_tempSiblingOf(target);
  // The sibling has to be in the target's own folder, because a rename can replace a file only
  // within one filesystem.
  EXPECT_EQ(first.parent_path(), target.parent_path());
  EXPECT_TRUE(first.filename().string().starts_with("file.xml."));
  EXPECT_EQ(first.extension(), ".part");
  // A second call for the same target gives another name, so two replacements do not write into
  // one temporary file.
  EXPECT_NE(gf_tempSiblingOf(target), first);
}

TEST(FileReplaceTest, WrittenFileReplacesTheTarget) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  test::writeFile(target, "old");
  EXPECT_TRUE(gf_replaceFile(target, [](const std::filesystem::path& temp) {
    test::writeFile(temp, "new");
    return true;
  }));
  EXPECT_EQ(test::readFile(target), "new");
  EXPECT_EQ(lf_entryCount(folder.path()), 1u);
}

TEST(FileReplaceTest, FailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  test::TempFolder folder;
  const auto target = folder / "file.txt";
  test::writeFile(target, "old");
  // Three failures run against the same target: a callback that reports false after a partial
  // write, one that reports success without creating the file, and one that throws. The exception
  // must reach the caller, but only after the partial file is removed.
  EXPECT_FALSE(gf_replaceFile(target, [](const std::filesystem::path& temp) {
    test::writeFile(temp, "half");
    return false;
  }));
  EXPECT_FALSE(gf_replaceFile(target, [](const std::filesystem::path&) { return true; }));  // wrote nothing
  EXPECT_THROW(gf_replaceFile(target,
                              [](const std::filesystem::path& temp) -> bool {
                                test::writeFile(temp, "half");
                                throw std::runtime_error("disk gone");
                              }),
               std::runtime_error);
  // Checked once after all three failures, as a change or leftover from any of them would still
  // show here.
  EXPECT_EQ(test::readFile(target), "old");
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

}  // namespace
}  // namespace tlx
