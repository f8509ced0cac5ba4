// The livery indexes: build, split, maps by type, queries, pickers, clearing and rebuilds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "core/random.h"
#include "liveries/livery_data.h"
#include "liveries/livery_indexes.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Fills scannedLiveries before each test but builds nothing, so that a test can build the airline
// index alone or, through buildAll, the whole chain. The airline index owns the title texts; the
// passenger and cargo indexes and the maps by type hold views into it, so they are valid only as
// long as that index is left alone.
class LiveryIndexesTest : public test::CleanLiveriesTest {
 protected:
  void SetUp() override {
    CleanLiveriesTest::SetUp();
    // The list is ordered by airline, model and title. BAW has passenger liveries only, FDX cargo
    // liveries only, and DLH has one of each for the A320, so each outcome of the split occurs.
    scannedLiveries = {
        test::makeLivery("BAW", "A320", "BA A320 one"),
        test::makeLivery("BAW", "A320", "BA A320 two"),
        test::makeLivery("DLH", "A320", "LH A320"),
        test::makeLivery("DLH", "A320", "LH A320 Cargo", "", true),
        test::makeLivery("DLH", "B744", "LH B744"),
        test::makeLivery("FDX", "B763", "FedEx one", "", true),
        test::makeLivery("FDX", "B763", "FedEx two", "", true),
        test::makeLivery("PVT", "A320", "Private A320"),
        test::makeLivery("ZZZ", "A320", "Generic A320"),
        test::makeLivery("ZZZ", "C172", "Generic C172"),
    };
  }

  // The helper takes its list by value, so it works on a copy even though it fills scannedLiveries
  // itself.
  static void buildAll() { test::buildLiveryIndexes(scannedLiveries); }

  // Every title of one list as owned texts.
  static std::vector<std::string> texts(const CandidateTitles& candidates) {
    // Copies the texts out of the views, so that the result can be compared and kept independently
    // of the index.
    std::vector<std::string> owned;
    for (const CandidateTitle& candidate : candidates) owned.emplace_back(candidate.title);
    return owned;
  }
};

TEST_F(LiveryIndexesTest, AirlineIndexHoldsEveryLiveryUnderItsAirlineAndType) {
  // Only the first stage runs here; passenger and cargo titles still stand side by side under one
  // type, told apart by their flag.
  buildAirlineIndex();
  const auto& index = liveryIndexes.airlineIndex;
  EXPECT_EQ(index.size(), 5U);
  ASSERT_TRUE(index.contains("DLH"));
  EXPECT_EQ(index.at("DLH").size(), 2U);
  const auto& titles = index.at("DLH").at("A320");
  ASSERT_EQ(titles.size(), 2U);
  EXPECT_EQ(titles[0].title, "LH A320");
  EXPECT_FALSE(titles[0].cargo);
  EXPECT_EQ(titles[1].title, "LH A320 Cargo");
  EXPECT_TRUE(titles[1].cargo);
  EXPECT_TRUE(gf_airlineHasType("FDX", "B763"));
  EXPECT_FALSE(gf_airlineHasType("FDX", "A320"));
  // An airline without any livery answers false; the query must not throw or add an entry.
  EXPECT_FALSE(gf_airlineHasType("UAE", "A320"));
}

// The extra BAW record stands after ZZZ, so the records of BAW are no longer neighbours. A build
// that started a new group at each change of airline would lose or replace the first two titles
// instead of reaching 2 + 1 = 3.
TEST_F(LiveryIndexesTest, LiveryOutOfOrderStillJoinsItsAirlineAndType) {
  scannedLiveries.push_back(test::makeLivery("BAW", "A320", "BA late"));
  buildAirlineIndex();
  EXPECT_EQ(liveryIndexes.airlineIndex.at("BAW").at("A320").size(), 3U);
}

TEST_F(LiveryIndexesTest, SplitSeparatesPassengerAndCargoLiveries) {
  buildAll();
  const auto& pax = liveryIndexes.paxIndex;
  const auto& cargo = liveryIndexes.cargoIndex;
  EXPECT_THAT(texts(pax.at("DLH").at("A320")), ElementsAre("LH A320"));
  EXPECT_THAT(texts(cargo.at("DLH").at("A320")), ElementsAre("LH A320 Cargo"));
  // A type or airline without a livery of the kind has no key at all, not an empty list, so code
  // that looks one up has to expect a missing key.
  EXPECT_FALSE(cargo.at("DLH").contains("B744"));
  EXPECT_FALSE(pax.contains("FDX"));  // cargo liveries only
  EXPECT_THAT(texts(cargo.at("FDX").at("B763")), ElementsAre("FedEx one", "FedEx two"));
  EXPECT_FALSE(cargo.contains("BAW"));
}

