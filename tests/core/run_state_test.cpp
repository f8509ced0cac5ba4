// Stop requests, exit-reason texts, reader and simulator stops, and logging while closing.
#include "core/run_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "core/status_line.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;

// The stop request and the status line are global, so they are reset before and after each test.
// The restart delay is not cleared by that reset, so tests either set it or leave it unchecked.
class RunStateTest : public ::testing::Test {
 protected:
  RunStateTest() { lf_reset(); }
  ~RunStateTest() override { lf_reset(); }
  static void lf_reset() {
    gf_resetStopRequest();
    gf_resetStatusLine();
  }
  test::LogCapture log_;
};

TEST(ExitReason, EveryValueHasItsTextAndOthersHaveNone) {
  const std::pair<ExitReason, std::string_view> table[] = {
      {ExitReason::NOT_YET_SET, "NOT YET SET"},         {ExitReason::SIM_WAS_CLOSED, "SIM WAS CLOSED"},
      {ExitReason::NEW_FLIGHT, "NEW FLIGHT"},           {ExitReason::NEW_SETTINGS, "NEW SETTINGS"},
      {ExitReason::USER_CLOSED_SIM, "USER CLOSED SIM"}, {ExitReason::SIMCONNECT_ERROR, "SIMCONNECT ERROR"},
      {ExitReason::READER_ERROR, "READER ERROR"},       {ExitReason::SYSTEM_ERROR, "SYSTEM ERROR"},
      {ExitReason::NEW_VERSION, "NEW VERSION"},
  };
  for (const auto& [reason, text] : table) EXPECT_EQ(gf_exitReasonText(reason), text);
  // Numbers that belong to no reason raise out_of_range, on both sides of the valid range. A new
  // reason needs its text and a row in the table above.
  EXPECT_THROW(gf_exitReasonText(static_cast<ExitReason>(9)), std::out_of_range);
  EXPECT_THROW(gf_exitReasonText(static_cast<ExitReason>(-1)), std::out_of_range);
}

TEST(TimeOfWeek, DayInTheLowWordSlotInTheHighWord) {
  EXPECT_EQ(gf_timeOfWeekWord({7, 47}), (int64_t{47} << 32) | 7);
  // A day of -1 fills only the low 32 bits. If its sign were extended, the upper word would be all
  // ones too and the slot of 0 would be lost.
  EXPECT_EQ(gf_timeOfWeekWord({-1, 0}), int64_t{0xFFFFFFFF});
  for (const TimeOfWeek time : {TimeOfWeek{1, 0}, TimeOfWeek{7, 47}, TimeOfWeek{-1, 0}, TimeOfWeek{3, 21}})
    EXPECT_EQ(gf_timeOfWeekFromWord(gf_timeOfWeekWord(time)), time);
  EXPECT_EQ(gf_timeOfWeekFromWord(0), (TimeOfWeek{0, 0}));
}

// One row of the table below: the requests are made in the order listed, and the remaining fields
// hold the state expected after the last one.
struct StopCase {
  const char* why;
  std::vector<std::pair<ExitReason, int32_t>> requests;
  bool stop;
  bool userClosed;
  ExitReason reason;
  int32_t delay;
};

TEST_F(RunStateTest, FirstReasonWinsAndUserCloseOnlyFillsAnUnsetReason) {
  using enum ExitReason;
  // A user close is kept apart from the reason: after READER_ERROR with 15 it sets its own flag
  // but leaves reason and delay alone. As the first request it becomes the reason, yet its delay
  // is dropped, so 99 leaves the 4 from before.
  const StopCase cases[] = {
      {"no request", {}, false, false, NOT_YET_SET, 4},
      {"a later reason is ignored",
       {{READER_ERROR, 15}, {SIMCONNECT_ERROR, 9}},
       true,
       false,
       READER_ERROR,
       15},
      {"user close keeps an earlier reason",
       {{READER_ERROR, 15}, {USER_CLOSED_SIM, 0}},
       true,
       true,
       READER_ERROR,
       15},
      {"user close first keeps the delay", {{USER_CLOSED_SIM, 99}}, true, true, USER_CLOSED_SIM, 4},
      {"nothing after a user close",
       {{USER_CLOSED_SIM, 0}, {NEW_SETTINGS, 3}},
       true,
       true,
       USER_CLOSED_SIM,
       4},
      {"user close twice", {{USER_CLOSED_SIM, 1}, {USER_CLOSED_SIM, 2}}, true, true, USER_CLOSED_SIM, 4},
      {"a delay of 0", {{SYSTEM_ERROR, 0}, {NEW_SETTINGS, 3}}, true, false, SYSTEM_ERROR, 0},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.why);
    // A delay left from an earlier run: the reset does not touch it.
    gf_requestStop(NEW_SETTINGS, 4);
    // Clears the stop flag and the reason but leaves the delay at 4, which is what the rows
    // without a new delay expect.
    gf_resetStopRequest();
    for (const auto& [reason, delay] : c.requests) gf_requestStop(reason, delay);
    EXPECT_EQ(gf_stopRequested(), c.stop);
    EXPECT_EQ(gf_userClosed(), c.userClosed);
    EXPECT_EQ(gf_exitReason(), c.reason);
    EXPECT_EQ(gf_restartDelay(), c.delay);
    // Without this reset the next round's request with a delay of 4 would be ignored as a later
    // reason, and a 15 from this round could remain.
    gf_resetStopRequest();
  }
}

