// Status and error texts: expiry on the second tick, blocking, logging, repaints, painting.
#include "core/status_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/run_state.h"
#include "platform/gui/recording_window.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Follows a status or error text from the call that sets it, through the second ticks that may
// expire it, to the log, the repaint request and the painted band. The text, the error and the
// tick counter are global, so the fixture resets them on both sides of a test. Time passes only
// through lf_ticks, which calls the tick function directly, so nothing here waits. An error text
// takes precedence: while it stands, status texts are refused and the band is red.
constexpr const char* greenBand = "fillRect 0,448,880,476 50,205,50";
constexpr const char* redBand = "fillRect 0,448,880,476 255,0,0";
constexpr const char* repaint = "invalidate 0,448,880,476 erase";

class StatusLineTest : public ::testing::Test {
 protected:
  StatusLineTest() {
    gf_resetStopRequest();
    gf_resetStatusLine();
    // The window comes after the resets, so a repaint they might ask for cannot enter the call
    // list that a test counts.
    gf_installMainWindow(&window_);
  }
  ~StatusLineTest() override {
    gf_installMainWindow(nullptr);
    gf_resetStopRequest();
    gf_resetStatusLine();
  }
  static std::vector<std::string> lf_paint() {
    // A new painter for each paint, so the result holds the calls of that paint alone.
    RecordingPainter painter;
    gf_paintStatusLine(&painter);
    return painter.calls();
  }
  static void lf_ticks(int count) {
    for (int i = 0; i < count; ++i) gf_statusSecondTick();
  }

  test::LogCapture log_;
  RecordingWindow window_;
};

TEST_F(StatusLineTest, StatusTextExpiresTwentyFiveTicksAfterItsStamp) {
  struct Case {
    int setAtCounter;
    int clearedAtCounter;
  };
  // A text set at counter 0 is stamped 1, so it goes at 26, the same as one set at 1. From there
  // on it is the counter plus 25: set at 100, it still shows at 124 and is gone at 125.
  for (const Case c : {Case{0, 26}, Case{1, 26}, Case{100, 125}}) {
    SCOPED_TRACE(c.setAtCounter);
    gf_resetStatusLine();
    lf_ticks(c.setAtCounter);
    gf_setStatusText("Loading", false);
    lf_ticks(c.clearedAtCounter - c.setAtCounter - 1);
    EXPECT_EQ(gf_statusText(), "Loading");
    lf_ticks(1);
    EXPECT_EQ(gf_statusText(), "");
  }
}

TEST_F(StatusLineTest, NewStatusTextRestartsTheExpiry) {
  gf_setStatusText("first", false);
  lf_ticks(20);
  // The first text would have gone at counter 26. The second is stamped 20, so it still shows at
  // 44 and goes at 45.
  gf_setStatusText("second", false);
  lf_ticks(24);
  EXPECT_EQ(gf_statusText(), "second");
  lf_ticks(1);
  EXPECT_EQ(gf_statusText(), "");
}

TEST_F(StatusLineTest, StatusTextIsLoggedOnlyWhenAskedNotEmptyAndNotStopping) {
  gf_setStatusText("quiet", false);
  gf_setStatusText("loud", true);
  gf_setStatusText("", true);
  gf_clearStatusText();
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  gf_setStatusText("while stopping", true);
  EXPECT_EQ(gf_statusText(), "while stopping");
  EXPECT_THAT(log_.lines(), ElementsAre("loud"));
  // The five calls that set or clear the text each ask for one repaint, whether or not they log,
  // and also after the stop request.
  EXPECT_EQ(window_.calls(), std::vector<std::string>(5, repaint));
}

