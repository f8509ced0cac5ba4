// Owner-only file creation on POSIX.
#include "platform/system/private_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace tlx {

std::FILE* gf_createPrivateFile(const std::filesystem::path& path) {
  // O_EXCL also refuses a link planted at the path, so nothing outside it is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

}  // namespace tlx
