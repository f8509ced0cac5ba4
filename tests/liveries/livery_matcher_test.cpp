// The livery matcher: registration codes, cargo liveries, reserved and refused titles, the
// FSLTL flag, operated aircraft, similar types of another category and the static matcher.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "core/random.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_matcher.h"
#include "liveries/matching_summary.h"
#include "tests/liveries/matcher_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;

// Matching tries its steps in order until one gives a title: registration codes (0 when unique, 1
// when shared), the airline's own liveries (2), its similar types (3), then the generic airline
// ZZZ (4), with other airlines' liveries as a later resort. The depth setting limits how far it
// goes. Tests read the step of a live aircraft from stepCounts and that of a static one from the
// log.
class LiveryMatcherTest : public test::MatcherTest {
 protected:
  // The simulator refuses the title once.
  static void refuse(std::string_view title) {
    // Airline and type are the same whatever the title is, even for a C172 livery; the tests rely
    // on the title alone to mark the livery as refused.
    AircraftData refused = test::makeMatchAircraft("DLH", "A320");
    refused.liveryTitle = title;
    gf_onLiveryNotCreated(refused);
  }
};

// At depth 1 only the registration codes are tried, at depth 2 the airline's liveries as well.
// Each row is run for a live and for a static aircraft, which must reach the same step.
TEST_F(LiveryMatcherTest, RegistrationCodesGiveStepZeroForUniqueAndOneForSharedRegistrations) {
  test::buildMatcherIndexes({test::makeLivery("DLH", "A320", "LH unique"),
                             test::makeLivery("DLH", "A320", "LH shared"),
                             test::makeLivery("DLH", "A320", "LH fleet")});
  // regcodeTitles holds views, so the indexes have to be built before the entries are added.
  liveryIndexes.regcodeTitles.emplace("D-AIZA", test::indexedTitle("LH unique"));
  liveryIndexes.regcodeTitles.emplace("D-AIZB", test::indexedTitle("LH shared"));
  liveryIndexes.regcodeTitles.emplace("N123AB", test::indexedTitle("LH shared"));
  // Only D-AIZA is listed as unique, which makes it step 0. The other two registrations point to
  // one shared title and count as step 1.
  liveryIndexes.uniqueRegistrations.insert("D-AIZA");
  struct Case {
    const char* registration;
    int32_t depth;
    int32_t step;  // -1: no title
    const char* title;
  };
  const Case cases[] = {
      {"D-AIZA", 1, 0, "LH unique"},
      {"DAIZA", 1, 0, "LH unique"},  // reported without its hyphen
      {"D-AIZB", 1, 1, "LH shared"},
      {"DAIZB", 1, 1, "LH shared"},
      {"N123AB", 1, 1, "LH shared"},
      {"D-AIZC", 1, -1, ""},  // no code: nothing at depth 1
      {"", 1, -1, ""},
      {"D-AIZC", 2, 2, nullptr},  // then the airline's liveries
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(::testing::Message() << "registration '" << row.registration << "' depth " << row.depth);
    setDepth(row.depth);
    AircraftData live = test::makeMatchAircraft("DLH", "A320", row.registration);
    const auto before = liveryIndexes.stepCounts;
    gf_matchLiveryForLiveAc(&live);
    // The last row names no title: D-AIZC has no code, so at depth 2 the choice is random among
    // the three DLH liveries and only its step is certain.
    if (row.title != nullptr) {
      EXPECT_EQ(live.liveryTitle, row.title);
    }
    // The whole array is compared, so a match counted at a wrong step, or counted twice, fails as
    // well. A row with -1 expects no change at all.
    auto expected = before;
    if (row.step >= 0) ++expected[static_cast<size_t>(row.step)];
    EXPECT_EQ(liveryIndexes.stepCounts, expected);

    AircraftData parked = test::makeMatchAircraft("DLH", "A320", row.registration);
    const size_t firstLine = lineCount();
    // The static matcher reports by its result whether a title was found, where the live one only
    // leaves the title empty.
    EXPECT_EQ(gf_matchLiveryForStaticAc(&parked, {"B12", false}), row.step >= 0);
    if (row.title != nullptr) {
      EXPECT_EQ(parked.liveryTitle, row.title);
    }
    EXPECT_EQ(loggedStepSince(firstLine), row.step);
  }
}

