// Test helper: puts a fake "xdg-open" first in PATH for one scope. It records the number of
// its arguments and each argument, one per line, so a test sees exactly what was started.
#pragma once

#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace tlx::test {

class FakeOpener {
 public:
  FakeOpener();

  // Waits until every started program has ended, then gives the recorded lines: for each
  // start the argument count and then the arguments.
  std::vector<std::string> lines() const;

 private:
  TempFolder folder_;
  ScopedEnv path_;
  ScopedEnv log_;
};

}  // namespace tlx::test
