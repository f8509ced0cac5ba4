// A second start of the program while the first holds the single-instance lock.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/single_instance.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace tlx {
namespace {

// The environment of this process without the variables the child must not inherit,
// followed by the given ones.
std::vector<std::string> lf_childEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("DISPLAY=") || text.starts_with("XDG_RUNTIME_DIR=") ||
        text.starts_with("XDG_CONFIG_HOME="))
      continue;
    entries.emplace_back(text);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

// Runs the program in the folder and gives its exit status; -1 when it could not be run or
// did not end in time (it is then killed).
int lf_runProgram(const std::filesystem::path& folder, const std::vector<std::string>& environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::string program = ORVA_EXECUTABLE;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  // A guard against a program that would not end, not a timing the test relies on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SecondInstanceTest, EndsAtOnceWith255WithoutWritingAnything) {
  const test::TempFolder runtime;
  const test::TempFolder current;
  const SingleInstanceLock first = gf_lockSingleInstance({runtime.path(), false});
  ASSERT_EQ(first.state(), InstanceLockState::Held);

  const int status = lf_runProgram(current.path(),
                                   lf_childEnvironment({"XDG_RUNTIME_DIR=" + runtime.path().string(),
                                                        "XDG_CONFIG_HOME=" + (current / "config").string()}));
  EXPECT_EQ(status, 255);
  EXPECT_TRUE(std::filesystem::is_empty(current.path()));  // no Log.txt, no settings folder
}

}  // namespace
}  // namespace tlx
