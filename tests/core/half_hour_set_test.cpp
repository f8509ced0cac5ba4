// The text forms of half-hour slot sets, and the error lines of bad texts.
#include "core/half_hour_set.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

namespace tlx {
namespace {

// Converts between slot sets and their text forms, "5", "3:7" or "1,5,9", in both directions.
// Parsing yields a set and logs what it refuses, so each case compares the set and the exact log
// lines. Writing knows only a single slot or one unbroken run, and the last test feeds such texts
// back to the parser.
HalfHourSet lf_slots(std::initializer_list<int> slots) {
  HalfHourSet set;
  for (const int s : slots) set.set(s);
  return set;
}

// Both ends are included: lf_run(3, 7) sets the five slots 3, 4, 5, 6 and 7.
HalfHourSet lf_run(int first, int last) {
  HalfHourSet set;
  for (int s = first; s <= last; ++s) set.set(s);
  return set;
}

// A bad field in a list loses only itself, so "1,x,9" keeps 1 and 9, while a bad range gives an
// empty set. Digits may be followed by other characters, as in "12abc", but a sign in front is
// refused.
TEST(HalfHourSet, ParsesTextForms) {
  struct Case {
    const char* text;
    HalfHourSet expected;
    std::vector<std::string> log;
  } cases[] = {
      {"", {}, {}},
      {"5", lf_slots({5}), {}},
      {" 3 : 7 ", lf_run(3, 7), {}},
      {"\t0:47\r\n", lf_run(0, 47), {}},
      {"9:9", lf_slots({9}), {}},
      {"12abc", lf_slots({12}), {}},
      {"1,5,9", lf_slots({1, 5, 9}), {}},
      {"7:3", {}, {"==> gf_hours2bitset descending range not allowed (7:3 in 7:3)"}},
      {"1:2:3", {}, {"==> gf_hours2bitset more than one colon char in: 1:2:3"}},
      {"5:", {}, {"==> operator () invalid hour '' in 5:"}},
      // Every field of a range is parsed and logged before the range is refused.
      {"x:48", {}, {"==> operator () invalid hour 'x' in x:48", "==> operator () invalid hour '48' in x:48"}},
      {"1,x,9", lf_slots({1, 9}), {"==> operator () invalid hour 'x' in 1,x,9"}},
      {"48", {}, {"==> operator () invalid hour '48' in 48"}},
      {"-1", {}, {"==> operator () invalid hour '-1' in -1"}},
      {"+4", {}, {"==> operator () invalid hour '+4' in +4"}},
      {"99999999999999999999",
       {},
       {"==> operator () invalid hour '99999999999999999999' in 99999999999999999999"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new capture for each case, so that the lines compared come from this text alone.
    test::LogCapture log;
    EXPECT_EQ(gf_hours2bitset(c.text), c.expected);
    EXPECT_EQ(log.lines(), c.log);
  }
}

TEST(HalfHourSet, WritesOnlyOneRun) {
  struct Case {
    HalfHourSet set;
    // No value means the set has no text form: it is empty or, like 1 and 3, has a gap.
    std::optional<std::string> text;
  } cases[] = {
      {lf_slots({17}), "17"}, {lf_run(14, 19), "14:19"},        {lf_run(0, 47), "0:47"},
      {lf_slots({47}), "47"}, {lf_slots({1, 3}), std::nullopt}, {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set.to_string());
    EXPECT_EQ(gf_bitsetToHours(c.set), c.text);
  }
}

TEST(HalfHourSet, WrittenTextReadsBack) {
  for (int first = 0; first < kHalfHourSlots; first += 5) {
    // Starting at first covers the single-slot form as well as ranges.
    for (int last = first; last < kHalfHourSlots; last += 7) {
      SCOPED_TRACE(testing::Message() << first << ":" << last);
      const auto text = gf_bitsetToHours(lf_run(first, last));
      // An assertion that ends the test, because the next line dereferences the optional.
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(gf_hours2bitset(*text), lf_run(first, last));
    }
  }
}

}  // namespace
}  // namespace tlx