// Titles of different airlines are compared without regard to order, since the maps by type
// promise none between airlines.
TEST_F(LiveryIndexesTest, MapsByTypeListTheLiveriesOfEveryAirline) {
  buildAll();
  EXPECT_THAT(texts(liveryIndexes.paxByType.at("A320")),
              UnorderedElementsAre("BA A320 one", "BA A320 two", "LH A320", "Private A320", "Generic A320"));
  EXPECT_THAT(texts(liveryIndexes.cargoByType.at("A320")), ElementsAre("LH A320 Cargo"));
  EXPECT_FALSE(liveryIndexes.paxByType.contains("B763"));
  EXPECT_THAT(texts(liveryIndexes.cargoByType.at("B763")), UnorderedElementsAre("FedEx one", "FedEx two"));
}

// Compares the addresses of the characters and not the texts: a copy with equal text would fail.
// The set first collects where the airline index keeps each title, then each view in the four
// derived containers must start at one of these addresses.
TEST_F(LiveryIndexesTest, EveryTitleViewPointsIntoTheAirlineIndex) {
  buildAll();
  std::set<const char*> owned;
  for (const auto& [airline, types] : liveryIndexes.airlineIndex)
    for (const auto& [type, titles] : types)
      for (const IndexedTitle& entry : titles) owned.insert(entry.title.data());
  scannedLiveries.clear();  // the indexes must not depend on the list
  for (const auto* map : {&liveryIndexes.paxByType, &liveryIndexes.cargoByType})
    for (const auto& [type, views] : *map)
      for (const CandidateTitle& view : views) EXPECT_TRUE(owned.contains(view.title.data())) << view.title;
  for (const auto* index : {&liveryIndexes.paxIndex, &liveryIndexes.cargoIndex})
    for (const auto& [airline, types] : *index)
      for (const auto& [type, views] : types)
        for (const CandidateTitle& view : views) EXPECT_TRUE(owned.contains(view.title.data())) << view.title;
}

// Before a build there is no generic airline and the answer is nullopt, not an empty list. The key
// "ZZZZ" then shows two rules: its B738 does not count as a type of ZZZ, and the list of codes
// gives its first three letters, so ZZZ appears twice.
TEST_F(LiveryIndexesTest, GenericAirlineTypesAndAirlineCodes) {
  EXPECT_EQ(typesOfGenericAirline(), std::nullopt);
  scannedLiveries.push_back(test::makeLivery("ZZZZ", "B738", "Long key"));
  buildAirlineIndex();
  ASSERT_TRUE(typesOfGenericAirline().has_value());
  EXPECT_THAT(*typesOfGenericAirline(), UnorderedElementsAre("A320", "C172"));
  EXPECT_THAT(gf_listAirlineCodes(), UnorderedElementsAre("BAW", "DLH", "FDX", "PVT", "ZZZ", "ZZZ"));
}

// An empty list gives an empty text and a list of one gives its entry, both without touching the
// random engine. A needless draw would shift the sequence for every later choice of the thread.
TEST_F(LiveryIndexesTest, RandomPickersDrawOnlyFromListsOfTwoOrMore) {
  EXPECT_EQ(gf_pickRandomLightAircraftType(), "");
  liveryIndexes.lightTypes = {"C172"};
  // A copy of the engine's state; engines compare equal only if they would go on to give the same
  // numbers.
  const std::mt19937 before = gf_threadRandom();
  EXPECT_EQ(gf_pickRandomLightAircraftType(), "C172");
  EXPECT_TRUE(gf_threadRandom() == before);  // nothing drawn

  liveryIndexes.buzjetTypes = {"C56X", "C25C", "E55P"};
  gf_seedThreadRandom(7);
  // A second engine with the same seed runs in step with the thread's own. Each pick must use
  // exactly one draw, taken modulo the list size: a draw of 10 would give index 10 % 3 = 1. One
  // draw too many would put all later rounds out of step.
  std::mt19937 reference(7);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(gf_pickRandomBuzjetType(), liveryIndexes.buzjetTypes[reference() % 3]);
  liveryIndexes.rotorcraftTypes = {"EC35", "H145"};
  EXPECT_THAT((std::vector<std::string>{"EC35", "H145"}), ::testing::Contains(gf_pickRandomRotorcraftType()));
}

