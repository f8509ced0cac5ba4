// Lookups on the airport table: closest airport with its stand-file neighbour rule, display
// names, and the codes that titles and paths name.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/geodesy.h"
#include "refdata/airport_database.h"
#include "refdata/closest_stand_hooks.h"
#include "tests/refdata/airports_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/airports_generator.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// At longitude 0, so that points east and west of it lie at exactly equal distances.
constexpr GeoPoint here{47.0, 0.0};
// A quarter of a full turn clockwise from north is due east. Twice this value points south, which
// the tests use to place a third airport away from the other two.
constexpr double radiansEast = kFullTurn / 4;

// A point the distance from `here` along the bearing.
GeoPoint lf_at(double nm, double bearingRad = 0.0) {
  // The tests give distances in nautical miles while gf_destinationPoint takes feet, so the
  // product converts them. Bearing 0, the default, is due north.
  return gf_destinationPoint(here, bearingRad, nm * kFeetPerNm);
}

// The stand files' stand-distance lookup, as the airports subsystem will install it: each
// airport's nearest-stand distance and id, 100 for an airport without an entry.
class StandLookupDouble {
 public:
  // The installed lambda keeps a pointer to this object, so the double must stay at one address
  // while it is installed. Each call is recorded before the lookup, so airports without an entry
  // show up in calls too.
  StandLookupDouble() {
    gf_installClosestStandLookup(
        [this](const Airport& airport, const GeoPoint& position, std::string* standId) {
          calls.push_back(airport.code);
          positions.push_back(position);
          const auto found = stands.find(airport.code);
          // With no entry standId stays as the caller set it. Two airports without entries both
          // get 100, which is a tie and so leaves the closest airport as the answer.
          if (found == stands.end()) return 100.0;
          *standId = found->second.second;
          return found->second.first;
        });
  }
  // Installing an empty lookup drops the lambda before the maps it refers to are destroyed.
  // Otherwise a later test could call into a dead object.
  ~StandLookupDouble() { gf_installClosestStandLookup({}); }

  std::map<std::string, std::pair<double, std::string>> stands;  // code -> nm, stand id
  std::vector<std::string> calls;
  std::vector<GeoPoint> positions;
};

class ClosestAirportTest : public ::testing::Test {
 protected:
  // The airport table outlives the test, so it is emptied here to keep one test's airports out of
  // the next.
  ~ClosestAirportTest() override { gf_resetAirportTable(); }

  // May be called more than once in a test: each call replaces the whole table. The stand lookup
  // stays installed across such a read. A failed ASSERT leaves just this helper, so the calling
  // test would run on.
  void airports(const std::vector<std::pair<std::string, GeoPoint>>& list) {
    std::string rows;
    for (const auto& [code, position] : list) rows += test::airportRow(code, position);
    ASSERT_TRUE(test::readAirportsText(log_.folder().path(), test::airportsDocument(rows)));
  }
  // Turns the null result into a text, so that a missing airport compares and prints like any
  // code.
  std::string closestCode() {
    const Airport* airport = gf_findClosestAirport(here);
    return airport ? airport->code : "(none)";
  }

  test::LogCapture log_;
  StandLookupDouble standFiles_;
};

// The limit is tested from both sides: 4.9 nm counts, 5.1 and 5.01 do not. A single airport in
// range has no neighbour, so the stand rule must not start and nothing is logged.
TEST_F(ClosestAirportTest, OnlyAirportsWithinFiveMilesCount) {
  airports({{"NEAR", lf_at(4.9)}, {"AWAY", lf_at(5.1, radiansEast)}, {"FARR", lf_at(300.0)}});
  EXPECT_EQ(closestCode(), "NEAR");
  EXPECT_THAT(standFiles_.calls, IsEmpty()) << "no neighbour, no stand file read";
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("is closest"))));

  // This read replaces the first table, so NEAR is gone and both remaining airports lie beyond 5
  // nm.
  airports({{"AWAY", lf_at(5.1)}, {"EAST", lf_at(5.01, radiansEast)}});
  EXPECT_EQ(closestCode(), "(none)");
}

// Distances of 3, 1 and 2 nm make BBBB the best and CCCC the neighbour. AAAA is within the limit
// too, but as the third it is neither asked for stands nor logged.
TEST_F(ClosestAirportTest, TheNearestTwoAreBestAndNeighbour) {
  airports({{"AAAA", lf_at(3.0)}, {"BBBB", lf_at(1.0, radiansEast)}, {"CCCC", lf_at(2.0, 2 * radiansEast)}});
  EXPECT_EQ(closestCode(), "BBBB") << "equal stand distances (no stand files) keep the best";
  // The order matters here: the best airport is asked first, then the neighbour, once each.
  EXPECT_THAT(standFiles_.calls, ElementsAre("BBBB", "CCCC"));
  // The lookup must get the position that was searched from, not that of the airport, since stand
  // distances are measured from there.
  for (const GeoPoint& asked : standFiles_.positions) {
    EXPECT_EQ(asked.latitude, here.latitude);
    EXPECT_EQ(asked.longitude, here.longitude);
  }
  EXPECT_THAT(log_.lines(), Contains("Airport BBBB is closest, neighbour is CCCC"));
}

