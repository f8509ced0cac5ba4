// Program-folder, elevation and write tests in their POSIX forms.
#include "platform/system/install_checks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tlx {

std::vector<std::filesystem::path> gf_programFilesFolders() { return {"/usr", "/opt"}; }

std::filesystem::path gf_executableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

bool gf_isProcessElevated() { return geteuid() == 0; }

bool gf_canWriteTestFile(const std::filesystem::path& folder) {
  // An unnamed file vanishes with its descriptor; where the file system has none, a new
  // named file is made exclusively (never following a link) and removed again.
  std::filesystem::path named;
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    named = folder / ".write_test.tmp";
    fd = open(named.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) return false;
  const char byte = 0;
  const bool written = write(fd, &byte, 1) == 1;
  close(fd);
  if (!named.empty()) unlink(named.c_str());
  return written;
}

}  // namespace tlx
