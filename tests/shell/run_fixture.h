// Fixture of the run control tests: the shell fixture with its window, and a test clock in
// which every sleep of the run passes at once and advances the time it shows.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/run_clock.h"
#include "tests/shell/shell_fixture.h"

namespace tlx::test {

class RunTest : public ShellTest {
 protected:
  RunTest();
  ~RunTest() override;

  // The time slept since the test began.
  std::chrono::milliseconds slept() const { return slept_; }
  // Called after every sleep, with the time slept so far.
  std::function<void(std::chrono::milliseconds)> onSleep;

  // The lines logged that contain the text.
  std::vector<std::string> loggedContaining(std::string_view text) const;
  std::vector<std::string> posts() const;  // the window's "post ..." calls

 private:
  RunTime now_{};
  std::chrono::milliseconds slept_{0};
};

}  // namespace tlx::test
