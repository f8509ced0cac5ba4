// Log.txt: header line, backup generations, the writers and the unmatched-livery list.
#include "core/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/system/clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

TEST(Log, FirstStartWritesOnlyTheHeaderLine) {
  TempFolder folder(true);
  gf_setTestClock(SystemTime(std::chrono::seconds(1797311364)));
  gf_openLogFile();
  gf_setTestClock(std::nullopt);
  gf_closeLogFile();
  EXPECT_EQ(readFile("Log.txt"), "Tue Dec 15 05:09:24 2026 (utc) ORVA version 11.10.3 for MSFS 2020/2024\n");
  EXPECT_FALSE(std::filesystem::exists("Log0.txt"));
}

TEST(Log, StartsRotateTheThreeGenerations) {
  TempFolder folder(true);
  writeFile("Log.txt", "run 3\n");
  writeFile("Log0.txt", "run 2\n");
  writeFile("Log00.txt", "run 1\n");
  gf_openLogFile();
  gf_closeLogFile();
  EXPECT_EQ(readFile("Log0.txt"), "run 3\n");
  EXPECT_EQ(readFile("Log00.txt"), "run 2\n");
  EXPECT_EQ(readFile("Log000.txt"), "run 1\n");
  EXPECT_NE(readFile("Log.txt").find("(utc) ORVA version 11.10.3 for MSFS 2020/2024"), std::string::npos);

  // A fourth start drops the oldest generation.
  gf_openLogFile();
  gf_closeLogFile();
  EXPECT_EQ(readFile("Log000.txt"), "run 2\n");
  EXPECT_EQ(readFile("Log00.txt"), "run 3\n");
}

ino_t lf_inode(const char* path) {
  struct stat info {};
  EXPECT_EQ(stat(path, &info), 0) << path;
  return info.st_ino;
}

// A copy onto a full disk leaves the generation empty and the previous log gone; a rename
// writes no data, so each generation is the very file it was.
TEST(Log, RotationMovesEachGenerationAsAWholeFile) {
  TempFolder folder(true);
  writeFile("Log.txt", "run 3\n");
  writeFile("Log0.txt", "run 2\n");
  writeFile("Log00.txt", "run 1\n");
  const ino_t run3 = lf_inode("Log.txt");
  const ino_t run2 = lf_inode("Log0.txt");
  const ino_t run1 = lf_inode("Log00.txt");
  gf_openLogFile();
  gf_closeLogFile();
  EXPECT_EQ(lf_inode("Log0.txt"), run3);
  EXPECT_EQ(lf_inode("Log00.txt"), run2);
  EXPECT_EQ(lf_inode("Log000.txt"), run1);
}

// The file descriptor of the open Log.txt, found among the process's open files.
int lf_logDescriptor(const std::filesystem::path& logFile) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target == std::filesystem::canonical(logFile))
      return std::stoi(entry.path().filename().string());
  }
  return -1;
}

// Log.txt on a full disk: the writes fail from the first full buffer on, and stderr says so
// once, however many lines are lost after it.
TEST(Log, AFailedWriteIsToldOnceOnStderr) {
  test::LogCapture log;
  const int logFd = lf_logDescriptor(log.folder() / "Log.txt");
  ASSERT_GE(logFd, 0);
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(dup2(full, logFd), logFd);  // every later write of the log fails with ENOSPC
  close(full);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 200; ++i) gf_logLine("line {} {}", i, std::string(60, 'x'));
  gf_logError("an error line is flushed at once");
  gf_flushLog();
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "ORVA: writing Log.txt failed (is the disk full?); later log lines are lost\n");
}

TEST(Log, WritersAndTheirPrefixes) {
  test::LogCapture log;
  gf_logLine("plain {}", 1);
  gf_logError("failed: {}", "disk");
  gf_logIndentedLine("continued");
  gf_logAndFlush("two\nlines");
  gf_logLine("");
  const std::vector<std::string> expected = {
      "plain 1", "==> failed: disk", "          continued", "two", "lines", ""};
  EXPECT_EQ(log.lines(), expected);
}

TEST(Log, ErrorLinesReachTheDiskAtOnce) {
  test::LogCapture log;
  gf_logError("urgent");
  // Read without the capture's own flush.
  EXPECT_NE(readFile(log.folder() / "Log.txt").find("==> urgent\n"), std::string::npos);
}

TEST(Log, NothingIsWrittenWhileClosed) {
  TempFolder folder(true);
  gf_logLine("lost");
  gf_logError("lost too");
  EXPECT_FALSE(gf_isLogOpen());
  EXPECT_FALSE(std::filesystem::exists("Log.txt"));
}

TEST(Log, OpenFailureRaisesItsText) {
  if (geteuid() == 0) GTEST_SKIP() << "root can write into a read-only folder";
  TempFolder folder(true);
  chmod(folder.path().c_str(), 0500);
  try {
    gf_openLogFile();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to write file Log.txt");
  }
  chmod(folder.path().c_str(), 0700);
}

TEST(Log, OpenFailureWhenLogTxtIsAFolder) {
  TempFolder folder(true);
  std::filesystem::create_directory("Log.txt");
  EXPECT_THROW(gf_openLogFile(), std::runtime_error);
  EXPECT_FALSE(gf_isLogOpen());
}

TEST(Log, GenerationsUseTheLastDotOfThePath) {
  test::LogCapture log;
  writeFile("dir.d/settings", "x");
  std::filesystem::create_directory("dir0.d");
  EXPECT_TRUE(gf_save1GenerationOf("dir.d/settings"));  // the zero goes into the folder name
  EXPECT_EQ(readFile("dir0.d/settings"), "x");
  EXPECT_FALSE(gf_save1GenerationOf("nodot"));
  EXPECT_FALSE(gf_saveUpto3GenerationsOf("nodot"));
  EXPECT_TRUE(gf_saveUpto3GenerationsOf("missing.xml"));  // nothing to copy is no failure
  const std::vector<std::string> expected = {"==> gf_save1GenerationOf: no dot in filename: nodot",
                                             "==> gf_saveUpto3GenerationsOf: no dot in filename: nodot"};
  EXPECT_EQ(log.lines(), expected);
}

TEST(Log, FailedCopyIsReported) {
  test::LogCapture log;
  writeFile("a.d/settings", "x");  // no folder a0.d to copy into
  EXPECT_FALSE(gf_save1GenerationOf("a.d/settings"));
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("==> copy a.d/settings -> a0.d/settings failed: ", 0), 0u) << lines[0];
}

TEST(Log, NoMatchList) {
  test::LogCapture log;
  gf_logNoMatchList();
  EXPECT_TRUE(log.lines().empty());
  unmatchedLiveryTexts.insert("DLH A320 D-AIZZ");
  unmatchedLiveryTexts.insert("PVT C172");
  gf_logNoMatchList();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "No match found for:");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(unmatchedLiveryTexts.size(), 2u);  // logging does not empty it
  gf_clearNoMatchList();
  EXPECT_TRUE(unmatchedLiveryTexts.empty());
}

}  // namespace
}  // namespace tlx