// Clearing empties the airline index together with everything that holds views into it, as these
// would otherwise dangle. Refused titles, refused types and step counts are results of the session
// and stay.
TEST_F(LiveryIndexesTest, ClearingKeepsRefusalsAndCountsButEmptiesTheRest) {
  buildAll();
  liveryIndexes.regcodeTitles.emplace("D-AIZA", liveryIndexes.paxByType.at("A320").front().title);
  liveryIndexes.uniqueRegistrations.insert("D-AIZA");
  liveryIndexes.reservedTitles.push_back(liveryIndexes.paxByType.at("A320").front().title);
  liveryIndexes.lightTypes = {"C172"};
  liveryIndexes.notCreatedTitles.emplace_back("LH A320");
  liveryIndexes.notCreatedTypes.insert("A320 DLH");
  liveryIndexes.stepCounts[2] = 5;
  liveryIndexes.indexesBuilt = true;

  gf_clearLiveryIndexes();
  EXPECT_THAT(liveryIndexes.airlineIndex, IsEmpty());
  EXPECT_THAT(liveryIndexes.paxIndex, IsEmpty());
  EXPECT_THAT(liveryIndexes.cargoIndex, IsEmpty());
  EXPECT_THAT(liveryIndexes.paxByType, IsEmpty());
  EXPECT_THAT(liveryIndexes.cargoByType, IsEmpty());
  EXPECT_THAT(liveryIndexes.regcodeTitles, IsEmpty());
  EXPECT_THAT(liveryIndexes.uniqueRegistrations, IsEmpty());
  EXPECT_THAT(liveryIndexes.reservedTitles, IsEmpty());
  EXPECT_THAT(liveryIndexes.lightTypes, IsEmpty());
  // The refused titles are owned texts: still readable after their index is gone.
  EXPECT_THAT(liveryIndexes.notCreatedTitles, ElementsAre("LH A320"));
  EXPECT_THAT(liveryIndexes.notCreatedTypes, ElementsAre("A320 DLH"));
  EXPECT_EQ(liveryIndexes.stepCounts[2], 5);
  // Clearing alone leaves the built flag set; serving a rebuild request is what resets it.
  EXPECT_TRUE(liveryIndexes.indexesBuilt);
}

// Asking and clearing are two steps because aircraft hold views into the index. The request
// changes nothing that can be seen, and the views die only when the worker serves it.
TEST_F(LiveryIndexesTest, RebuildRequestTouchesNothingUntilTheWorkerServesIt) {
  buildAll();
  liveryIndexes.indexesBuilt = true;
  const TitleView held = liveryIndexes.paxByType.at("A320").front().title;  // as an aircraft holds it

  EXPECT_FALSE(gf_serveLiveryIndexRebuild());  // nothing asked
  gf_requestLiveryIndexRebuild();
  EXPECT_TRUE(liveryIndexes.indexesBuilt);
  // The held view is read here for the last time; after the request is served its text no longer
  // exists.
  EXPECT_EQ(std::string(held), texts(liveryIndexes.paxByType.at("A320")).front());

  EXPECT_TRUE(gf_serveLiveryIndexRebuild());
  EXPECT_FALSE(liveryIndexes.indexesBuilt);
  EXPECT_THAT(liveryIndexes.airlineIndex, IsEmpty());
  EXPECT_FALSE(gf_serveLiveryIndexRebuild());  // served once
}

// The second build must drop the reserved titles too, since they point into the first airline
// index.
TEST_F(LiveryIndexesTest, BuildStartsFromEmptyIndexes) {
  buildAll();
  liveryIndexes.reservedTitles.push_back(liveryIndexes.paxByType.at("A320").front().title);
  scannedLiveries = {test::makeLivery("UAE", "A388", "Emirates")};
  buildAll();
  EXPECT_EQ(liveryIndexes.airlineIndex.size(), 1U);
  EXPECT_THAT(liveryIndexes.paxByType, ::testing::SizeIs(1));
  EXPECT_THAT(liveryIndexes.reservedTitles, IsEmpty());
}

TEST_F(LiveryIndexesTest, EmptyListGivesEmptyIndexes) {
  scannedLiveries.clear();
  buildAll();
  EXPECT_THAT(liveryIndexes.airlineIndex, IsEmpty());
  EXPECT_THAT(liveryIndexes.paxIndex, IsEmpty());
  EXPECT_THAT(liveryIndexes.paxByType, IsEmpty());
}

// Lower bounds, because a vector may reserve more than it was asked for.
TEST_F(LiveryIndexesTest, MatcherVectorsAreReservedOnce) {
  gf_reserveMatcherVectors();
  EXPECT_GE(liveryIndexes.reservedTitles.capacity(), 4096U);
  EXPECT_GE(liveryIndexes.lightTypes.capacity(), 64U);
  EXPECT_GE(liveryIndexes.buzjetTypes.capacity(), 128U);
  EXPECT_GE(liveryIndexes.rotorcraftTypes.capacity(), 32U);
}

}  // namespace
}  // namespace tlx
