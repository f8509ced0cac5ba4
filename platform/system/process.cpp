// Program starts with posix_spawnp and a detached reaper per child.
#include "platform/system/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace tlx {
namespace {

// The user's account key may sit in our environment; it is ours alone.
constexpr std::string_view accountKeyEntry = "ORVA_RT_LICENSE=";

std::mutex startedMutex;
std::condition_variable startedEnded;
int runningStarted = 0;

void lf_reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::lock_guard lock(startedMutex);
  --runningStarted;
  startedEnded.notify_all();
}

std::vector<char*> lf_childEnvironment() {
  std::vector<char*> entries;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!std::string_view(*entry).starts_with(accountKeyEntry)) entries.push_back(*entry);
  entries.push_back(nullptr);
  return entries;
}

}  // namespace

bool gf_startProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  std::vector<char*> environment = lf_childEnvironment();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environment.data()) != 0) return false;
  {
    std::lock_guard lock(startedMutex);
    ++runningStarted;
  }
  try {
    std::thread(lf_reap, pid).detach();
  } catch (const std::system_error&) {
    lf_reap(pid);  // no thread to spare: wait here rather than leave a zombie
  }
  return true;
}

bool gf_openFolderWithDesktop(const std::filesystem::path& folder) {
  // Absolute, so the argument can never be read as an option of the opener.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (ec) return false;
  return gf_startProgram({"xdg-open", absolute.string()});
}

void gf_waitForStartedPrograms() {
  std::unique_lock lock(startedMutex);
  startedEnded.wait(lock, [] { return runningStarted == 0; });
}

}  // namespace tlx
