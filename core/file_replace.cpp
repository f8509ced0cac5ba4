// Replacing a file through a temporary sibling and a rename.
#include "core/file_replace.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>

namespace tlx {
namespace {

// Shared by all threads; fetch_add hands each caller a different number, so two calls in this
// process get different names.
std::atomic<uint64_t> tempCounter{0};

void lf_removeQuietly(const std::filesystem::path& path) {
  // The error_code form keeps a failed removal from raising, which would displace the exception
  // gf_replaceFile is passing on.
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

std::filesystem::path gf_tempSiblingOf(const std::filesystem::path& target) {
  std::filesystem::path name = target.filename();
  // fetch_add returns the old value, so the first call, for "a.xml", gives "a.xml.1.part".
  name += "." + std::to_string(tempCounter.fetch_add(1) + 1) + ".part";
  return target.parent_path() / name;
}

bool gf_replaceFile(const std::filesystem::path& target,
                    const std::function<bool(const std::filesystem::path& temp)>& write) {
  const std::filesystem::path temp = gf_tempSiblingOf(target);
  bool written = false;
  try {
    written = write(temp);
  } catch (...) {
    lf_removeQuietly(temp);
    throw;
  }
  std::error_code ec;
  // A write that returns true but left no regular file ends at the removal below, with the target
  // untouched.
  if (written && std::filesystem::is_regular_file(temp, ec)) {
    std::filesystem::rename(temp, target, ec);
    if (!ec) return true;
  }
  lf_removeQuietly(temp);
  return false;
}

}  // namespace tlx
