// TERM, INT and HUP as a byte on the close pipe; a second signal ends the process at once. A
// caught signal changes the whole process for good, so each case runs in a child process of
// its own (a death test, re-executed rather than forked from a process with threads).
#include "platform/system/close_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tlx {
namespace {

bool lf_readable(int descriptor) {
  pollfd request{descriptor, POLLIN, 0};
  return poll(&request, 1, 0) == 1 && (request.revents & POLLIN) != 0;
}

// Ends the child with the code when the condition fails, saying why on its error stream.
void lf_require(bool condition, const char* why, int code) {
  if (condition) return;
  std::fprintf(stderr, "%s\n", why);
  std::_Exit(code);
}

class CloseSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CloseSignalsTest, TheFirstSignalWakesThePipeAndTheSecondEndsTheProcess) {
  struct Case {
    int first;
    int second;
  };
  for (const Case c : {Case{SIGTERM, SIGTERM}, Case{SIGINT, SIGTERM}, Case{SIGHUP, SIGINT}}) {
    SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.second));
    EXPECT_EXIT(
        {
          const int descriptor = gf_catchCloseSignals();
          lf_require(descriptor >= 0, "no pipe", 1);
          lf_require(!lf_readable(descriptor), "readable before any signal", 2);
          std::raise(c.first);
          lf_require(lf_readable(descriptor), "the first signal left the pipe empty", 3);
          lf_require(gf_catchCloseSignals() == descriptor, "a second call made another pipe", 4);
          std::raise(c.second);
          lf_require(false, "the second signal did not end the process", 5);
        },
        ::testing::ExitedWithCode(128 + c.second), "");
  }
}

// A script's background job starts with INT ignored, nohup with HUP: they stay so.
TEST_F(CloseSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        const int descriptor = gf_catchCloseSignals();
        std::raise(SIGHUP);
        lf_require(!lf_readable(descriptor), "the ignored signal was caught", 1);
        std::raise(SIGTERM);
        lf_require(lf_readable(descriptor), "TERM was not caught", 2);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tlx