// 0.03125 is 1/32, which a double holds exactly, so the two longitudes mirror each other around 0
// without rounding. EAST must win by code although WEST comes first in the file.
TEST_F(ClosestAirportTest, EqualDistancesRankByCode) {
  // The same distance east and west; the later code stands first in the file.
  airports({{"WEST", {here.latitude, -0.03125}}, {"EAST", {here.latitude, 0.03125}}, {"FARR", lf_at(4.0)}});
  // Checks the premise of the test: if the distances differed, the ranking by code would not be
  // exercised.
  ASSERT_DOUBLE_EQ(gf_distanceNm(here, gf_findAirport("WEST")->position),
                   gf_distanceNm(here, gf_findAirport("EAST")->position));
  EXPECT_EQ(closestCode(), "EAST");
  EXPECT_THAT(log_.lines(), Contains("Airport EAST is closest, neighbour is WEST"));
}

TEST_F(ClosestAirportTest, NeighbourWinsOnlyWithAStrictlyCloserStand) {
  airports({{"BEST", lf_at(1.0)}, {"NEXT", lf_at(2.0, radiansEast)}});
  struct Case {
    double bestStandNm;
    double nextStandNm;
    const char* answer;
  };
  // An equal stand distance, 0.4 against 0.4, keeps BEST. The value 100 acts as an ordinary large
  // distance, so a neighbour's stand at 1.5 nm beats it.
  for (const Case& c : {Case{0.5, 0.4, "NEXT"}, Case{0.4, 0.4, "BEST"}, Case{0.3, 0.4, "BEST"},
                        Case{100.0, 1.5, "NEXT"}, Case{0.5, 100.0, "BEST"}}) {
    SCOPED_TRACE(fmt::format("stands at {} and {} nm", c.bestStandNm, c.nextStandNm));
    standFiles_.stands = {{"BEST", {c.bestStandNm, "A1"}}, {"NEXT", {c.nextStandNm, "V12"}}};
    EXPECT_EQ(closestCode(), c.answer);
  }
  // The log gives the neighbour's stand distance in whole metres: 0.4 nm * 1852 = 740.8, logged as
  // 741, and 1.5 nm gives 2778. Lines from all cases are still in the log after the loop.
  EXPECT_THAT(log_.lines(), Contains("Airport BEST is closest, but stand V12 at neighbouring airport NEXT is "
                                     "closer at 741 meters ..."));
  EXPECT_THAT(log_.lines(), Contains("Airport BEST is closest, but stand V12 at neighbouring airport NEXT is "
                                     "closer at 2778 meters ..."));
}

// Compares the search with a simple scan of the table. No stands are entered, so both stand
// distances are 100 and the neighbour rule cannot change the answer, which lets the scan ignore
// it.
TEST_F(ClosestAirportTest, AgreesWithAPlainWalkOverEveryAirport) {
  ASSERT_TRUE(test::readAirportsText(log_.folder().path(), gf_generateAirportsXml({.airports = 3000})));
  const auto& table = gf_airportTable().airports;
  const auto plainClosest = [&](const GeoPoint& position) -> const Airport* {
    const Airport* best = nullptr;
    double bestNm = closestAirportLimitNm;
    for (const Airport& airport : table) {
      const double nm = gf_distanceNm(position, airport.position);
      // The second condition lets an airport at exactly the limit count as the first hit. Once
      // there is a best, an equal distance keeps the earlier table entry.
      if (nm < bestNm || (nm == bestNm && !best)) best = &airport, bestNm = nm;
    }
    return best;
  };
  // Points just inside and just outside the limit, most due north or south, where the
  // distance is all latitude.
  for (size_t i = 0; i < table.size(); i += 7) {
    // The step of 7 makes i % 3 cycle: i = 0 goes north, i = 7 south, i = 14 along 1.4 radians,
    // then again from north.
    const double bearing = i % 3 == 0 ? 0.0 : (i % 3 == 1 ? kFullTurn / 2 : 0.1 * static_cast<double>(i));
    // The two distances lie about 2 cm on either side of the 5 nm limit, close enough to expose a
    // search that discards candidates too early.
    for (const double nm : {4.99999, 5.00001}) {
      const GeoPoint position = gf_destinationPoint(table[i].position, bearing, nm * kFeetPerNm);
      SCOPED_TRACE(fmt::format("{} nm from {}", nm, table[i].code));
      // Compares pointers, so both must choose the same table entry. Just outside the limit
      // another airport may still be in range, hence the scan decides and not a fixed null.
      EXPECT_EQ(gf_findClosestAirport(position), plainClosest(position));
    }
  }
}

