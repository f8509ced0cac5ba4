// The parameter classes: log lines of values, clamping, combo fills, values shown in their
// controls, texts shared between threads.
#include "core/parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "tests/core/settings_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ParametersTest : public test::SettingsTest {};

// Numbers and booleans are logged bare, texts in quotes. A secret is replaced by eight stars
// whatever its length, but an empty one shows as empty quotes, so the log still tells whether a
// key is set. Calling set alone logs nothing.
TEST_F(ParametersTest, ValuesAreLoggedByKind) {
  RANGE.logValue();
  SIM_TIME.logValue();
  AUTO_RANGE.logValue();
  PROGRAM_VERSION.set("11.10.3");
  PROGRAM_VERSION.logValue();
  DESTINATION.logValue();
  RT_LICENSE.logValue();
  RT_LICENSE.set("my-account-key");
  RT_LICENSE.logValue();
  EXPECT_THAT(logLines(),
              ElementsAre("RANGE=40", "SIM_TIME=false", "AUTO_RANGE=true", "PROGRAM_VERSION=\"11.10.3\"",
                          "DESTINATION=\"\"", "RT_LICENSE=\"\"", "RT_LICENSE=\"********\""));
}

TEST_F(ParametersTest, NothingIsLoggedOnceAStopIsRequested) {
  gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  // setClamped normally logs the new value. After a stop request it still changes the setting but
  // stays silent.
  RANGE.setClamped(7);
  SIM_TIME.logValue();
  BLOCK_CALLSIGN.logValue();
  EXPECT_EQ(RANGE.current, 7);
  EXPECT_THAT(logLines(), IsEmpty());
}

TEST_F(ParametersTest, SetClampedKeepsValuesInsideTheLimits) {
  struct Case {
    int32_t stored;
    int32_t expected;
  };
  // Only the limits 2 and 100 count: 7 is kept as it is, though it is no entry of the combo list.
  // The lowest int32 is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign applies.
  for (const Case c : {Case{7, 7}, Case{500, 100}, Case{1, 2}, Case{-2147483647 - 1, 2}, Case{100, 100}}) {
    SCOPED_TRACE(c.stored);
    RANGE.setClamped(c.stored);
    EXPECT_EQ(RANGE.current, c.expected);
  }
  EXPECT_EQ(logLines().front(), "RANGE=7");
  // The log shows the value after clamping, so a stored 500 appears as 100.
  EXPECT_EQ(logLines()[1], "RANGE=100");
}

TEST_F(ParametersTest, IntComboSelectsOnlyAListedValue) {
  // 7 lies inside the limits but is not listed, so the fill ends with the last entry added and
  // selects nothing.
  RANGE.current = 7;
  RANGE.fillComboBox();
  auto calls = window_.calls();
  EXPECT_EQ(calls.front(), "comboReset 32818");
  EXPECT_EQ(calls[1], "comboAdd 32818 '2'");
  EXPECT_EQ(calls.back(), "comboAdd 32818 '100'");
  EXPECT_EQ(window_.comboSelection(RANGE.controlId), std::nullopt);

  window_.clearCalls();
  RANGE.current = 40;
  RANGE.fillComboBox();
  // Selection comes after all entries are added and uses a zero-based index: 40 is the sixteenth
  // entry. The reset at the start keeps the second fill at 20 entries instead of 40.
  EXPECT_EQ(window_.calls().back(), "comboSelect 32818 15");
  EXPECT_EQ(window_.comboEntries(RANGE.controlId).size(), 20U);
}

TEST_F(ParametersTest, StringComboSelectsByPrefixWhileCurrentIndexIsExact) {
  AI_PACKAGE_SELECTOR.set("AIG, FSLTL");
  AI_PACKAGE_SELECTOR.fillComboBox();
  EXPECT_EQ(window_.comboEntries(AI_PACKAGE_SELECTOR.controlId).size(), 64U);
  // The combo takes the first entry that begins with the text, here entry 0, while the exact match
  // is entry 48. Code that needs the true position must use currentIndex, which also respects
  // upper and lower case.
  EXPECT_EQ(window_.comboSelection(AI_PACKAGE_SELECTOR.controlId), 0);  // "AIG, FSLTL, JF, MTL"
  EXPECT_EQ(AI_PACKAGE_SELECTOR.currentIndex(), 48);
  AI_PACKAGE_SELECTOR.set("aig, fsltl");
  EXPECT_EQ(AI_PACKAGE_SELECTOR.currentIndex(), std::nullopt);
}

