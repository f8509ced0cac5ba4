// Test helper: opens Log.txt in a fresh current folder for one scope, so a test can read
// back what was logged. One at a time (the log is process-wide).
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tlx::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line logged since the header line (the header itself excluded).
  std::vector<std::string> lines() const;
  // The whole Log.txt, header included.
  std::string text() const;
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
};

}  // namespace tlx::test
