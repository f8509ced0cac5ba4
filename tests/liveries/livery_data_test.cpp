// Livery records: the title claim, equality, ordering and the stock aircraft table.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "liveries/livery_data.h"
#include "liveries/scan_results.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx {
namespace {

using LiveryDataTest = test::CleanLiveriesTest;

// Building a LiveryData claims its title for the whole process, so a later record with the same
// title comes out as the empty record. Claims outlive the records that made them. The fixture
// therefore resets the state before and after each test, or a title used in one test would be
// refused in the next.
TEST_F(LiveryDataTest, SecondRecordWithTheSameTitleIsTheEmptyRecord) {
  const LiveryData first(2, "DLH", "A320", true, "Airbus A320 Lufthansa D-AIZA", "D-AIZA");
  EXPECT_EQ(first.airline, "DLH");
  EXPECT_EQ(first.model, "A320");
  EXPECT_EQ(first.title, "Airbus A320 Lufthansa D-AIZA");
  EXPECT_EQ(first.atcId, "D-AIZA");
  EXPECT_EQ(first.packageIndex, 2);
  EXPECT_FALSE(first.cargo);
  EXPECT_FALSE(first.empty());

  // Airline, model, package and registration all differ from the first record; the repeated title
  // alone is enough to empty this one.
  const LiveryData second(3, "BAW", "B738", false, "Airbus A320 Lufthansa D-AIZA", "G-ABCD");
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(liveryEquals(second, LiveryData{}));
  EXPECT_EQ(second.title, "");
  // Checked separately because liveryEquals leaves the package index out: a leftover 3 would pass
  // the comparison above unnoticed.
  EXPECT_EQ(second.packageIndex, 0);
}

TEST_F(LiveryDataTest, TitlesDifferingInCaseAreDifferentTitles) {
  const LiveryData upper(1, "DLH", "A320", true, "Airbus A320 Lufthansa", "");
  const LiveryData lower(1, "DLH", "A320", true, "airbus a320 lufthansa", "");
  EXPECT_FALSE(upper.empty());
  EXPECT_FALSE(lower.empty());
}

// The first record is still in scope when the second is built, so the title is released by
// clearing the scan results and not by the end of the record's life.
TEST_F(LiveryDataTest, ClearingTheScanResultsReleasesTheTitles) {
  const LiveryData first(1, "DLH", "A320", true, "Title", "");
  clearLiveryScanResults();
  const LiveryData again(1, "DLH", "A320", true, "Title", "");
  EXPECT_EQ(again.title, "Title");
}

// The constructor takes "is passenger" as its fourth argument and stores the opposite, while
// makeLivery takes the cargo flag directly. The two titles differ because a repeated one would
// give an empty record, and its flag would say nothing about the conversion.
TEST_F(LiveryDataTest, PassengerFlagGivesTheNegatedCargoFlag) {
  EXPECT_FALSE(LiveryData(1, "DLH", "A320", true, "Pax", "").cargo);
  EXPECT_TRUE(LiveryData(1, "DLH", "A320", false, "Freighter", "").cargo);
}

// Eight threads build a record with one title at the same time. If looking the title up and
// claiming it were two separate steps, two threads could both find it free and the count would
// exceed 1.
TEST_F(LiveryDataTest, ConcurrentClaimsOfOneTitleLeaveExactlyOneRecord) {
  constexpr int threads = 8;
  std::atomic<int> kept{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([i, &kept] {
      const LiveryData record(i + 1, "DLH", "A320", true, "Shared title", "");
      if (!record.empty()) ++kept;
    });
  }
  // The counter is read only after every thread has been joined; before that, a count of 1 could
  // still grow.
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(kept.load(), 1);
}

// Each case changes a single field of the base record, so a failure names the field that the
// comparison missed or wrongly included.
TEST(LiveryEquals, ComparesEveryFieldButThePackageIndex) {
  const LiveryData base = test::makeLivery("DLH", "A320", "T", "D-AIZA", false, 1);
  struct Case {
    const char* why;
    LiveryData other;
    bool equal;
  };
  const Case cases[] = {
      {"package index only", test::makeLivery("DLH", "A320", "T", "D-AIZA", false, 7), true},
      {"atc id", test::makeLivery("DLH", "A320", "T", "D-AIZB", false, 1), false},
      {"cargo", test::makeLivery("DLH", "A320", "T", "D-AIZA", true, 1), false},
      {"title", test::makeLivery("DLH", "A320", "U", "D-AIZA", false, 1), false},
      {"airline", test::makeLivery("BAW", "A320", "T", "D-AIZA", false, 1), false},
      {"model", test::makeLivery("DLH", "A321", "T", "D-AIZA", false, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(liveryEquals(base, c.other), c.equal);
  }
}

TEST(LiveryDataLess, OrdersByAirlineModelAndTitleAsBytes) {
  struct Case {
    const char* why;
    LiveryData before;
    LiveryData after;
  };
  // In the first rows the later keys point the other way: AAL with B738 and "Z" must still come
  // before BAW with A20N and "A", which holds only if the airline decides alone. In the last row
  // the byte 0xC3 counts as 195 and follows 'Z' (90); compared as a signed char it would be -61
  // and come first.
  const Case cases[] = {
      {"airline first", test::makeLivery("AAL", "B738", "Z"), test::makeLivery("BAW", "A20N", "A")},
      {"then model", test::makeLivery("DLH", "A20N", "Z"), test::makeLivery("DLH", "B738", "A")},
      {"then title", test::makeLivery("DLH", "A320", "A"), test::makeLivery("DLH", "A320", "B")},
      {"ZZZ after other codes", test::makeLivery("YZZ", "A320", "T"), test::makeLivery("ZZZ", "A320", "T")},
      {"PVT after PAL", test::makeLivery("PAL", "A320", "T"), test::makeLivery("PVT", "A320", "T")},
      {"PVT before QFA", test::makeLivery("PVT", "A320", "T"), test::makeLivery("QFA", "A320", "T")},
      {"upper case before lower case", test::makeLivery("DLH", "A320", "LH"),
       test::makeLivery("DLH", "A320", "lh")},
      {"prefix first", test::makeLivery("DLH", "A320", "Lufthansa"),
       test::makeLivery("DLH", "A320", "Lufthansa Cargo")},
      {"bytes above 127 after ASCII", test::makeLivery("DLH", "A320", "Z"),
       test::makeLivery("DLH", "A320", "\xC3\x84")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_TRUE(liveryDataLess(c.before, c.after));
    // The reverse must be false as well, as sorting needs a strict order.
    EXPECT_FALSE(liveryDataLess(c.after, c.before));
  }
  // Records equal in the three keys are equivalent, whatever else differs.
  const LiveryData a = test::makeLivery("DLH", "A320", "T", "D-AIZA", false, 1);
  const LiveryData b = test::makeLivery("DLH", "A320", "T", "", true, 9);
  EXPECT_FALSE(liveryDataLess(a, b));
  EXPECT_FALSE(liveryDataLess(b, a));
}

// Several folder names may lead to one type, as with A20N. The lookup neither folds case nor
// trims: a lower-case name or a trailing space gives nullopt.
TEST(StockAircraftTypes, LooksFolderNamesUpExactly) {
  EXPECT_EQ(stockAircraftTypes.size(), 30U);
  EXPECT_EQ(gf_stockAircraftType("Asobo_A320_NEO"), "A20N");
  EXPECT_EQ(gf_stockAircraftType("FlyByWire_A320_NEO"), "A20N");
  EXPECT_EQ(gf_stockAircraftType("Asobo_VL3"), "VL3");
  EXPECT_EQ(gf_stockAircraftType("Asobo_Icon"), "A5");
  EXPECT_EQ(gf_stockAircraftType("asobo_a320_neo"), std::nullopt);
  EXPECT_EQ(gf_stockAircraftType("Asobo_A320_NEO "), std::nullopt);
}

}  // namespace
}  // namespace tlx
