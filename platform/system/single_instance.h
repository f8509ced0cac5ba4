// The single-instance guard of the program: an exclusive lock on a file that the process
// holds for its whole life, released by the kernel however the process ends.
//
// Call order: the entry point claims the lock first, before it writes anything; it keeps
// the returned object alive until the process ends. Threads: any, but one owner per lock.
#pragma once

#include <filesystem>
#include <string>

namespace tlx {

enum class InstanceLockState { Held, HeldElsewhere, Failed };

// Owns the locked file; destroying it releases the lock.
class SingleInstanceLock {
 public:
  SingleInstanceLock(InstanceLockState state, int fd, std::string error);
  ~SingleInstanceLock();
  SingleInstanceLock(SingleInstanceLock&& other) noexcept;
  SingleInstanceLock& operator=(SingleInstanceLock&&) = delete;
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  InstanceLockState state() const { return state_; }
  // Why the lock could not be taken (Failed only).
  const std::string& error() const { return error_; }

 private:
  InstanceLockState state_;
  int fd_;
  std::string error_;
};

// The name of the lock file inside its folder.
inline constexpr const char* instanceLockFileName = "ORVA.lock";

// Where the lock file lives: $XDG_RUNTIME_DIR when it is set to an absolute path (the
// user's own runtime folder), else /tmp/ORVA-<uid>, which gf_lockSingleInstance makes private.
struct InstanceLockFolder {
  std::filesystem::path path;
  bool makePrivate = false;  // create it with mode 0700 and accept only such a folder of ours
};
InstanceLockFolder gf_instanceLockFolder();

// Takes the lock in the folder without waiting. HeldElsewhere when another process (or
// another lock object of this one) holds it; Failed when the folder or the file cannot be
// used, with the reason. The file is never removed.
SingleInstanceLock gf_lockSingleInstance(const InstanceLockFolder& folder);

}  // namespace tlx
