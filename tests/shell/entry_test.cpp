// The process entry: the command line, a whole run of the headless window from its first
// message to the close box, and the failures that end the start.
#include "shell/entry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/status_line.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/refused_open.h"

namespace tlx {
namespace {

using test::ShellTest;

TEST(ProductionOptionTest, ReadsTheLastProductionArgument) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<bool> option;
  };
  const std::vector<Case> cases{
      {{}, std::nullopt},
      {{"--production"}, true},
      {{"/PRODUCTION"}, true},
      {{"--Production"}, true},
      {{"--no-production"}, false},
      {{"/No-Production"}, false},
      {{"--production", "--no-production"}, false},
      {{"--no-production", "x", "/production"}, true},
      {{"production", "--production=1", "-production"}, std::nullopt},
      {{"--PRODUCTION\xC3\xA9", "\xFF\xFE--production"}, std::nullopt},  // bytes above 127 match nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(gf_productionOption(c.arguments), c.option);
  }
}

class EntryTest : public ShellTest {
 protected:
  // Runs the process entry on a thread of its own, which stands for the GUI thread, until
  // the window's loop ends.
  void start(std::vector<std::string> arguments, InstanceLockState lockState = InstanceLockState::Held) {
    gf_closeLogFile();  // the entry opens Log.txt itself, in the same folder
    entry_ = std::thread([this, arguments = std::move(arguments), lockState] {
      const SingleInstanceLock lock(lockState, -1, "lock folder refused");
      exitCode_ = gf_runProcess(&window_, arguments, lock);
    });
  }
  int finish() {
    entry_.join();
    return exitCode_;
  }
  // Waits (bounded) until the window has been asked for the call.
  bool waitForCall(const std::string& call) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto calls = window_.calls();
      if (std::find(calls.begin(), calls.end(), call) != calls.end()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Waits (bounded) until the condition holds.
  static bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  bool called(const std::string& call) const {
    const auto calls = window_.calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  std::thread entry_;
  int exitCode_ = -1;
};

// Without "docs" the run ends with SYSTEM ERROR and keeps its error line until the close.
TEST_F(EntryTest, RunsUntilTheCloseBoxEndsTheProgram) {
  start({});
  ASSERT_TRUE(waitForCall("post StartRun"));
  ASSERT_TRUE(waitFor([this] { return logged("Error 41: ORVA must be run from the ORVA folder!"); }));
  window_.pressClose();
  EXPECT_EQ(finish(), 0);

  EXPECT_TRUE(called("create 'ORVA' 400,20 880x476"));
  EXPECT_TRUE(called("post EndProgram"));
  EXPECT_TRUE(called("quit 0"));
  EXPECT_FALSE(productionMode);
  EXPECT_EQ(gf_errorText(), "41: ORVA must be run from the ORVA folder!");
  EXPECT_TRUE(gf_userClosed());
  EXPECT_TRUE(std::filesystem::is_directory(settings_.path()));
  EXPECT_EQ(storedValue("MAIN_WINDOW_X"), "400");  // the position saved at the end
  EXPECT_EQ(storedValue("MAIN_WINDOW_Y"), "20");
  EXPECT_TRUE(logged("Exiting: SYSTEM ERROR"));
  EXPECT_TRUE(logged("User closed ORVA"));
  EXPECT_FALSE(logged("Close window button clicked, closing ORVA ..."));  // shown, not logged
  EXPECT_FALSE(logged("==> No single-instance lock, a second start is not refused: lock folder refused"));
}

// Production mode has nobody to close the window: a failed run ends the process at once.
TEST_F(EntryTest, ASystemErrorInProductionModeEndsWithAFailureCode) {
  start({"--production"});
  EXPECT_EQ(finish(), 1);
  EXPECT_TRUE(productionMode);
  EXPECT_TRUE(called("post EndProgram"));
  EXPECT_TRUE(logged("Exiting: SYSTEM ERROR"));
  EXPECT_FALSE(logged("User closed ORVA"));
}

TEST_F(EntryTest, NotesALockThatCouldNotBeTaken) {
  start({}, InstanceLockState::Failed);
  ASSERT_TRUE(waitForCall("post StartRun"));
  window_.pressClose();
  EXPECT_EQ(finish(), 0);
  EXPECT_FALSE(productionMode);
  EXPECT_TRUE(logged("==> No single-instance lock, a second start is not refused: lock folder refused"));
}

TEST_F(EntryTest, ExitCodeOfTheRunIsTheProcessExitCode) {
  runState.exitCode = 3;
  start({"--production", "--no-production"});
  ASSERT_TRUE(waitForCall("post StartRun"));
  window_.pressClose();
  EXPECT_EQ(finish(), 3);
  EXPECT_FALSE(productionMode);
}

// A settings file that is there but cannot be read (mode 000 for the user) holds every
// setting and the account key: the run ends on its error, and nothing writes over the file.
TEST_F(EntryTest, AnUnreadableSettingsFileEndsTheRunAndIsLeftAsItWas) {
  std::filesystem::create_directory("docs");
  writeRows({{"MAIN_WINDOW_X", "123"}, {"RANGE", "77"}, {"RT_LICENSE", "abc123-key"}});
  const std::string before = test::readFile(parametersFile());
  const std::string path = parametersFile().string();
  {
    const test::RefusedOpen refused(parametersFile());
    start({});
    ASSERT_TRUE(waitFor([this] { return logged("Exiting: SYSTEM ERROR"); }));
    window_.pressClose();
    EXPECT_EQ(finish(), 0);
  }
  EXPECT_EQ(test::readFile(parametersFile()), before);
  EXPECT_FALSE(std::filesystem::exists(settings_ / "parameters0.xml"));
  EXPECT_EQ(gf_errorText(), "filesystem error: read: Permission denied [" + path + "]");
  const auto lines = log_.lines();
  std::vector<std::string> naming;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(naming),
               [&path](const std::string& line) { return line.find(path) != std::string::npos; });
  EXPECT_EQ(naming,
            std::vector<std::string>{"Error filesystem error: read: Permission denied [" + path + "]"});
  EXPECT_TRUE(called("create 'ORVA' 400,20 880x476"));  // the position could not be read
}

TEST_F(EntryTest, ASettingsFolderThatCannotBeMadeEndsTheStart) {
  test::writeFile(settings_ / "blocker", "a file where a folder should be");
  gf_setTestSettingsFolder(settings_ / "blocker" / "ORVA");
  start({});
  EXPECT_EQ(finish(), 1);
  EXPECT_FALSE(called("create 'ORVA' 400,20 880x476"));
  const auto calls = window_.calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(calls.back().starts_with("warning 'ORVA' 'Failed to create directory: ")) << calls.back();
  const auto lines = log_.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("Failed to create directory: ");
  }));
}

TEST(EntryLogTest, ALogThatCannotBeOpenedIsShownAndEndsTheProcess) {
  test::resetShellState();
  const test::TempFolder current(true);
  std::filesystem::create_directory(current / "Log.txt");  // a folder in the log's place
  RecordingWindow window;
  const SingleInstanceLock lock(InstanceLockState::Held, -1, "");
  EXPECT_EQ(gf_runProcess(&window, {}, lock), 1);
  EXPECT_EQ(window.calls(),
            (std::vector<std::string>{
                "warning 'ORVA' 'Failed to write file Log.txt: ORVA needs a writable current folder.'"}));
  EXPECT_FALSE(gf_isLogOpen());
}

}  // namespace
}  // namespace tlx