TEST_F(ClosestAirportTest, WithoutAnInstalledLookupTheBestWins) {
  airports({{"BEST", lf_at(1.0)}, {"NEXT", lf_at(2.0, radiansEast)}});
  // Replaces the lookup that the fixture installed. With no stand distances to compare, the plain
  // distance decides, 1 nm against 2.
  gf_installClosestStandLookup({});
  EXPECT_EQ(closestCode(), "BEST");
}

class AirportNamesTest : public ::testing::Test {
 protected:
  ~AirportNamesTest() override { gf_resetAirportTable(); }
  // Puts all airports at the same point, as the name tests depend on codes alone.
  void airports(const std::vector<std::string>& codes) {
    std::string rows;
    for (const auto& code : codes) rows += test::airportRow(code, here);
    ASSERT_TRUE(test::readAirportsText(log_.folder().path(), test::airportsDocument(rows)));
  }

  test::LogCapture log_;
};

// An empty code shows as a question mark, and the part in parentheses appears when there is a
// second code. The overload for an Airport follows the same rule.
TEST_F(AirportNamesTest, DisplayNames) {
  EXPECT_EQ(gf_airportDisplayName("EDDF", "FRA"), "EDDF (FRA)");
  EXPECT_EQ(gf_airportDisplayName("EDDF", ""), "EDDF");
  EXPECT_EQ(gf_airportDisplayName("", ""), "?");
  EXPECT_EQ(gf_airportDisplayName(Airport{"", "XYZ", {}, 0.0, 0}), "? (XYZ)");
}

// These lookups neither change case nor accept a prefix or a longer text, unlike the two searches
// in titles and paths below.
TEST_F(AirportNamesTest, KnownAndFoundCodesAreExact) {
  airports({"EDDF", "EGLL"});
  EXPECT_TRUE(gf_isKnownAirport("EDDF"));
  EXPECT_FALSE(gf_isKnownAirport("eddf"));
  EXPECT_FALSE(gf_isKnownAirport("EDD"));
  EXPECT_EQ(gf_findAirport("eddf"), nullptr);
  EXPECT_EQ(gf_findAirport("EDDFX"), nullptr);
  EXPECT_EQ(gf_findAirport("ZZZZ"), nullptr);
}

TEST_F(AirportNamesTest, CodeAtStartTakesTheFirstFourCharacters) {
  // The empty code is there on purpose: every text starts with it, so the search must pass over it
  // to reach EDDF.
  airports({"", "EDDF", "EGLL", "EGL", "K1", "KJFK"});
  struct Case {
    const char* text;
    const char* code;
  };
  // Case is ignored, and a code matches when the first four characters begin with it. That is why
  // EGLL gives the shorter EGL and k1xy gives K1. Leading blanks are not trimmed, and no match
  // gives an empty text.
  for (const Case& c : {Case{"eddf Frankfurt", "EDDF"}, Case{"EDDFX", "EDDF"}, Case{"EGLL Heathrow", "EGL"},
                        Case{"k1xy", "K1"}, Case{"kjfk", "KJFK"}, Case{"EDD", ""}, Case{"", ""},
                        Case{" EDDF", ""}, Case{"LFPG", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gf_airportCodeAtStart(c.text), c.code);
  }
}

TEST_F(AirportNamesTest, CodeInNameStandsBetweenHyphens) {
  airports({"", "EDDF", "EGLL", "K1"});
  struct Case {
    const char* text;
    const char* code;
  };
  // A hyphen is needed on both sides, so a slash before the code or the end of the text after it
  // prevents a match. The double hyphen must not match the empty code. With two codes in the name,
  // EDDF wins although EGLL stands first in the text.
  for (const Case& c :
       {Case{"Community/publisher-airport-eddf-frankfurt/scenery", "EDDF"}, Case{"/x/pkg-EdDf-", "EDDF"},
        Case{"Community/eddf-frankfurt", ""}, Case{"a--b-eddf-", "EDDF"}, Case{"pkg-egll-eddf-x", "EDDF"},
        Case{"pkg-k1-", "K1"}, Case{"pkg-eddf", ""}, Case{"-eddfx-", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gf_airportCodeInName(std::string_view(c.text)), c.code);
  }
  EXPECT_EQ(gf_airportCodeInName(u"Community/x-egll-héathrow"), "EGLL");
  // A lone surrogate is not valid UTF-16, and the call throws even though a complete code stands
  // before it.
  EXPECT_THROW(gf_airportCodeInName(std::u16string_view(u"-eddf-\xD800")), std::runtime_error);
}

}  // namespace
}  // namespace tlx
