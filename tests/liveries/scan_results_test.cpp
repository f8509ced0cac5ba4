// The livery scan's report lists: entry texts, clearing, and the lenient path conversion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "liveries/livery_data.h"
#include "liveries/scan_results.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ScanResultsTest = test::CleanLiveriesTest;

// Each kind of code is tried once shorter than its column and once longer. A long code must stay
// whole and simply push the rest of the entry to the right.
TEST_F(ScanResultsTest, CodeEntriesPadTheCodeAndKeepLongCodesWhole) {
  addInvalidAirlineCode("XYZ", "pkg/aircraft.cfg", "[fltsim.3]");
  addInvalidAirlineCode("ABCDEFGHIJKLMN", "p/aircraft.cfg", "[fltsim.0]");
  addInvalidModelCode("  ", "ivao/aircraft.cfg");
  addInvalidModelCode("ABCDEFGHIJKLMNOPQ", "x/aircraft.cfg");
  // Airline codes are filled to 12 characters and followed by one space, so XYZ is followed by
  // ten. The second code has 14 letters and gets only the single space.
  EXPECT_THAT(invalidAirlineCodeLines, ElementsAre("XYZ          in pkg/aircraft.cfg [fltsim.3]",
                                                   "ABCDEFGHIJKLMN in p/aircraft.cfg [fltsim.0]"));
  // The model column is 16 wide: a code of two blanks still gives 16 blanks before " in", and the
  // code of 17 letters overruns by one.
  EXPECT_THAT(invalidModelCodeLines, ElementsAre(std::string(16, ' ') + " in ivao/aircraft.cfg",
                                                 "ABCDEFGHIJKLMNOPQ in x/aircraft.cfg"));
}

TEST_F(ScanResultsTest, ClearingEmptiesEveryListAndTheTitleClaims) {
  addInvalidCfgFile("cfg");
  addIncompleteSection("section");
  addFix("fix");
  addInvalidAirlineCode("X", "p", "h");
  addInvalidModelCode("M", "p");
  noFltsimSectionFiles.push_back("file");
  registrationConversionLines.push_back("conversion");
  dontUseTitles.push_back("title");
  // This object stays alive until the test ends, so the empty scannedTitles below must come from
  // the clearing and not from its destruction.
  const LiveryData claimed(1, "DLH", "A320", true, "Claimed", "");
  // Proves that the add functions reached these lists, since an empty list after clearing would
  // otherwise mean little.
  EXPECT_THAT(invalidAircraftCfgLines, ElementsAre("cfg"));
  EXPECT_THAT(incompleteSectionLines, ElementsAre("section"));
  EXPECT_THAT(codeFixLines, ElementsAre("fix"));

  clearLiveryScanResults();
  EXPECT_THAT(invalidAircraftCfgLines, IsEmpty());
  EXPECT_THAT(incompleteSectionLines, IsEmpty());
  EXPECT_THAT(codeFixLines, IsEmpty());
  EXPECT_THAT(invalidAirlineCodeLines, IsEmpty());
  EXPECT_THAT(invalidModelCodeLines, IsEmpty());
  EXPECT_THAT(noFltsimSectionFiles, IsEmpty());
  EXPECT_THAT(registrationConversionLines, IsEmpty());
  EXPECT_THAT(dontUseTitles, IsEmpty());
  EXPECT_THAT(scannedTitles, IsEmpty());
}

TEST(WideToUtf8, ReplacesUnpairedSurrogatesAndKeepsPairs) {
  struct Case {
    const char* why;
    std::u16string wide;
    std::string utf8;
  };
  // A surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8, and the characters
  // around it are kept. The pair D83D DE00 is 10000 + 3D * 400 + 200 = 1F600 in hexadecimal, hence
  // four bytes. The literal before "b" is split because b is a hex digit and would be taken into
  // the escape.
  const Case cases[] = {
      {"empty", u"", ""},
      {"plain", u"C:\\Community\\a.cfg", "C:\\Community\\a.cfg"},
      {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {"lone low surrogate at the end", std::u16string{u'a', char16_t(0xDC00)}, "a\xEF\xBF\xBD"},
      {"high surrogate at the end", std::u16string{char16_t(0xDBFF)}, "\xEF\xBF\xBD"},
      {"pair", std::u16string{char16_t(0xD83D), char16_t(0xDE00)}, "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(wideToUtf8(c.wide), c.utf8);
  }
}

}  // namespace
}  // namespace tlx