TEST_F(RunStateTest, ConcurrentRequestsEndAsOneOfTheirOrders) {
  for (int round = 0; round < 300; ++round) {
    gf_resetStopRequest();
    // Both threads spin on this flag, so their requests start as close together as possible and
    // either order can occur over the 300 rounds.
    std::atomic<bool> go{false};
    std::thread reader([&] {
      while (!go) {
      }
      gf_requestStop(ExitReason::READER_ERROR, 15);
    });
    std::thread user([&] {
      while (!go) {
      }
      gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
    });
    go = true;
    // Whoever sees the stop flag sees the reason that came with it.
    while (!gf_stopRequested()) {
    }
    // This thread may look between the two requests. The reason therefore has to be stored before
    // the stop flag becomes visible.
    EXPECT_NE(gf_exitReason(), ExitReason::NOT_YET_SET);
    reader.join();
    user.join();
    // Holds in either order, because a user close is recorded even when the reader's reason came
    // first.
    ASSERT_TRUE(gf_userClosed());
    // Reader first gives its reason and 15. User first makes the reader's request ignored, and the
    // delay is then whatever was there before, so it is not checked in that case.
    if (gf_exitReason() == ExitReason::READER_ERROR) {
      ASSERT_EQ(gf_restartDelay(), 15);
    } else {
      ASSERT_EQ(gf_exitReason(), ExitReason::USER_CLOSED_SIM);
    }
  }
}

TEST_F(RunStateTest, StoppedReaderShowsItsTextAndAsksForItsRestart) {
  struct Case {
    bool recoverable;
    bool stopPending;
    ExitReason reason;
    int32_t delay;
    bool logged;
  };
  // A recoverable error asks for a restart after 15, any other for a system error with 0. With a
  // stop already pending, its reason and delay stay and nothing is logged, but the status text is
  // still shown.
  const Case cases[] = {
      {true, false, ExitReason::READER_ERROR, 15, true},
      {false, false, ExitReason::SYSTEM_ERROR, 0, true},
      {true, true, ExitReason::NEW_SETTINGS, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.recoverable << c.stopPending);
    gf_resetStopRequest();
    gf_resetStatusLine();
    // The log keeps growing over the cases, so each one counts only the lines added since this
    // point.
    const size_t before = log_.lines().size();
    if (c.stopPending) gf_requestStop(ExitReason::NEW_SETTINGS, 3);
    gf_readerStopped("Traffic Reader", c.recoverable);
    EXPECT_EQ(gf_statusText(), "The Traffic Reader has stopped with an error");
    EXPECT_EQ(gf_exitReason(), c.reason);
    EXPECT_EQ(gf_restartDelay(), c.delay);
    EXPECT_EQ(log_.lines().size(), before + (c.logged ? 1 : 0));
  }
}

TEST_F(RunStateTest, SimDisconnectedLogsAndStopsOnlyWhenNoStopIsPending) {
  gf_simDisconnected();
  // The line starts with the time of day, so a pattern is used; it has to match the whole line,
  // not a part.
  EXPECT_THAT(log_.lines(),
              ElementsAre(MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2} Flight Simulator no longer connected, "
                                       "ORVA will stop \\.\\.\\.")));
  EXPECT_EQ(gf_exitReason(), ExitReason::SIM_WAS_CLOSED);
  EXPECT_EQ(gf_restartDelay(), 0);
  // Unlike a stopped reader, a lost connection leaves the status line empty.
  EXPECT_EQ(gf_statusText(), "");

  gf_resetStopRequest();
  gf_requestStop(ExitReason::NEW_FLIGHT, 10);
  gf_simDisconnected();
  // The count is still 1 from the first call: with a stop pending, the second call neither logs
  // nor replaces NEW_FLIGHT.
  EXPECT_EQ(log_.lines().size(), 1u);
  EXPECT_EQ(gf_exitReason(), ExitReason::NEW_FLIGHT);
}

TEST_F(RunStateTest, LogUnlessClosingIsSilentFromStopToReset) {
  gf_logUnlessClosing("one");
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  gf_logUnlessClosing("two");
  gf_logUnlessClosing("{} and {}", 3, "four");
  // The reset would let lines through again, but the user close right after it silences them once
  // more, so any kind of stop has this effect.
  gf_resetStopRequest();
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  gf_logUnlessClosing("five");
  gf_resetStopRequest();
  gf_logUnlessClosing("{}", "six");
  EXPECT_THAT(log_.lines(), ElementsAre("one", "six"));
}

}  // namespace
}  // namespace tlx