// Both kinds of DLH livery exist for the B744, and either would be a valid title of airline and
// type. Ten rounds make it unlikely that a random choice from the mixed list passes by luck.
TEST_F(LiveryMatcherTest, CargoAircraftPrefersItsAirlinesCargoLiveries) {
  test::buildMatcherIndexes({test::makeLivery("DLH", "B744", "LH pax"),
                             test::makeLivery("DLH", "B744", "LH cargo", "", true),
                             test::makeLivery("BAW", "B744", "BA pax")});
  for (int i = 0; i < 10; ++i) {
    AircraftData cargo = test::makeMatchAircraft("DLH", "B744", "", true);
    gf_matchLiveryForLiveAc(&cargo);
    EXPECT_EQ(cargo.liveryTitle, "LH cargo");
    AircraftData pax = test::makeMatchAircraft("DLH", "B744");
    gf_matchLiveryForLiveAc(&pax);
    EXPECT_EQ(pax.liveryTitle, "LH pax");
  }
  // A cargo stand gives the static aircraft the cargo livery whatever its flag was.
  AircraftData parked = test::makeMatchAircraft("DLH", "B744");
  // The second member of the stand marks it as a cargo stand. The aircraft was made as a passenger
  // one, so the call itself has to set its cargo flag before the liveries are chosen.
  EXPECT_TRUE(gf_matchLiveryForStaticAc(&parked, {"C3", true}));
  EXPECT_TRUE(parked.cargo);
  EXPECT_EQ(parked.liveryTitle, "LH cargo");
}

// Three situations in one set of indexes: DLH has one reserved title of two, BAW has all three of
// its titles reserved, and ZZZ has a single title that is reserved. A reservation steers the
// choice but never leaves an aircraft without a livery.
TEST_F(LiveryMatcherTest, ReservedTitlesAreAvoidedWhileAnotherIsLeft) {
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "A320", "LH free"), test::makeLivery("DLH", "A320", "LH special"),
       test::makeLivery("BAW", "A320", "BA special"), test::makeLivery("BAW", "A320", "BA special 2"),
       test::makeLivery("BAW", "A320", "BA special 3"), test::makeLivery("ZZZ", "A320", "ZZZ only")});
  liveryIndexes.reservedTitles = {test::indexedTitle("LH special"), test::indexedTitle("BA special"),
                                  test::indexedTitle("BA special 2"), test::indexedTitle("BA special 3"),
                                  test::indexedTitle("ZZZ only")};
  std::set<std::string> baTitles;
  // Forty fixed seeds make the run repeatable and give the BAW draw enough rounds to hit each of
  // its three titles.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    gf_seedThreadRandom(seed);
    AircraftData lufthansa = test::makeMatchAircraft("DLH", "A320");
    gf_matchLiveryForLiveAc(&lufthansa);
    EXPECT_EQ(lufthansa.liveryTitle, "LH free");
    // Every candidate reserved: one of them all the same.
    AircraftData british = test::makeMatchAircraft("BAW", "A320");
    gf_matchLiveryForLiveAc(&british);
    baTitles.emplace(british.liveryTitle);
  }
  // The titles were gathered in a sorted set, so the order here is alphabetical and not that of
  // the draws.
  EXPECT_THAT(baTitles, ElementsAre("BA special", "BA special 2", "BA special 3"));

  // A sole reserved candidate is used, without a draw.
  gf_seedThreadRandom(3);
  // PVT has no livery of its own in these indexes, so the search ends at the generic one.
  AircraftData generic = test::makeMatchAircraft("PVT", "A320");
  gf_matchLiveryForLiveAc(&generic);
  EXPECT_EQ(generic.liveryTitle, "ZZZ only");
  std::mt19937 untouched(3);
  // An engine seeded with 3 must still give its first number. Had the matcher drawn for the single
  // candidate, this would be the second.
  EXPECT_EQ(gf_threadRandom()(), untouched());
}

// The first match lets the matcher take in the reserved titles. The indexes are then rebuilt with
// as many liveries and as many reserved titles, so comparing sizes would not reveal the change;
// with the old set, "LH one" would still be avoided.
TEST_F(LiveryMatcherTest, ReservedTitlesFollowARebuildOfTheIndexes) {
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "A320", "LH one"), test::makeLivery("DLH", "A320", "LH two")});
  liveryIndexes.reservedTitles = {test::indexedTitle("LH one")};
  AircraftData first = test::makeMatchAircraft("DLH", "A320");
  gf_matchLiveryForLiveAc(&first);
  EXPECT_EQ(first.liveryTitle, "LH two");
  // Same sizes, other titles: the set must not keep the old ones.
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "A320", "LH one"), test::makeLivery("DLH", "A320", "LH two")});
  liveryIndexes.reservedTitles = {test::indexedTitle("LH two")};
  // Repeated because with a stale or empty set the right title could still be drawn by chance.
  for (int i = 0; i < 10; ++i) {
    AircraftData again = test::makeMatchAircraft("DLH", "A320");
    gf_matchLiveryForLiveAc(&again);
    EXPECT_EQ(again.liveryTitle, "LH one");
  }
}

