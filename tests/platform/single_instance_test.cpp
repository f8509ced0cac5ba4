// The single-instance lock: taken once, refused while held, the folder it lives in.
#include "platform/system/single_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;

TEST(SingleInstanceTest, HeldUntilItsOwnerGoes) {
  const test::TempFolder runtime;
  const InstanceLockFolder folder{runtime.path(), false};
  {
    SingleInstanceLock first = gf_lockSingleInstance(folder);
    ASSERT_EQ(first.state(), InstanceLockState::Held);
    // The second attempt comes from the same process and must still be refused. A POSIX record
    // lock would not do here, since it belongs to the process and would be granted again.
    EXPECT_EQ(gf_lockSingleInstance(folder).state(), InstanceLockState::HeldElsewhere);
    // Moving must neither free the lock nor leave the emptied owner able to free it.
    const SingleInstanceLock moved(std::move(first));  // the lock goes with its owner
    EXPECT_EQ(gf_lockSingleInstance(folder).state(), InstanceLockState::HeldElsewhere);
  }
  // Both owners ended with the block above, so the lock is free again. The file stays: if it were
  // removed, a later process could lock a new file of that name while another still held the old
  // one.
  EXPECT_EQ(gf_lockSingleInstance(folder).state(), InstanceLockState::Held);
  EXPECT_TRUE(fs::exists(runtime / instanceLockFileName));  // never removed
}

TEST(SingleInstanceTest, MakesAPrivateFolderUnderASharedOne) {
  const test::TempFolder shared;
  const fs::path folder = shared / "ORVA-test";
  // The folder does not exist yet, and the second field asks for it to be made.
  const SingleInstanceLock lock = gf_lockSingleInstance({folder, true});
  ASSERT_EQ(lock.state(), InstanceLockState::Held) << lock.error();
  struct stat status {};
  // Looks at the entry itself without following a link, so the mode checked is that of the folder
  // just made.
  ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(SingleInstanceTest, RefusesAFolderOthersCouldUse) {
  const test::TempFolder shared;
  struct Case {
    const char* what;
    std::function<fs::path()> make;
    const char* reason;
  };
  // Each case makes its folder inside the loop, and the reason must match too, so a refusal for
  // another cause does not pass.
  const std::vector<Case> cases{
      {"open to others",
       [&] {
         fs::create_directory(shared / "open");
         // Gives 0750. The group may only read and enter, not write, and that is already enough to
         // refuse.
         fs::permissions(shared / "open",
                         fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
         return shared / "open";
       },
       "is open to other users"},
      {"a link to a folder",
       [&] {
         fs::create_directory(shared / "target");
         // The target has the owner-only mode that would be accepted, so the refusal can come only
         // from the link.
         fs::permissions(shared / "target", fs::perms::owner_all, fs::perm_options::replace);
         fs::create_directory_symlink(shared / "target", shared / "link");
         return shared / "link";
       },
       "is not a folder"},
      {"a file",
       [&] {
         test::writeFile(shared / "file", "x");
         return shared / "file";
       },
       "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = c.make();
    const SingleInstanceLock lock = gf_lockSingleInstance({folder, true});
    EXPECT_EQ(lock.state(), InstanceLockState::Failed);
    EXPECT_NE(lock.error().find(c.reason), std::string::npos) << lock.error();
  }
}

TEST(SingleInstanceTest, LivesInTheRuntimeFolderElseInTmp) {
  // The user id in the name keeps the folders of different users apart in the shared /tmp.
  const std::string fallback = "/tmp/ORVA-" + std::to_string(::geteuid());
  {
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1234");
    const InstanceLockFolder folder = gf_instanceLockFolder();
    EXPECT_EQ(folder.path, "/run/user/1234");
    // The runtime folder is used as it is, while the one under /tmp has to be made and checked for
    // privacy.
    EXPECT_FALSE(folder.makePrivate);
  }
  // The cast is needed because a braced list in a range loop must have elements of one type, and a
  // bare nullptr has its own. A relative path counts the same as an unset variable.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/folder"}) {
    SCOPED_TRACE(value ? value : "unset");
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", value);
    const InstanceLockFolder folder = gf_instanceLockFolder();
    EXPECT_EQ(folder.path, fallback);
    EXPECT_TRUE(folder.makePrivate);
  }
}

}  // namespace
}  // namespace tlx
