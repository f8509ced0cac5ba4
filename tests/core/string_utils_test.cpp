// Trimming, splitting, comparisons, categories and banners.
#include "core/string_utils.h"

#include <gtest/gtest.h>

namespace tlx {
namespace {

using Pieces = std::vector<std::string>;

// Checks the text helpers for trimming, splitting, number parsing, comparison, banners and log
// output. Tables of input and expected result drive the larger tests, and SCOPED_TRACE names the
// row, so a failure shows which input broke. The rules for edges are the main content: empty text,
// blanks only, lone separators, bytes above 127 and widths too small for their title. The helpers
// keep no state between calls here, so rows can be added or reordered freely.
TEST(StringUtils, TrimRemovesOnlyBlankTabLineFeedAndReturn) {
  const std::pair<std::string_view, std::string_view> table[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  a b  ", "a b"},
      {"\tx\r\n", "x"},
      {"\vx\f", "\vx\f"},                          // other control characters stay
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // and so do non-breaking spaces
  };
  for (const auto& [text, trimmed] : table) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(gf_trimWhitespace(text), trimmed);
  }
}

// Blanks around the number and one leading sign are accepted, but whatever else is left over
// refuses the whole text: "12.5x" gives no value rather than 12.5. An overflowing "1e999" is
// refused like "inf", so a caller never gets an infinite value from these texts.
TEST(StringUtils, FiniteDoubleIsTheWholeTextOrNothing) {
  const std::pair<std::string_view, std::optional<double>> table[] = {
      {"50.0333", 50.0333},    {" -8.5\t", -8.5},      {"+3", 3.0},
      {"1e3", 1000.0},         {"", std::nullopt},     {" ", std::nullopt},
      {"+", std::nullopt},     {"+-1", std::nullopt},  {"1,5", std::nullopt},
      {"12.5x", std::nullopt}, {"0x10", std::nullopt}, {"- 1", std::nullopt},
      {"nan", std::nullopt},   {"inf", std::nullopt},  {"1e999", std::nullopt},
  };
  for (const auto& [text, value] : table) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(gf_parseFiniteDouble(text), value);
  }
}

// N separators give N+1 pieces, so "a,,b" gives three. Empty text is the exception and gives none.
// Blanks are trimmed after that decision, which is why "   " still gives one empty piece.
TEST(StringUtils, SplitKeepsEmptyPiecesBetweenSeparators) {
  const std::pair<std::string_view, Pieces> table[] = {
      {"", {}},          {",", {"", ""}},          {"a,", {"a", ""}},
      {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}}, {" D-ABCD , D-EFGH\t", {"D-ABCD", "D-EFGH"}},
      {"   ", {""}},     {"one", {"one"}},
  };
  for (const auto& [text, pieces] : table) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(gf_splitByComma(text), pieces);
    // Both comma splitters must agree on every row, so a change to one has to be made in the
    // other.
    EXPECT_EQ(gf_splitAtComma(text), pieces);
  }
  EXPECT_EQ(gf_splitAndTrim("a; b ;c", ';'), (Pieces{"a", "b", "c"}));
}

// Pieces are trimmed before duplicates are dropped, so "D-ABCD " merges with "D-ABCD". The order
// is by byte value, which puts capital "D-ABCD" before small "a".
TEST(StringUtils, CommaListIsSortedAndUnique) {
  EXPECT_EQ(gf_splitByCommaToList("N123, D-ABCD"), (std::list<std::string>{"D-ABCD", "N123"}));
  EXPECT_EQ(gf_splitByCommaToList("D-ABCD,D-ABCD , a"), (std::list<std::string>{"D-ABCD", "a"}));
  EXPECT_TRUE(gf_splitByCommaToList("").empty());
}

TEST(StringUtils, NormaliseCommaListOnlyWhenItHoldsWhitespace) {
  const std::pair<std::string_view, std::string_view> table[] = {
      {"A, B ,C", "A,B,C"}, {"A,B,C", "A,B,C"}, {"A,,B ", "A,,B"}, {" ", ""}, {"", ""}, {"single", "single"},
  };
  for (const auto& [text, normalised] : table) {
    SCOPED_TRACE(std::string(text));
    std::string value(text);
    // The text is rewritten in place. Empty pieces survive, as in "A,,B " becoming "A,,B", so the
    // positions in the list do not shift.
    gf_normaliseCommaList(&value);
    EXPECT_EQ(value, normalised);
  }
}

