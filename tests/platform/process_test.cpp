// Starting the desktop's opener, and the install-place checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/system/install_checks.h"
#include "platform/system/process.h"
#include "tests/support/fake_opener.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

// Starts real child programs and reads back the arguments and environment they received, then
// probes folders with the write test. Children run unwaited, so a test calls
// gf_waitForStartedPrograms() before it relies on their output.
TEST(Process, ProgramsThatCannotStartGiveFalse) {
  EXPECT_FALSE(gf_startProgram({}));
  EXPECT_FALSE(gf_startProgram({"orva-no-such-program-here"}));
}

TEST(Process, OpenerGetsTheAbsoluteFolderAsItsOneArgument) {
  test::FakeOpener opener;
  test::TempFolder current(true);
  // Texts that a shell would split, expand or run; and a name that looks like an option.
  const std::string odd = "a b;echo x $(id) 'q' \"d\" *";
  std::filesystem::create_directories(current / odd);
  std::filesystem::create_directories(current / "-x");

  // The openers run unwaited; let each finish so the recorded order is the call order.
  EXPECT_TRUE(gf_openFolderWithDesktop(current / odd));
  gf_waitForStartedPrograms();
  // A relative name is made absolute first, so the opener sees a path starting with a slash and
  // cannot take "-x" for an option.
  EXPECT_TRUE(gf_openFolderWithDesktop("-x"));
  const std::string here = std::filesystem::current_path().string();
  // Each start records the argument count and then the argument, so "1" shows that the odd name
  // arrived whole.
  EXPECT_EQ(opener.lines(), (std::vector<std::string>{"1", (current / odd).string(), "1", here + "/-x"}));
}

TEST(Process, ProgramGetsTheEnvironmentWithoutTheAccountKey) {
  test::TempFolder folder;
  const auto script = folder / "print-environment";
  test::writeFile(script, "#!/bin/sh\nenv > \"$1\"\n");
  // The script needs its execute bit to be started directly.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const test::ScopedEnv key("ORVA_RT_LICENSE", "secret-key");
  // This name begins with the removed one, so a filter that compared only the prefix would drop it
  // too.
  const test::ScopedEnv lookalike("ORVA_RT_LICENSE_NOTE", "kept");
  const test::ScopedEnv other("ORVA_PROCESS_TEST", "kept too");

  ASSERT_TRUE(gf_startProgram({script.string(), (folder / "environment.txt").string()}));
  gf_waitForStartedPrograms();
  // The added newline lets the first variable match a "\nNAME=" search like the others.
  const std::string environment = "\n" + test::readFile(folder / "environment.txt");
  // Searching for the value catches the key under whatever name it might be passed on.
  EXPECT_EQ(environment.find("secret-key"), std::string::npos) << environment;
  EXPECT_NE(environment.find("\nORVA_RT_LICENSE_NOTE=kept\n"), std::string::npos) << environment;
  EXPECT_NE(environment.find("\nORVA_PROCESS_TEST=kept too\n"), std::string::npos) << environment;
}

TEST(InstallChecks, WriteTestCreatesNothingThatStays) {
  test::TempFolder folder;
  EXPECT_TRUE(gf_canWriteTestFile(folder.path()));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  EXPECT_FALSE(gf_canWriteTestFile(folder / "missing"));
  test::writeFile(folder / "file", "x");
  EXPECT_FALSE(gf_canWriteTestFile(folder / "file"));
}

TEST(InstallChecks, WriteTestNeverFollowsAnExistingTestFileName) {
  test::TempFolder folder;
  test::writeFile(folder / "victim", "keep me");
  std::filesystem::create_symlink(folder / "victim", folder / ".write_test.tmp");
  // The result is ignored on purpose: only the untouched target and the surviving link matter
  // here.
  gf_canWriteTestFile(folder.path());
  EXPECT_EQ(test::readFile(folder / "victim"), "keep me");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / ".write_test.tmp"));
}

}  // namespace
}  // namespace tlx
