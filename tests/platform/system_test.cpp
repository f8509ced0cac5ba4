// Application-data folders and the settable clock.
#include <gtest/gtest.h>

#include "platform/system/clock.h"
#include "platform/system/folders.h"
#include "tests/support/scoped_env.h"

namespace tlx {
namespace {

using test::ScopedEnv;

TEST(Folders, FollowXdgVariablesElseHome) {
  ScopedEnv home("HOME", "/home/pilot");
  {
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(gf_roamingAppDataFolder(), "/home/pilot/.config");
    EXPECT_EQ(gf_localAppDataFolder(), "/home/pilot/.local/share");
  }
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    // A relative value is treated as if it were unset, so the data folder falls back to HOME while
    // the absolute config folder is taken.
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(gf_roamingAppDataFolder(), "/xdg/config");
    EXPECT_EQ(gf_localAppDataFolder(), "/home/pilot/.local/share");
  }
}

TEST(Clock, TestClockOverridesAndReleases) {
  // The clock counts from the Unix epoch, so 86400 seconds is exactly one day after it.
  gf_setTestClock(SystemTime(std::chrono::seconds(86400)));
  EXPECT_EQ(gf_systemNowSeconds(), 86400);
  gf_setTestClock(std::nullopt);
  // The bound lies far above 86400, so a test clock still in force would fail here.
  EXPECT_GT(gf_systemNowSeconds(), 1'700'000'000);
}

}  // namespace
}  // namespace tlx
