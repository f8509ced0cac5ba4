// The refused open through the whole-file read's open check.
#include "tests/support/refused_open.h"

#include <mutex>
#include <system_error>

#include "platform/system/whole_file.h"

namespace tlx::test {
namespace {

std::mutex refusedMutex;
std::filesystem::path refusedPath;  // guarded by refusedMutex; the check runs on any thread

std::error_code lf_refuse(const std::filesystem::path& path) {
  std::lock_guard lock(refusedMutex);
  return path == refusedPath ? std::make_error_code(std::errc::permission_denied) : std::error_code();
}

}  // namespace

RefusedOpen::RefusedOpen(const std::filesystem::path& path) {
  {
    std::lock_guard lock(refusedMutex);
    refusedPath = path;
  }
  gf_installOpenCheck(&lf_refuse);
}

RefusedOpen::~RefusedOpen() {
  gf_installOpenCheck(nullptr);
  std::lock_guard lock(refusedMutex);
  refusedPath.clear();
}

}  // namespace tlx::test
