// A child process for the end-to-end test.
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <stdexcept>
#include <string_view>
#include <thread>

// Starts a program with posix_spawn and follows it by polling waitpid without blocking. The first
// poll that finds the child ended reaps it and keeps its exit code, which later calls return
// without asking the system again. Signalling, waiting and destruction all go through that poll
// first.
extern char** environ;

namespace tlx::test {
namespace {

// The pointers borrow the strings' own buffers, so the texts must outlive the result; the closing
// null ends the list for posix_spawn.
std::vector<char*> lf_pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// An exit with 3 gives 3; an end by SIGKILL (9) gives 137.
int lf_exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, const std::filesystem::path& folder,
                           const std::filesystem::path& outputFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // Must follow the opening of standard output, since it copies that descriptor: both streams then
  // share one file offset and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv = lf_pointers(arguments);
  std::vector<char*> envp = lf_pointers(environment);
  const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + arguments[0]);
}

ChildProcess::~ChildProcess() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

bool ChildProcess::running() {
  if (exit_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exit_ = lf_exitCode(status);
  return false;
}

void ChildProcess::signal(int number) {
  // The poll comes first because the id of a reaped child may already belong to another process.
  if (running()) ::kill(pid_, number);
}

std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds limit) {
  // A guard against a program that does not end, not a timing the test relies on.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    // Checked only after a poll, so a child that has already ended gives its code even with a
    // limit of zero.
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exit_;
}

std::vector<std::string> gf_environmentWith(const std::vector<std::string>& dropped,
                                            const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    bool drop = false;
    // The "=" keeps longer names: dropping "ORVA_SIM" leaves "ORVA_SIM_TRACE=x" in place.
    for (const std::string& name : dropped) drop = drop || text.starts_with(name + "=");
    if (!drop) entries.emplace_back(text);
  }
  // Nothing is replaced here: a variable that is inherited and also in extra appears twice unless
  // it is named in dropped.
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

}  // namespace tlx::test
