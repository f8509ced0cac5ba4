// The closing down of a run: restart or end by exit reason, the countdown, a close during
// it, SYSTEM ERROR with and without production mode, and a close while no run is active.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "shell/closing_down.h"
#include "shell/entry.h"
#include "shell/window_events.h"
#include "tests/shell/run_fixture.h"

namespace tlx::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Time is simulated here: slept() adds up the waits that the code under test asks for, and onSleep
// is called with that running total. A test can therefore act at an exact moment of a wait, as a
// user would who closes the window.
class ClosingDownTest : public RunTest {
 protected:
  // The status texts shown at each whole second of the countdown.
  std::vector<std::string> countdownTexts;
  // Has to be called before the countdown starts, since it installs the hook that takes the
  // samples.
  void recordCountdown() {
    onSleep = [this](milliseconds slept) {
      // Samples 100 ms into each second, when the new text is already showing, and not on the
      // boundary between two texts. A countdown of 9 seconds is sampled at 100, 1100 and so on up
      // to 8100 ms, which gives nine texts.
      if (slept.count() % 1000 == 100) countdownTexts.push_back(gf_statusText());
    };
  }
};

TEST_F(ClosingDownTest, EachExitReasonRestartsOrEndsWithItsDelay) {
  struct Case {
    ExitReason reason;
    int32_t delay;
    bool restarts;
    bool scansOff;
    // The wait that really takes place, which is not always the requested delay: NEW_FLIGHT asks
    // for 0 but keeps its message up for 10 seconds before the end.
    milliseconds waited;
  };
  // Both error reasons restart with the scans switched off. NEW_SETTINGS must leave them on,
  // because switching on a scan before the connect restarts the run with this very reason, and the
  // next run would otherwise not scan.
  const Case cases[] = {
      {ExitReason::NEW_SETTINGS, 3, true, false, seconds(3)},
      {ExitReason::SIMCONNECT_ERROR, 9, true, true, seconds(9)},
      {ExitReason::READER_ERROR, 15, true, true, seconds(15)},
      {ExitReason::NEW_FLIGHT, 0, false, false, seconds(10)},
      {ExitReason::SIM_WAS_CLOSED, 0, false, false, seconds(0)},
      {ExitReason::NEW_VERSION, 0, false, false, seconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(gf_exitReasonText(c.reason)));
    // The flag and both scans are set again as well, because the case before may have changed them
    // and each expectation assumes this start.
    gf_resetStopRequest();
    runState.restartFlag = false;
    SCAN_LIVERIES.current = true;
    SCAN_AIRPORTS.current = true;
    // Posts and slept time add up over the loop, so each case is measured from its own start:
    // after the first case 3 seconds are on the clock, the second ends at 12, and 12 - 3 gives its
    // 9.
    const size_t postsBefore = posts().size();
    const milliseconds sleptBefore = slept();
    gf_requestStop(c.reason, c.delay);
    gf_closingDown(&window_);
    ASSERT_EQ(posts().size(), postsBefore + 1);
    EXPECT_EQ(posts().back(), c.restarts ? "post StartRun" : "post EndProgram");
    EXPECT_EQ(runState.restartFlag, c.restarts);
    EXPECT_EQ(slept() - sleptBefore, c.waited);
    EXPECT_EQ(SCAN_LIVERIES.current, !c.scansOff);
    EXPECT_EQ(SCAN_AIRPORTS.current, !c.scansOff);
    if (c.restarts) {
      EXPECT_TRUE(logged(fmt::format("Restarting after {} seconds", c.delay)));
      EXPECT_FALSE(gf_stopRequested()) << "the reset prepares the next run";
    }
  }
  // The log also keeps the lines of earlier cases, so the line of the NEW_FLIGHT case can be
  // looked up after the loop.
  EXPECT_TRUE(logged("New flight detected, ORVA will close, please restart manually ..."));
}

TEST_F(ClosingDownTest, TheCountdownShowsEachSecondAndTheLastWithoutPlural) {
  recordCountdown();
  // The countdown takes its length from the delay of the pending stop request, so the request
  // comes first.
  gf_requestStop(ExitReason::SIMCONNECT_ERROR, 9);
  ASSERT_TRUE(gf_restartCountdown());
  ASSERT_EQ(countdownTexts.size(), 9U);
  EXPECT_EQ(countdownTexts.front(), "Restarting after 9 seconds");
  // Index 7 is the eighth text, 9 - 7 = 2 seconds left, the last one in the plural.
  EXPECT_EQ(countdownTexts[7], "Restarting after 2 seconds");
  EXPECT_EQ(countdownTexts.back(), "Restarting after 1 second");
  EXPECT_EQ(slept(), seconds(9));
}

