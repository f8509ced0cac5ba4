// Refused liveries (error 81 at the 20th) and the boxed livery-matching summary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "liveries/livery_indexes.h"
#include "liveries/matching_summary.h"
#include "tests/liveries/matcher_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sends refused aircraft to gf_onLiveryNotCreated, then reads the effects in the status line, the
// captured log and the global liveryIndexes. The summary tests run no matching: they set
// stepCounts or notCreatedTypes directly and compare what gf_logLiveryMatchingSummary logs. The
// exact comparisons need liveryIndexes and the status line to be empty when a test starts. A
// pending stop request makes refusals count for nothing, so it has to be cleared between tests.
class MatchingSummaryTest : public test::MatcherTest {
 protected:
  // A stop request left over from one test would silence the refusals of the next.
  void TearDown() override {
    gf_resetStopRequest();
    MatcherTest::TearDown();
  }

  AircraftData refusedAircraft(std::string title) {
    AircraftData aircraft = test::makeMatchAircraft("DLH", "A320", "", false, "DLH4AB");
    // The aircraft holds a view of its title, so the text must outlive this call; titles_ keeps it
    // until the test ends.
    aircraft.liveryTitle = titles_.emplace_back(std::move(title));
    return aircraft;
  }

  // The heading text is 38 characters with its two spaces, so 31 + 38 + 31 gives the box width of
  // 100.
  const std::string stars31 = std::string(31, '*');

 private:
  // A deque leaves its elements in place as it grows at the end, so earlier views stay valid.
  std::deque<std::string> titles_;  // the texts of the aircraft's title views
};

TEST_F(MatchingSummaryTest, RefusalIsShownLoggedAndRemembered) {
  gf_onLiveryNotCreated(refusedAircraft("LH A320 old"));
  EXPECT_EQ(gf_statusText(), "DLH4AB 'LH A320 old' could not be created by your Sim!");
  EXPECT_THAT(testLines(), ElementsAre("DLH4AB 'LH A320 old' could not be created by your Sim!"));
  EXPECT_THAT(liveryIndexes.notCreatedTitles, ElementsAre("LH A320 old"));
  EXPECT_TRUE(gf_isRefusedTitle("LH A320 old"));
  // A refused title that merely starts with the same text does not count; whole titles are
  // compared.
  EXPECT_FALSE(gf_isRefusedTitle("LH A320"));
  EXPECT_THAT(liveryIndexes.notCreatedTypes, ElementsAre("A320 DLH"));
}

TEST_F(MatchingSummaryTest, TwentiethRefusalOfTheProcessEndsTheRunWithError81) {
  // Repeats of one title count too: 19 pass and the next one throws.
  for (int i = 0; i < 19; ++i) EXPECT_NO_THROW(gf_onLiveryNotCreated(refusedAircraft("same title")));
  try {
    gf_onLiveryNotCreated(refusedAircraft("same title"));
    FAIL() << "no error 81";
  } catch (const UserErrorException& error) {
    EXPECT_STREQ(error.what(),
                 "81: There are too many liveries that could not be created by MSFS!, see Log.txt");
  }
  const std::vector<std::string> lines = testLines();
  // Guards the iterator arithmetic below; earlier refusals have logged lines of their own, so the
  // error is looked for in the last three.
  ASSERT_GE(lines.size(), 3U);
  EXPECT_THAT(
      std::vector<std::string>(lines.end() - 3, lines.end()),
      ElementsAre("", "===> Error 81, There are too many liveries that could not be created by MSFS!", ""));
  // The titles keep duplicates, while the type and airline pairs collapse to one.
  EXPECT_EQ(liveryIndexes.notCreatedTitles.size(), 20U);
  EXPECT_EQ(liveryIndexes.notCreatedTypes.size(), 1U);
}

TEST_F(MatchingSummaryTest, RefusalWhileClosingChangesNothing) {
  const ExitReason reasons[] = {ExitReason::NEW_SETTINGS, ExitReason::USER_CLOSED_SIM};
  for (const ExitReason reason : reasons) {
    SCOPED_TRACE(gf_exitReasonText(reason));
    gf_requestStop(reason, 0);
    gf_onLiveryNotCreated(refusedAircraft("LH A320 old"));
    EXPECT_EQ(gf_statusText(), "");
    EXPECT_THAT(liveryIndexes.notCreatedTitles, IsEmpty());
    EXPECT_FALSE(gf_isRefusedTitle("LH A320 old"));
    EXPECT_THAT(liveryIndexes.notCreatedTypes, IsEmpty());
    // The second reason then starts with no stop pending.
    gf_resetStopRequest();
  }
  EXPECT_THAT(testLines(), IsEmpty());
}

TEST_F(MatchingSummaryTest, SummaryBoxListsTheStepsAndTheRefusedPairs) {
  liveryIndexes.stepCounts = {5, 0, 12, 3, 0, 1, 2};
  gf_onLiveryNotCreated(refusedAircraft("one"));
  gf_onLiveryNotCreated(refusedAircraft("two"));  // same type and airline: one entry
  // Taken after the refusals, whose own log lines are not part of the box.
  const size_t firstLine = lineCount();
  gf_logLiveryMatchingSummary();
  const std::vector<std::string> lines = log_.lines();
  EXPECT_THAT(
      std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(firstLine), lines.end()),
      ElementsAre("", stars31 + " live traffic livery matching summary " + stars31,
                  "Matches at step: ", "  0: 5", "  1: 0", "  2: 12", "  3: 3", "  4: 0", "  5: 1", "  6: 2",
                  "", "Could not be created by MSFS:", "  A320 DLH", std::string(100, '*'), ""));
  EXPECT_EQ(lines[firstLine + 1].size(), 100U);
}

TEST_F(MatchingSummaryTest, SummaryWithoutRefusalsClosesAfterTheSteps) {
  // A single match, here at step 2, is enough for the box to appear.
  liveryIndexes.stepCounts = {0, 0, 1, 0, 0, 0, 0};
  gf_logLiveryMatchingSummary();
  EXPECT_THAT(testLines(), ElementsAre("", stars31 + " live traffic livery matching summary " + stars31,
                                       "Matches at step: ", "  0: 0", "  1: 0", "  2: 1", "  3: 0", "  4: 0",
                                       "  5: 0", "  6: 0", std::string(100, '*'), ""));
}

TEST_F(MatchingSummaryTest, NoSummaryWhileNoLiveMatchWasCounted) {
  // A refused pair alone does not bring up the box; with all step counts at zero nothing is
  // logged.
  liveryIndexes.notCreatedTypes.insert("A320 DLH");
  gf_logLiveryMatchingSummary();
  EXPECT_THAT(testLines(), IsEmpty());
}

}  // namespace
}  // namespace tlx
