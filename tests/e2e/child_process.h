// Test helper: a program run as a child process with its own environment, working folder and
// output file, ended by the destructor when it still runs (so a failed test leaves no process).
//
// Call order: construct (starts it), then running / signal / waitFor from the one thread
// that owns it. Each waitFor reaps at most once; the exit is remembered.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tlx::test {

class ChildProcess {
 public:
  // Raises std::runtime_error when the program cannot be started. Its standard output and
  // error go to the output file.
  ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::filesystem::path& folder, const std::filesystem::path& outputFile);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running();
  void signal(int number);
  // The exit code (128 + the signal's number when a signal ended it), or none when it still
  // runs after the time limit.
  std::optional<int> waitFor(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = 0;
  std::optional<int> exit_;
};

// This process's environment less the variables named (by "NAME="), followed by the extra
// "NAME=value" entries.
std::vector<std::string> gf_environmentWith(const std::vector<std::string>& dropped,
                                            const std::vector<std::string>& extra);

}  // namespace tlx::test
