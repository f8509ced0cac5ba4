// Plural endings, percentages, short numbers and object ids.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <gsl/narrow>
#include <limits>

#include "core/sim_choice.h"

namespace tlx {
namespace {

// Checks the small number formatters with tables of values, mostly at the edges where rounding,
// sign or type width changes the result. The object id text also depends on a global simulator
// choice, which its test switches between calls.
TEST(NumberText, PluralSuffixOfSignedAndUnsignedCounts) {
  const std::pair<int64_t, std::string_view> table[] = {{0, "s"}, {1, ""}, {2, "s"}, {-1, ""}, {-2, ""}};
  for (const auto& [count, suffix] : table) {
    SCOPED_TRACE(count);
    EXPECT_EQ(gf_pluralSuffix(static_cast<int32_t>(count)), suffix);
    EXPECT_EQ(gf_pluralSuffix(count), suffix);
  }
  EXPECT_EQ(gf_pluralSuffix(size_t{0}), "s");
  EXPECT_EQ(gf_pluralSuffix(size_t{1}), "");
  // Converted to a signed type this count would be -1 and lose its "s", so unsigned counts must be
  // compared as unsigned.
  EXPECT_EQ(gf_pluralSuffix(std::numeric_limits<size_t>::max()), "s");
}

// A whole of zero or less gives 0 instead of dividing. One eighth is 12.5 and becomes 13, and the
// negative becomes -13.
TEST(NumberText, PercentageRoundsHalvesAwayFromZero) {
  struct Case {
    int64_t part, whole;
    int32_t percent;
  };
  const Case cases[] = {
      {1, 3, 33},  {2, 3, 67}, {5, 0, 0},
      {5, -3, 0},  {1, 8, 13}, {-1, 8, -13},
      {3, 2, 150}, {0, 7, 0},  {21474836, 1, 2147483600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part << "/" << c.whole);
    EXPECT_EQ(gf_percentage(c.part, c.whole), c.percent);
  }
  // 21474836 times 100 still fits into 32 bits, but one more gives 2147483700, above the limit of
  // 2147483647.
  EXPECT_THROW(gf_percentage(21474837, 1), gsl::narrowing_error);
  EXPECT_THROW(gf_percentage(std::numeric_limits<int64_t>::max(), 1), gsl::narrowing_error);
  EXPECT_THROW(gf_percentage(std::numeric_limits<int64_t>::min(), 1), gsl::narrowing_error);
}

// Whether a value is whole is decided before rounding, so 12.96 keeps its decimal as "13.0". The
// exact tie 1.25 goes to the even digit, "1.2".
TEST(NumberText, ShortNumbersDropTheDecimalsOfWholeValues) {
  const std::pair<float, std::string_view> table[] = {
      {24.0f, "24"}, {0.5f, "0.5"}, {0.0f, "0"}, {-3.0f, "-3"}, {1.25f, "1.2"}, {12.96f, "13.0"},
  };
  for (const auto& [value, text] : table) {
    SCOPED_TRACE(value);
    EXPECT_EQ(gf_formatNumberShort(value), text);
  }
}

TEST(NumberText, ObjectIdIsDecimalForMsfs2020AndHexOtherwise) {
  msfs2020Selected = true;
  EXPECT_EQ(gf_objectIdText(255), "255");
  msfs2020Selected = false;
  EXPECT_EQ(gf_objectIdText(255), "ff");
  EXPECT_EQ(gf_objectIdText(0xABCDEF01), "abcdef01");
  // The choice is global, so it is put to true again for the tests that follow.
  msfs2020Selected = true;
}

}  // namespace
}  // namespace tlx
