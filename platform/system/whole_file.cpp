// Whole-file reads, owner-only creation and atomic replacement on POSIX.
#include "platform/system/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace tlx {
namespace {

// Numbers start from the process id, so that a folder left by an earlier process that ended
// mid-write (it had another id) is not drawn again and never blocks a later save.
std::atomic<uint64_t> tempCounter{static_cast<uint64_t>(::getpid()) << 32};
std::atomic<OpenCheck> openCheck{nullptr};

std::error_code lf_lastError() { return {errno, std::generic_category()}; }

bool lf_sync(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

constexpr int holderAttempts = 8;

struct Holder {
  std::filesystem::path path;
  bool made = false;
  bool taken = false;  // every name drawn was there already
};

// A new owner-only folder beside the target. A name left by an earlier process that ended
// mid-write is skipped, never reused.
Holder lf_makeHolder(const std::filesystem::path& target) {
  Holder holder;
  for (int attempt = 0; attempt < holderAttempts; ++attempt) {
    holder.path = gf_tempSiblingOf(target);
    if (::mkdir(holder.path.c_str(), 0700) == 0) {
      holder.made = true;
      return holder;
    }
    if (errno != EEXIST) return holder;
  }
  holder.taken = true;
  return holder;
}

void lf_removeQuietly(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace

std::FILE* gf_createPrivateFile(const std::filesystem::path& path) {
  // O_EXCL also refuses a link planted at the path, so nothing outside it is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

std::filesystem::path gf_tempSiblingOf(const std::filesystem::path& target) {
  std::filesystem::path name = target.filename();
  name += "." + std::to_string(tempCounter.fetch_add(1) + 1) + ".part";
  return target.parent_path() / name;
}

bool gf_replaceFile(const std::filesystem::path& target,
                    const std::function<bool(const std::filesystem::path& temp)>& write) {
  const Holder holder = lf_makeHolder(target);
  if (holder.taken) return false;
  // Inside the owner-only folder the file is never open to others, whatever the umask.
  const std::filesystem::path temp = holder.path / target.filename();
  if (!holder.made) {
    // The folder could not be made (the target's folder is missing or closed), so the writer
    // cannot create the file either; it reports that failure in its own words.
    write(temp);
    return false;
  }
  bool written = false;
  try {
    written = write(temp);
  } catch (...) {
    lf_removeQuietly(holder.path);
    throw;
  }
  struct stat info {};
  const bool replaced = written && ::lstat(temp.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                        ::chmod(temp.c_str(), S_IRUSR | S_IWUSR) == 0 && lf_sync(temp, 0) &&
                        ::rename(temp.c_str(), target.c_str()) == 0;
  lf_removeQuietly(holder.path);
  // The rename is durable only once the folder is; the new file is in place either way.
  if (replaced) lf_sync(target.has_parent_path() ? target.parent_path() : ".", O_DIRECTORY);
  return replaced;
}

std::error_code gf_readWholeFile(const std::filesystem::path& path, std::string* bytes) {
  bytes->clear();
  if (const OpenCheck check = openCheck.load())
    if (const std::error_code refused = check(path)) return refused;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lf_lastError();
  std::error_code error;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes->append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = lf_lastError();
      bytes->clear();
      break;
    }
  }
  ::close(fd);
  return error;
}

void gf_installOpenCheck(OpenCheck check) { openCheck = check; }

}  // namespace tlx