TEST_F(LiveryMatcherTest, RefusedTitlesAreSkippedAtEveryStep) {
  // Each row: the only livery, found at one step; once refused it is never used again.
  struct Case {
    LiveryData livery;
    AircraftData aircraft;
  };
  // C172 and C182 count as similar types. The first livery can be reached by its registration and
  // also as DLH's own C172, so refusing it has to close both ways.
  const Case cases[] = {
      {test::makeLivery("DLH", "C172", "regcode"), test::makeMatchAircraft("DLH", "C172", "D-EFGH")},
      {test::makeLivery("DLH", "C172", "own"), test::makeMatchAircraft("DLH", "C172")},
      {test::makeLivery("DLH", "C182", "similar"), test::makeMatchAircraft("DLH", "C172")},
      {test::makeLivery("ZZZ", "C172", "generic"), test::makeMatchAircraft("DLH", "C172")},
      {test::makeLivery("BAW", "C172", "other"), test::makeMatchAircraft("DLH", "C172")},
      {test::makeLivery("BAW", "C182", "other similar"), test::makeMatchAircraft("DLH", "C172")},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.livery.title);
    // Refused titles outlast a rebuild of the indexes, so each row needs a full reset to start
    // without those of the row before.
    test::resetLiveryState();
    test::buildMatcherIndexes({row.livery});
    if (!row.aircraft.registration.empty())
      liveryIndexes.regcodeTitles.emplace(row.aircraft.registration, test::indexedTitle(row.livery.title));
    AircraftData before = row.aircraft;
    // Shows first that the livery can be found at all; otherwise the empty title after the refusal
    // would prove nothing.
    gf_matchLiveryForLiveAc(&before);
    EXPECT_EQ(before.liveryTitle, row.livery.title);

    refuse(row.livery.title);
    // Taken after the first match, which was counted; the failed one must not add to it.
    const auto counts = liveryIndexes.stepCounts;
    AircraftData live = row.aircraft;
    gf_matchLiveryForLiveAc(&live);
    EXPECT_EQ(live.liveryTitle, "");
    EXPECT_EQ(liveryIndexes.stepCounts, counts);
    AircraftData parked = row.aircraft;
    EXPECT_FALSE(gf_matchLiveryForStaticAc(&parked, {"A1", false}));
    EXPECT_EQ(parked.liveryTitle, "");
  }
}

// The refused title is offered twice, by the registration code and as DLH's own A320. Both are
// passed over and, with no similar type installed, step 4 gives the generic livery. The single
// counted match shows that the skipped steps left no count behind.
TEST_F(LiveryMatcherTest, RefusedTitleMakesTheMatcherGoOnWithTheNextStep) {
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "A320", "LH refused"), test::makeLivery("ZZZ", "A320", "ZZZ A320")});
  liveryIndexes.regcodeTitles.emplace("D-AIZA", test::indexedTitle("LH refused"));
  refuse("LH refused");
  AircraftData live = test::makeMatchAircraft("DLH", "A320", "D-AIZA");
  gf_matchLiveryForLiveAc(&live);
  EXPECT_EQ(live.liveryTitle, "ZZZ A320");
  EXPECT_EQ(liveryIndexes.stepCounts[4], 1);
  EXPECT_EQ(countedMatches(), 1);
}

TEST_F(LiveryMatcherTest, FsltlTitleSetsTheFlagOfLiveAircraftOnly) {
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "A320", "FSLTL_A320_DLH"), test::makeLivery("BAW", "A320", "BA A320")});
  AircraftData live = test::makeMatchAircraft("DLH", "A320");
  gf_matchLiveryForLiveAc(&live);
  EXPECT_TRUE(live.fsltlTitle);
  // The same object is matched again on purpose: the flag is true from the first match and has to
  // be set back for a title without the mark.
  live.airline = "BAW";
  gf_matchLiveryForLiveAc(&live);
  EXPECT_EQ(live.liveryTitle, "BA A320");
  EXPECT_FALSE(live.fsltlTitle);

  AircraftData parked = test::makeMatchAircraft("DLH", "A320");
  EXPECT_TRUE(gf_matchLiveryForStaticAc(&parked, {"A1", false}));
  EXPECT_EQ(parked.liveryTitle, "FSLTL_A320_DLH");
  EXPECT_FALSE(parked.fsltlTitle);
}