TEST(StringUtils, Comparisons) {
  // Only the second argument is upper-cased before comparing; the first must already be in
  // capitals.
  EXPECT_TRUE(gf_equalsUppercased(".XML", ".xml"));
  EXPECT_TRUE(gf_equalsUppercased(".XML", ".XmL"));
  EXPECT_FALSE(gf_equalsUppercased(".XML", ".xmls"));
  EXPECT_FALSE(gf_equalsUppercased(".xml", ".xml")) << "the pattern itself is not upper-cased";
  EXPECT_TRUE(gf_equalsUppercased("", ""));

  // The star is no wildcard: the first text must be the second plus exactly one '*'. That is why
  // "B738**" fails and "*" matches the empty text.
  EXPECT_TRUE(gf_equalsWithStar("B738*", "B738"));
  EXPECT_FALSE(gf_equalsWithStar("B738", "B738"));
  EXPECT_FALSE(gf_equalsWithStar("B738**", "B738"));
  EXPECT_FALSE(gf_equalsWithStar("B739*", "B738"));
  EXPECT_TRUE(gf_equalsWithStar("*", ""));

  EXPECT_EQ(gf_toUpperChar('a'), 'A');
  EXPECT_EQ(gf_toUpperChar('Z'), 'Z');
  EXPECT_EQ(gf_toUpperChar('1'), '1');
  // A byte above 127 comes back unchanged, so UTF-8 sequences are not broken by upper-casing.
  EXPECT_EQ(gf_toUpperChar('\xE9'), '\xE9');
}

TEST(StringUtils, NonAircraftCategoriesAreExactUpperCaseCodes) {
  for (const char* code : {"BALL", "EMER", "GLID", "GRND", "GND", "PARA", "SERV", "SHIP", "VENT"}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(gf_isNonAircraftCategory(code));
  }
  // Near misses: small letters, a longer word, a prefix and a trailing blank. The code is compared
  // whole and is not trimmed first.
  for (const char* other : {"gnd", "SHIPS", "", "A320", "GN", "SHIP "}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(gf_isNonAircraftCategory(other));
  }
}

TEST(StringUtils, CentreTextBuildsBannersOfTheAskedWidth) {
  const std::string title = "parameters";  // 10 characters
  const std::string stars44(44, '*');
  struct Case {
    // The two numbers are added to give W. Without a title, 90 and 10 give 100 stars. With one,
    // each side gets (W - 2) / 2 stars, so 14 gives 6 and the line is 6 + 1 + 10 + 1 + 6 = 24
    // long.
    int64_t a, b;
    bool leading;
    std::string_view title;
    bool trailing;
    std::string expected;
  };
  const Case cases[] = {
      {100, 0, false, "", false, std::string(100, '*')},
      {90, 0, false, title, false, stars44 + " " + title + " " + stars44},
      {90, 10, true, "", true, "\n" + std::string(100, '*') + "\n"},
      {89, 0, false, title, false, stars44 + " " + title + " " + stars44},  // odd width raised by one
      {12, 0, true, title, false, "\n" + title},                            // W = length + 2: title alone
      {4, 0, false, title, true, title + "\n"},
      {14, 0, false, title, false, "****** " + title + " ******"},
      {-5, 0, false, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "," << c.b << " '" << c.title << "'");
    EXPECT_EQ(gf_centreText(c.a, c.b, c.leading, c.title, c.trailing), c.expected);
  }
}

TEST(StringUtils, TextForLogEscapesControlsAndCutsLongTexts) {
  struct Case {
    // The row with a zero byte passes its length, 8, because a view made from a plain literal
    // would end at that zero.
    std::string_view text;
    // The limit counts bytes of the input, not of the result: "abcdefg" with 6 keeps six bytes and
    // then adds the note with the full size. Where the cut would split a UTF-8 character it moves
    // back, so limit 4 keeps only "abc".
    size_t maxBytes;
    std::string_view shown;
  } cases[] = {
      {"KLM1234", 200, "KLM1234"},
      {"a\nb\rc\td", 200, "a\\nb\\rc\\td"},
      {std::string_view("x\0y\x1b[2J\x7f", 8), 200, "x\\x00y\\x1B[2J\\x7F"},
      {"caf\xC3\xA9 ok", 200, "caf\xC3\xA9 ok"},  // UTF-8 passes unchanged
      {"abcdef", 6, "abcdef"},
      {"abcdefg", 6, "abcdef... (7 bytes)"},
      {"abc\xC3\xA9", 4, "abc... (5 bytes)"},  // never half a character
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(gf_textForLog(c.text, c.maxBytes), c.shown);
  }
  // Without a second argument the limit is 200 bytes, so 1000 bytes shrink to 200 + 16 = 216.
  EXPECT_EQ(gf_textForLog(std::string(1000, 'x')).size(), 200 + std::string_view("... (1000 bytes)").size());
}

}  // namespace
}  // namespace tlx
