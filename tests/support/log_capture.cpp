// Log capture for tests.
#include "tests/support/log_capture.h"

#include <sstream>

#include "core/log.h"

namespace tlx::test {

// Enters a fresh current folder before opening the log, and closes the log before that folder is
// removed, since members are destroyed after the destructor's body.
LogCapture::LogCapture() : folder_(true) { gf_openLogFile(); }

LogCapture::~LogCapture() { gf_closeLogFile(); }

std::string LogCapture::text() const {
  gf_flushLog();
  return readFile(folder_ / "Log.txt");
}

std::vector<std::string> LogCapture::lines() const {
  std::istringstream in(text());
  std::vector<std::string> out;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace tlx::test
