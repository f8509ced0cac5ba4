// The single-instance lock on POSIX: flock on a file in the user's runtime folder.
#include "platform/system/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tlx {
namespace {

std::string lf_errnoText(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// A folder under a shared /tmp must be ours alone, or another user could hold or replace
// the lock file. Empty when the folder is usable, else the reason.
std::string lf_makePrivateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) {
    if (::chmod(folder.c_str(), 0700) != 0) return lf_errnoText("chmod", folder);  // a umask may take bits
  } else if (errno != EEXIST) {
    return lf_errnoText("mkdir", folder);
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return lf_errnoText("lstat", folder);
  if (!S_ISDIR(status.st_mode)) return folder.string() + " is not a folder";
  if (status.st_uid != ::geteuid()) return folder.string() + " belongs to another user";
  if ((status.st_mode & 077) != 0) return folder.string() + " is open to other users";
  return {};
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(InstanceLockState state, int fd, std::string error)
    : state_(state), fd_(fd), error_(std::move(error)) {}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

SingleInstanceLock::SingleInstanceLock(SingleInstanceLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

InstanceLockFolder gf_instanceLockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && std::filesystem::path(runtime).is_absolute()) return {runtime, false};
  return {std::filesystem::path("/tmp") / ("ORVA-" + std::to_string(::geteuid())), true};
}

SingleInstanceLock gf_lockSingleInstance(const InstanceLockFolder& folder) {
  if (folder.makePrivate) {
    std::string error = lf_makePrivateFolder(folder.path);
    if (!error.empty()) return {InstanceLockState::Failed, -1, std::move(error)};
  }
  const std::filesystem::path file = folder.path / instanceLockFileName;
  // Close-on-exec: a program started by this one must not keep the lock after it ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {InstanceLockState::Failed, -1, lf_errnoText("open", file)};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {InstanceLockState::Held, fd, {}};
  const bool heldElsewhere = errno == EWOULDBLOCK;
  std::string error = lf_errnoText("flock", file);
  ::close(fd);
  if (heldElsewhere) return {InstanceLockState::HeldElsewhere, -1, {}};
  return {InstanceLockState::Failed, -1, std::move(error)};
}

}  // namespace tlx