TEST_F(StatusLineTest, ErrorTextBlocksStatusTextsUntilTheRunControlClearsIt) {
  gf_setStatusText("working", true);
  gf_setErrorLine("No install path detected");
  gf_setStatusText("ignored", true);
  gf_setStatusText("ignored too", false);
  gf_clearStatusText();
  // Far more ticks than a status text survives; an error text does not expire by itself.
  lf_ticks(100);
  EXPECT_EQ(gf_statusText(), "");
  EXPECT_EQ(gf_errorText(), "No install path detected");
  EXPECT_THAT(lf_paint(), ElementsAre(redBand, "text 3,455 255,255,0 'No install path detected'"));
  EXPECT_THAT(log_.lines(), ElementsAre("working", "Error No install path detected"));

  gf_clearErrorText();
  EXPECT_EQ(gf_errorText(), "");
  // The text from before the error does not return once the error is cleared; a new one has to be
  // set.
  gf_setStatusText("back", false);
  EXPECT_THAT(lf_paint(), ElementsAre(greenBand, "text 3,455 255,255,0 'back'"));
}

TEST_F(StatusLineTest, ErrorTextIsNotLoggedWhileStopping) {
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  gf_setErrorLine("late");
  EXPECT_EQ(gf_errorText(), "late");
  EXPECT_THAT(log_.lines(), IsEmpty());
}

TEST_F(StatusLineTest, EmptyErrorTextRemovesTheStatusTextAndBlocksNothing) {
  gf_setStatusText("before", false);
  gf_setErrorLine("");
  EXPECT_EQ(gf_statusText(), "");
  EXPECT_THAT(log_.lines(), ElementsAre("Error "));
  // The band follows the error text, not the call: with an empty one it stays green, and later
  // status texts are accepted.
  EXPECT_THAT(lf_paint(), ElementsAre(greenBand));
  gf_setStatusText("after", false);
  EXPECT_EQ(gf_statusText(), "after");
}

TEST_F(StatusLineTest, PaintShowsTheBandOfTheTextInYellowLetters) {
  EXPECT_THAT(lf_paint(), ElementsAre(greenBand));
  gf_setStatusText("Loading", false);
  EXPECT_THAT(lf_paint(), ElementsAre(greenBand, "text 3,455 255,255,0 'Loading'"));
  gf_setErrorLine("Broken");
  EXPECT_THAT(lf_paint(), ElementsAre(redBand, "text 3,455 255,255,0 'Broken'"));
}

TEST_F(StatusLineTest, TextThatIsNotUtf8IsNotDrawnAndIsLoggedUnlessStopping) {
  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte, so the conversion
  // to wide characters fails.
  const std::string bad = "bad \xC3\x28";
  RecordingPainter painter;
  gf_drawText(&painter, 10, 20, bad, {1, 2, 3});
  gf_drawText(&painter, 10, 20, "good", {1, 2, 3});
  EXPECT_THAT(painter.calls(), ElementsAre("text 10,20 1,2,3 'good'"));
  EXPECT_THAT(log_.lines(),
              ElementsAre("TextOut utf8  to wide failed for '" + bad + "': utf8_to_wide: invalid UTF-8"));

  gf_setStatusText(bad, false);
  // The band is painted before the text is converted, so it appears even though the letters do
  // not.
  EXPECT_THAT(lf_paint(), ElementsAre(greenBand));
  gf_requestStop(ExitReason::NEW_SETTINGS, 3);
  lf_paint();
  // One line comes from the direct gf_drawText and one from the first paint; the paint after the
  // stop request adds none.
  EXPECT_EQ(log_.lines().size(), 2u);
}

TEST_F(StatusLineTest, RunResetEmptiesBothTextsAndTheCounter) {
  lf_ticks(50);
  gf_setErrorLine("error");
  gf_resetStatusLine();
  EXPECT_EQ(gf_errorText(), "");
  gf_setStatusText("fresh", false);  // stamped 1 again, not 50
  // Had the counter stayed at 50, the text would go at 75, after these 25 ticks. Stamped 1, it
  // lasts until counter 26.
  lf_ticks(25);
  EXPECT_EQ(gf_statusText(), "fresh");
  lf_ticks(1);
  EXPECT_EQ(gf_statusText(), "");
}

}  // namespace
}  // namespace tlx