TEST_F(ParametersTest, FillingDoesNothingWithoutTheControl) {
  RecordingWindow empty;
  gf_installMainWindow(&empty);
  RANGE.fillComboBox();
  SIM_CHOICE.fillComboBox();
  gf_fillCallsignObjectIdCombo();
  // The local window is about to go out of scope, so the fixture's window has to be installed
  // again before the test ends.
  gf_installMainWindow(&window_);
  EXPECT_THAT(empty.calls(), IsEmpty());
}

TEST_F(ParametersTest, ValueIsShownInItsControlAndTheSettingsAreaRepainted) {
  TIME_SHIFT_MINS.current = 35;
  gf_setControlTextFromInt(TIME_SHIFT_MINS);
  BLOCK_CALLSIGN.set("DLH4AB");
  gf_setControlTextFromString(BLOCK_CALLSIGN);
  // Each value causes its own repaint, and the text is set before the area is invalidated.
  EXPECT_THAT(window_.calls(), ElementsAre("setText 32860 '35'", "invalidate 0,112,880,392 erase",
                                           "setText 32828 'DLH4AB'", "invalidate 0,112,880,392 erase"));
  EXPECT_THAT(logLines(), IsEmpty());
}

TEST_F(ParametersTest, MissingControlIsLoggedAndNothingRepainted) {
  RecordingWindow empty;
  gf_installMainWindow(&empty);
  gf_setControlTextFromInt(RANGE);
  gf_setControlTextFromString(BLOCK_CALLSIGN);
  gf_installMainWindow(&window_);
  EXPECT_THAT(logLines(), ElementsAre("GetDlgItem failed for ID 32818", "GetDlgItem failed for ID 32828"));
  // The attempt to set the text is still made and recorded, but without a control no invalidate
  // follows.
  EXPECT_THAT(empty.calls(), ElementsAre("setText 32818 '40' (no control)", "setText 32828 '' (no control)"));
}

TEST_F(ParametersTest, InvalidTextIsShownAsFarAsItCanBe) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  // Each byte that belongs to no valid character gets its own replacement mark: the cut-off E2 82
  // gives two, and the encoded surrogate ED A0 80 gives three. Valid text passes unchanged.
  for (const Case c :
       {Case{"EHAM", "EHAM"}, Case{"caf\xC3\xA9", "caf\xC3\xA9"}, Case{"a\xC3", "a\xEF\xBF\xBD"},
        Case{"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"}, Case{"\xE2\x82x", "\xEF\xBF\xBD\xEF\xBF\xBDx"},
        Case{"\xED\xA0\x80!", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!"}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gf_showableText(c.text), c.shown);
  }
  // D and F are hex digits, so without the split they would be read as part of the escape for C0.
  DESTINATION.set(
      "ED\xC0"
      "DF");
  EXPECT_NO_THROW(gf_setControlTextFromString(DESTINATION));
  EXPECT_EQ(window_.controlText(DESTINATION.controlId),
            "ED\xEF\xBF\xBD"
            "DF");
}

TEST_F(ParametersTest, CallsignComboShowsTheSharedListAsItIsNow) {
  // The list is replaced at run time and the combo is filled from it afterwards, so the fill must
  // read the list at the moment of the call. KLM1 is found at index 1, before KLM15, which begins
  // the same way.
  CALLSIGN_2_OBJECTID.list->replace({"BAW12", "KLM1", "KLM15"});
  CALLSIGN_2_OBJECTID.set("KLM1");
  gf_fillCallsignObjectIdCombo();
  EXPECT_THAT(window_.comboEntries(CALLSIGN_2_OBJECTID.controlId), ElementsAre("BAW12", "KLM1", "KLM15"));
  EXPECT_EQ(window_.comboSelection(CALLSIGN_2_OBJECTID.controlId), 1);
}

TEST_F(ParametersTest, TextsReadWhileAnotherThreadWritesAreWhole) {
  const std::string shortText = "A";
  const std::string longText(200, 'B');
  std::thread writer([&] {
    // Even rounds write 200 characters and odd rounds write one, so a copy mixed from two writes
    // would match neither text.
    for (int i = 0; i < 2000; ++i) BLOCK_CALLSIGN.set(i % 2 ? shortText : longText);
  });
  for (int i = 0; i < 2000; ++i) {
    const std::string text = BLOCK_CALLSIGN.value();
    ASSERT_TRUE(text.empty() || text == shortText || text == longText);
  }
  writer.join();
}

}  // namespace
}  // namespace tlx
