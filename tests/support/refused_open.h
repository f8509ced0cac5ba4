// Test helper: for one scope, every whole-file read of one path fails to open with EACCES,
// as a file of mode 000 does for anyone but root (the tests may run as root). One at a time.
#pragma once

#include <filesystem>

namespace tlx::test {

class RefusedOpen {
 public:
  explicit RefusedOpen(const std::filesystem::path& path);
  ~RefusedOpen();
  RefusedOpen(const RefusedOpen&) = delete;
  RefusedOpen& operator=(const RefusedOpen&) = delete;
};

}  // namespace tlx::test
