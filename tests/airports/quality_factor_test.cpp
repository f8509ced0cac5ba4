// The quality factor of a stand list and its text.
#include "airports/quality_factor.h"

#include <gtest/gtest.h>

namespace tlx {
namespace {

// Stand lists are built in memory and scored with computeQualityFactor, and finished score pairs
// are turned into text by qualityFactorText. lf_option makes one usage record and lf_stand wraps
// records in a stand of fixed place and size, so the results depend on the records and the number
// of stands. A pair holds the hard score first and the soft score second.
StandOption lf_option(int32_t day, std::initializer_list<int> slots, bool hard = true, int32_t number = 1) {
  StandOption option;
  option.day = day;
  for (const int slot : slots) option.halfHours.set(static_cast<size_t>(slot));
  option.hard = hard;
  option.number = number;
  return option;
}

Stand lf_stand(std::vector<StandOption> options) {
  return makeStand("S", std::move(options), 52.3, 4.7, 0.0, 30.0, true, true, true);
}

TEST(QualityFactorTest, FactorsOfTheExamples) {
  std::vector<StandOption> busy;
  // Three slots 16 apart in 200 records make the 600 half hours, up to slot 15 + 32 = 47. Day and
  // slots repeat after 7 * 16 = 112 records.
  for (int i = 0; i < 200; ++i) busy.push_back(lf_option(i % 7 + 1, {i % 16, i % 16 + 16, i % 16 + 32}));
  struct Case {
    const char* why;
    std::vector<Stand> stands;
    QualityFactor expected;
  };
  // -1 means that no record exists at all, while a record numbered 0 counts as existing and yields
  // 0.
  const Case cases[] = {
      {"no stands", {}, {-1, -1}},
      {"stands without records", {lf_stand({}), lf_stand({})}, {-1, -1}},
      {"one hard half hour: 10122", {lf_stand({lf_option(1, {5})})}, {63, 0}},
      {"one soft half hour", {lf_stand({lf_option(1, {5}, false)})}, {0, 63}},
      {"200 records on 7 days over 600 half hours: 15900", {lf_stand(busy)}, {99, 0}},
      {"a stand without records still counts", {lf_stand({lf_option(1, {5})}), lf_stand({})}, {32, 0}},
      {"ignored records score nothing", {lf_stand({lf_option(1, {5}, true, 0)})}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(computeQualityFactor(c.stands), c.expected);
  }
}

TEST(QualityFactorTest, TextShowsSoftOnlyWhileRealIsLow) {
  EXPECT_EQ(qualityFactorText({-1, -1}), "  ");
  EXPECT_EQ(qualityFactorText({30, 12}), "30/12");
  EXPECT_EQ(qualityFactorText({5, 3}), " 5/ 3");
  EXPECT_EQ(qualityFactorText({44, 0}), "44/ 0");
  EXPECT_EQ(qualityFactorText({45, 9}), "45");
  EXPECT_EQ(qualityFactorText({60, 5}), "60");
}

}  // namespace
}  // namespace tlx
