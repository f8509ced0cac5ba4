// A close signal takes the close box's path: the same status text, the same stop request,
// and with no run to end it the program ends at once with exit code 0. A caught signal
// changes the whole process for good, so each case runs in a child process of its own (a
// death test, re-executed rather than forked from a process with threads).
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/run_state.h"
#include "core/status_line.h"
#include "platform/system/close_signals.h"
#include "tests/shell/shell_fixture.h"

namespace tlx {
namespace {

class CloseSignalTest : public test::ShellTest {
 protected:
  CloseSignalTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // In the child: raises the signal, then runs the loop until it ends; tells what it saw on
  // the error stream and ends with the loop's exit code.
  [[noreturn]] void raiseThenRun(int number) {
    createWindow();
    window_.clearCalls();
    window_.closeWhenReadable(gf_catchCloseSignals());
    std::raise(number);
    alarm(20);  // a loop that the signal did not end fails the test instead of hanging it
    const int exitCode = window_.run();
    std::fprintf(stderr, "reason %s, user closed %d, status '%s'\n",
                 std::string(gf_exitReasonText(gf_exitReason())).c_str(), gf_userClosed(),
                 gf_statusText().c_str());
    for (const std::string& call : window_.calls()) std::fprintf(stderr, "%s\n", call.c_str());
    std::_Exit(exitCode);
  }
};

TEST_F(CloseSignalTest, EachCloseSignalEndsTheProgramAsTheCloseBoxDoes) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    EXPECT_EXIT(raiseThenRun(number), ::testing::ExitedWithCode(0),
                "reason USER CLOSED SIM, user closed 1, "
                "status 'Close window button clicked, closing ORVA \\.\\.\\.'\n"
                "(.*\n)?post EndProgram\n(.*\n)?quit 0\n");
  }
}

}  // namespace
}  // namespace tlx