// No CFE livery is installed, so a match can only come through the owner found in the database by
// the registration.
TEST_F(LiveryMatcherTest, OperatedAircraftTakesTheOwningAirlinesLiveries) {
  // G-EUYA belongs to BAW and is operated by CFE, the airline the engine gives the flight.
  test::buildMatcherIndexes({test::makeLivery("BAW", "A320", "BA A320")});
  setDepth(2);
  AircraftData sameType = test::makeMatchAircraft("CFE", "A320", "G-EUYA");
  gf_matchLiveryForLiveAc(&sameType);
  EXPECT_EQ(sameType.liveryTitle, "BA A320");
  EXPECT_EQ(liveryIndexes.stepCounts[2], 1);

  // Only an A320 livery exists, so the A321 needs the similar types of step 3. Depth 2 stops
  // before them and leaves the title empty; the same aircraft then finds the livery at depth 3.
  AircraftData similarType = test::makeMatchAircraft("CFE", "A321", "G-EUYA");
  gf_matchLiveryForLiveAc(&similarType);
  EXPECT_EQ(similarType.liveryTitle, "");
  setDepth(3);
  gf_matchLiveryForLiveAc(&similarType);
  EXPECT_EQ(similarType.liveryTitle, "BA A320");
  EXPECT_EQ(liveryIndexes.stepCounts[3], 1);
  AircraftData parked = test::makeMatchAircraft("CFE", "A321", "G-EUYA");
  const size_t firstLine = lineCount();
  EXPECT_TRUE(gf_matchLiveryForStaticAc(&parked, {"A1", false}));
  EXPECT_EQ(loggedStepSince(firstLine), 3);
}

TEST_F(LiveryMatcherTest, LiveSimilarTypeMustShareTheCategoryStaticNeedNot) {
  // A318 (Large) and C208 (Light) share a group; DLH has only the C208.
  test::buildMatcherIndexes({test::makeLivery("DLH", "C208", "LH C208")});
  // Depth 3 ends with the airline's similar types, so a later step cannot supply the live aircraft
  // with a title and hide the refusal.
  setDepth(3);
  AircraftData live = test::makeMatchAircraft("DLH", "A318");
  gf_matchLiveryForLiveAc(&live);
  EXPECT_EQ(live.liveryTitle, "");
  AircraftData parked = test::makeMatchAircraft("DLH", "A318");
  const size_t firstLine = lineCount();
  EXPECT_TRUE(gf_matchLiveryForStaticAc(&parked, {"A1", false}));
  EXPECT_EQ(parked.liveryTitle, "LH C208");
  EXPECT_EQ(loggedStepSince(firstLine), 3);
}

// The live line begins with ten blanks where a static one has its stand, padded to eight
// characters, and ": ". The number between the equals signs is the step. The static miss has a
// line of its own but is not counted as a match.
TEST_F(LiveryMatcherTest, MatchesAndMissesAreLoggedWithTheAircraft) {
  test::buildMatcherIndexes({test::makeLivery("DLH", "A320", "LH A320")});
  const size_t firstLine = lineCount();
  AircraftData live = test::makeMatchAircraft("DLH", "A320", "D-AIZA", false, "DLH123");
  gf_matchLiveryForLiveAc(&live);
  AircraftData parked = test::makeMatchAircraft("BAW", "B744", "G-CIVA", false, "BAW9");
  EXPECT_FALSE(gf_matchLiveryForStaticAc(&parked, {"A12", false}));
  const std::vector<std::string> lines = log_.lines();
  EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(firstLine), lines.end()),
              ElementsAre("          DLH123   D-AIZA            DLH A320 =2= LH A320",
                          "A12     : BAW9     G-CIVA BAW B744 no livery match ..."));
  EXPECT_EQ(countedMatches(), 1);
}

// With empty indexes each step has nothing to look up, and the matcher must end without a title, a
// logged step or a count.
TEST_F(LiveryMatcherTest, NothingInstalledLeavesTheTitleEmpty) {
  test::buildMatcherIndexes({});
  AircraftData live = test::makeMatchAircraft("DLH", "ZZ99");  // unknown type: Light
  gf_matchLiveryForLiveAc(&live);
  EXPECT_EQ(live.liveryTitle, "");
  EXPECT_EQ(loggedStepSince(0), -1);
  EXPECT_EQ(countedMatches(), 0);
}

}  // namespace
}  // namespace tlx