TEST_F(ClosingDownTest, AWindowCloseDuringTheCountdownEndsTheProgram) {
  // Plays the user who closes the window 4 seconds into a wait of 15. The later request has to win
  // over READER_ERROR, which alone would restart the run.
  onSleep = [](milliseconds slept) {
    if (slept == milliseconds(4000)) gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  };
  gf_requestStop(ExitReason::READER_ERROR, 15);
  gf_closingDown(&window_);
  EXPECT_EQ(posts(), std::vector<std::string>{"post EndProgram"});
  // Leaves room for one more step of 100 ms before the countdown notices the close.
  EXPECT_LE(slept(), milliseconds(4100));
  EXPECT_FALSE(runState.restartFlag);
}

TEST_F(ClosingDownTest, ASystemErrorWaitsForTheWindowToClose) {
  // This close is what ends the wait: a system error has no countdown, so that the user can read
  // the error.
  onSleep = [](milliseconds slept) {
    if (slept == milliseconds(3000)) gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  };
  gf_setErrorLine("something failed");
  gf_requestStop(ExitReason::SYSTEM_ERROR, 0);
  gf_closingDown(&window_);
  EXPECT_EQ(slept(), milliseconds(3000));
  EXPECT_TRUE(logged("User closed ORVA"));
  EXPECT_EQ(posts(), std::vector<std::string>{"post EndProgram"});
  // Once the user has closed the window, even a system error ends with 0; only production mode
  // reports it through the exit code.
  EXPECT_EQ(runState.exitCode, 0);
}

TEST_F(ClosingDownTest, ASystemErrorInProductionModeEndsAtOnceWithAFailureCode) {
  // Production mode has nobody to close the window, so there is no wait, and the exit code has to
  // tell of the failure.
  productionMode = true;
  gf_requestStop(ExitReason::SYSTEM_ERROR, 0);
  gf_closingDown(&window_);
  EXPECT_EQ(slept(), milliseconds(0));
  EXPECT_EQ(posts(), std::vector<std::string>{"post EndProgram"});
  EXPECT_NE(runState.exitCode, 0);
}

TEST_F(ClosingDownTest, EveryRunEndsWithoutDestinationAndBlockedCallsign) {
  DESTINATION.setValue("EHAM");
  BLOCK_CALLSIGN.setValue("KLM123");
  // A reason that restarts, to show that both fields are emptied between two runs too and not only
  // at the end of the program.
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  gf_closingDown(&window_);
  EXPECT_EQ(DESTINATION.value(), "");
  EXPECT_EQ(BLOCK_CALLSIGN.value(), "");
  // The empty text is written to the store as well; otherwise the next load would bring EHAM back.
  EXPECT_EQ(storedValue("DESTINATION"), "");
  EXPECT_TRUE(logged("Exiting: NEW SETTINGS"));
}

TEST_F(ClosingDownTest, TheTimeShiftSurvivesOnlyWithKeepSimTimeAndSimTimeOff) {
  struct Case {
    bool keep;
    bool simTime;
    bool shiftKept;
  };
  // The first case meets both conditions, and each of the others breaks just one of them, so
  // neither can be dropped unnoticed.
  for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
    SCOPED_TRACE(fmt::format("keep {} sim time {}", c.keep, c.simTime));
    gf_resetStopRequest();
    KEEP_SIM_TIME_PAR.current = c.keep;
    SIM_TIME.current = c.simTime;
    TIME_SHIFT_HOURS.setClamped(2);
    gf_requestStop(ExitReason::SIM_WAS_CLOSED, 0);
    gf_closingDown(&window_);
    EXPECT_EQ(TIME_SHIFT_HOURS.current, c.shiftKept ? 2 : 0);
    // Holds for the kept shift too: the 2 hours stay as a setting, but the shift is no longer
    // active once the run has ended.
    EXPECT_FALSE(runState.timeShiftActive);
  }
}

TEST_F(ClosingDownTest, ACloseWhileNoRunIsActiveEndsTheProgram) {
  // Without a run nobody would act on a stop request by calling gf_closingDown, so the close
  // handler itself has to post the end.
  gf_onCloseClicked(&window_);
  EXPECT_EQ(posts(), std::vector<std::string>{"post EndProgram"});
  EXPECT_TRUE(gf_userClosed());
}

}  // namespace
}  // namespace tlx::test
