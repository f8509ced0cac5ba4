// Which match step the live and static matchers reach, by MATCHING_DEPTH, airline,
// category and cargo flag, for a livery found at each step.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "liveries/livery_indexes.h"
#include "liveries/livery_matcher.h"
#include "tests/liveries/matcher_fixture.h"

namespace tlx {
namespace {

// The one livery of the world: where it is found. An aircraft without airline has no
// livery of its own airline, so it has rows for the last three sources only.
enum class Source {
  Own,          // the aircraft's airline, its type
  Similar,      // the aircraft's airline, a similar type
  Generic,      // "ZZZ", its type
  Other,        // another airline, its type
  OtherSimilar  // another airline, a similar type
};

enum class Airline { Real, Private, None };
enum class Class { Small, Other };  // Light, Buzjets, Rotorcraft / Large, Heavy, HighPerf

constexpr int32_t none = -1;

struct StepCase {
  Source source;
  Airline airline;
  Class category;
  bool cargo;
  std::array<int32_t, 4> stepAtDepth;  // MATCHING_DEPTH 1 to 4
};

// clang-format off
const StepCase stepCases[] = {
    // The airline's own livery of the type: step 2 from depth 2, a cargo aircraft too.
    {Source::Own, Airline::Real, Class::Small, false, {none, 2, 2, 2}},
    {Source::Own, Airline::Real, Class::Small, true, {none, 2, 2, 2}},
    {Source::Own, Airline::Real, Class::Other, false, {none, 2, 2, 2}},
    {Source::Own, Airline::Real, Class::Other, true, {none, 2, 2, 2}},
    {Source::Own, Airline::Private, Class::Small, false, {none, 2, 2, 2}},
    {Source::Own, Airline::Private, Class::Small, true, {none, 2, 2, 2}},
    {Source::Own, Airline::Private, Class::Other, false, {none, 2, 2, 2}},
    {Source::Own, Airline::Private, Class::Other, true, {none, 2, 2, 2}},
    // The airline's livery of a similar type: step 3 from depth 3.
    {Source::Similar, Airline::Real, Class::Small, false, {none, none, 3, 3}},
    {Source::Similar, Airline::Real, Class::Small, true, {none, none, 3, 3}},
    {Source::Similar, Airline::Real, Class::Other, false, {none, none, 3, 3}},
    {Source::Similar, Airline::Real, Class::Other, true, {none, none, 3, 3}},
    {Source::Similar, Airline::Private, Class::Small, false, {none, none, 3, 3}},
    {Source::Similar, Airline::Private, Class::Small, true, {none, none, 3, 3}},
    {Source::Similar, Airline::Private, Class::Other, false, {none, none, 3, 3}},
    {Source::Similar, Airline::Private, Class::Other, true, {none, none, 3, 3}},
    // "ZZZ": from depth 2 for PVT, depth 3 for small categories, depth 4 for all.
    {Source::Generic, Airline::Real, Class::Small, false, {none, none, 4, 4}},
    {Source::Generic, Airline::Real, Class::Small, true, {none, none, 4, 4}},
    {Source::Generic, Airline::Real, Class::Other, false, {none, none, none, 4}},
    {Source::Generic, Airline::Real, Class::Other, true, {none, none, none, 4}},
    {Source::Generic, Airline::Private, Class::Small, false, {none, 4, 4, 4}},
    {Source::Generic, Airline::Private, Class::Small, true, {none, 4, 4, 4}},
    {Source::Generic, Airline::Private, Class::Other, false, {none, 4, 4, 4}},
    {Source::Generic, Airline::Private, Class::Other, true, {none, 4, 4, 4}},
    {Source::Generic, Airline::None, Class::Small, false, {none, none, 4, 4}},
    {Source::Generic, Airline::None, Class::Small, true, {none, none, 4, 4}},
    {Source::Generic, Airline::None, Class::Other, false, {none, none, none, 4}},
    {Source::Generic, Airline::None, Class::Other, true, {none, none, none, 4}},
    // Any airline's passenger livery: steps 5 and 6 for small categories from depth 3 (at
    // depth 4 too), never for a cargo aircraft.
    {Source::Other, Airline::Real, Class::Small, false, {none, none, 5, 5}},
    {Source::Other, Airline::Real, Class::Small, true, {none, none, none, none}},
    {Source::Other, Airline::Real, Class::Other, false, {none, none, none, none}},
    {Source::Other, Airline::Real, Class::Other, true, {none, none, none, none}},
    {Source::Other, Airline::Private, Class::Small, false, {none, none, 5, 5}},
    {Source::Other, Airline::Private, Class::Small, true, {none, none, none, none}},
    {Source::Other, Airline::Private, Class::Other, false, {none, none, none, none}},
    {Source::Other, Airline::Private, Class::Other, true, {none, none, none, none}},
    {Source::Other, Airline::None, Class::Small, false, {none, none, 5, 5}},
    {Source::Other, Airline::None, Class::Small, true, {none, none, none, none}},
    {Source::Other, Airline::None, Class::Other, false, {none, none, none, none}},
    {Source::Other, Airline::None, Class::Other, true, {none, none, none, none}},
    {Source::OtherSimilar, Airline::Real, Class::Small, false, {none, none, 6, 6}},
    {Source::OtherSimilar, Airline::Real, Class::Small, true, {none, none, none, none}},
    {Source::OtherSimilar, Airline::Real, Class::Other, false, {none, none, none, none}},
    {Source::OtherSimilar, Airline::Real, Class::Other, true, {none, none, none, none}},
    {Source::OtherSimilar, Airline::Private, Class::Small, false, {none, none, 6, 6}},
    {Source::OtherSimilar, Airline::Private, Class::Small, true, {none, none, none, none}},
    {Source::OtherSimilar, Airline::Private, Class::Other, false, {none, none, none, none}},
    {Source::OtherSimilar, Airline::Private, Class::Other, true, {none, none, none, none}},
    {Source::OtherSimilar, Airline::None, Class::Small, false, {none, none, 6, 6}},
    {Source::OtherSimilar, Airline::None, Class::Small, true, {none, none, none, none}},
    {Source::OtherSimilar, Airline::None, Class::Other, false, {none, none, none, none}},
    {Source::OtherSimilar, Airline::None, Class::Other, true, {none, none, none, none}},
};
// clang-format on

struct TypePair {
  std::string type;     // the aircraft's
  std::string similar;  // of the same group and category
};

const TypePair smallTypes[] = {{"C172", "C182"}, {"C56X", "C560"}, {"EC35", "EC45"}};
const TypePair otherTypes[] = {{"A320", "A321"}, {"B744", "B748"}, {"F16", "F18"}};

std::string lf_airlineCode(Airline airline) {
  switch (airline) {
    case Airline::Real:
      return "DLH";
    case Airline::Private:
      return "PVT";
    case Airline::None:
      return "";
  }
  return "";
}

LiveryData lf_sourceLivery(Source source, const std::string& airline, const TypePair& types) {
  switch (source) {
    case Source::Own:
      return test::makeLivery(airline, types.type, "own");
    case Source::Similar:
      return test::makeLivery(airline, types.similar, "similar");
    case Source::Generic:
      return test::makeLivery("ZZZ", types.type, "generic");
    case Source::Other:
      return test::makeLivery("BAW", types.type, "other");
    case Source::OtherSimilar:
      return test::makeLivery("BAW", types.similar, "other similar");
  }
  return {};
}

using MatchStepsTest = test::MatcherTest;

TEST_F(MatchStepsTest, DepthAirlineCategoryAndCargoGiveTheExpectedStep) {
  for (const StepCase& row : stepCases) {
    const std::string airline = lf_airlineCode(row.airline);
    const auto& pairs = row.category == Class::Small ? smallTypes : otherTypes;
    for (const TypePair& types : pairs) {
      const LiveryData source = lf_sourceLivery(row.source, airline, types);
      test::buildMatcherIndexes({source});
      for (int32_t depth = 1; depth <= 4; ++depth) {
        const int32_t expected = row.stepAtDepth[static_cast<size_t>(depth - 1)];
        SCOPED_TRACE(::testing::Message()
                     << "source " << source.airline << " " << source.model << ", aircraft '" << airline
                     << "' " << types.type << (row.cargo ? " cargo" : "") << ", depth " << depth
                     << ", expected step " << expected);
        setDepth(depth);

        AircraftData live = test::makeMatchAircraft(airline, types.type, "", row.cargo);
        const auto countsBefore = liveryIndexes.stepCounts;
        gf_matchLiveryForLiveAc(&live);
        auto countsExpected = countsBefore;
        if (expected != none) ++countsExpected[static_cast<size_t>(expected)];
        EXPECT_EQ(liveryIndexes.stepCounts, countsExpected);
        EXPECT_EQ(live.liveryTitle, expected == none ? "" : source.title);

        // The static matcher takes the same steps, with the cargo flag of the stand.
        AircraftData parked = test::makeMatchAircraft(airline, types.type, "", !row.cargo);
        const size_t firstLine = lineCount();
        EXPECT_EQ(gf_matchLiveryForStaticAc(&parked, {"A1", row.cargo}), expected != none);
        EXPECT_EQ(parked.cargo, row.cargo);
        EXPECT_EQ(parked.liveryTitle, expected == none ? "" : source.title);
        EXPECT_EQ(loggedStepSince(firstLine), expected);
        EXPECT_EQ(liveryIndexes.stepCounts, countsExpected);
      }
    }
  }
}

}  // namespace
}  // namespace tlx
