// The similar models: their build from the groups and the installed liveries, the shuffled
// queries and the random installed type of small categories.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "liveries/livery_indexes.h"
#include "liveries/similar_models.h"
#include "tests/liveries/matcher_fixture.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SimilarModelsTest = test::MatcherTest;

using Types = std::vector<std::string>;

// A missing type gets an entry only when another member of its group is installed. Here B737 and
// B738 both get B739, while B739 has no installed partner and DH8D has no partner at all, so
// neither is a key. An empty list is left out rather than stored.
TEST_F(SimilarModelsTest, InstalledSimilarTypesOfEachGroupMember) {
  // Group B737,B738,B739 with only B739 installed; group DH8D alone.
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "B739", "LH B739"), test::makeLivery("BAW", "DH8D", "BA DH8D")});
  const auto& installed = similarModels.similarInstalled;
  EXPECT_EQ(installed.size(), 2U);
  EXPECT_THAT(installed.at("B737"), ElementsAre("B739"));
  EXPECT_THAT(installed.at("B738"), ElementsAre("B739"));
  EXPECT_FALSE(installed.contains("B739"));
  EXPECT_FALSE(installed.contains("DH8D"));
  // The logged count matches the two keys of similarInstalled checked above.
  EXPECT_THAT(linesWith("similar model definitions"), ElementsAre("2 similar model definitions"));
}

TEST_F(SimilarModelsTest, CargoLiveriesCountAsInstalled) {
  // The cargo livery is the only one built in, so if cargo were skipped neither map would hold a
  // B744 entry and at() would throw.
  test::buildMatcherIndexes({test::makeLivery("DLH", "B748", "LH B748F", "", true)});
  EXPECT_THAT(similarModels.similarInstalled.at("B744"), ElementsAre("B748"));
  EXPECT_THAT(similarModels.similarByAirline.at("DLH").at("B744"), ElementsAre("B748"));
}

TEST_F(SimilarModelsTest, TypeOfTwoGroupsTakesTheListWhoseJoinedTextSortsFirst) {
  // B738 is in B737,B738,B739 ("B738,B739") and, listed later, B38M,B738 ("B738,B38M").
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "B739", "LH B739"), test::makeLivery("DLH", "B38M", "LH B38M")});
  // Both candidate lists start with "B738,B", so the next character decides: the 3 of B38M sorts
  // before the 7 of B739. The group listed later therefore wins, and the two lists are not merged.
  EXPECT_THAT(similarModels.similarInstalled.at("B738"), ElementsAre("B38M"));
  // B737 is in the first group alone, so the choice made for B738 must not change its list.
  EXPECT_THAT(similarModels.similarInstalled.at("B737"), ElementsAre("B739"));
}

TEST_F(SimilarModelsTest, AirlineEntriesOnlyForTypesTheAirlineLacks) {
  test::buildMatcherIndexes({test::makeLivery("DLH", "B739", "LH B739"),
                             test::makeLivery("BAW", "B738", "BA B738"),
                             test::makeLivery("BAW", "B739", "BA B739")});
  const auto& byAirline = similarModels.similarByAirline;
  EXPECT_THAT(byAirline.at("DLH").at("B738"), ElementsAre("B739"));
  EXPECT_THAT(byAirline.at("DLH").at("B737"), ElementsAre("B739"));
  EXPECT_FALSE(byAirline.at("DLH").contains("B739"));  // DLH has B739: nothing of B738 offered
  // BAW flies both B738 and B739. It still has an entry of its own, because it lacks B737, so
  // at("BAW") finds a map and only the B738 key is missing.
  EXPECT_FALSE(byAirline.at("BAW").contains("B738"));
  EXPECT_THAT(gf_similarModelsOfAirline("DLH", "B738"), ElementsAre("B739"));
  EXPECT_THAT(gf_similarModelsOfAirline("BAW", "B738"), IsEmpty());
  // CFE has no livery at all. The query must answer with an empty list, where at() on the map
  // would throw.
  EXPECT_THAT(gf_similarModelsOfAirline("CFE", "B738"), IsEmpty());
}

TEST_F(SimilarModelsTest, QueriesShuffleCopiesAndKeepTheStoredOrder) {
  test::buildMatcherIndexes(
      {test::makeLivery("DLH", "B738", "LH B738"), test::makeLivery("DLH", "B739", "LH B739")});
  std::set<Types> orders;
  std::set<Types> airlineOrders;
  // The sets fold repeats, so they end up holding the distinct orders seen. If both orders are
  // equally likely, 40 draws miss one of them with a chance of about 2 in 2^40.
  for (int i = 0; i < 40; ++i) {
    orders.insert(gf_similarModelsOf("B737"));
    airlineOrders.insert(gf_similarModelsOfAirline("DLH", "B737"));
  }
  EXPECT_THAT(orders, ElementsAre(Types{"B738", "B739"}, Types{"B739", "B738"}));
  EXPECT_THAT(airlineOrders, ElementsAre(Types{"B738", "B739"}, Types{"B739", "B738"}));
  // After 80 shuffled answers the stored lists still have their built order, which would fail if a
  // query shuffled the map's own list instead of a copy.
  EXPECT_THAT(similarModels.similarInstalled.at("B737"), ElementsAre("B738", "B739"));
  EXPECT_THAT(similarModels.similarByAirline.at("DLH").at("B737"), ElementsAre("B738", "B739"));
  EXPECT_THAT(gf_similarModelsOf("B38M"), ElementsAre("B738"));  // a list of one
}

TEST_F(SimilarModelsTest, WithoutSimilarTypesSmallCategoriesTakeARandomInstalledType) {
  test::buildMatcherIndexes({test::makeLivery("DLH", "A320", "LH A320")});
  EXPECT_THAT(gf_similarModelsOf("C150"), IsEmpty());  // Light, no installed Light type
  // The build saw just an A320, so the small categories are filled by hand here. The queries read
  // these lists at call time, which is why no rebuild follows.
  liveryIndexes.lightTypes = {"C150", "PA28"};
  liveryIndexes.buzjetTypes = {"C56X"};
  liveryIndexes.rotorcraftTypes = {"EC35"};
  std::set<Types> picks;
  // With two candidates, 20 draws leave one unseen about twice in a million runs.
  for (int i = 0; i < 20; ++i) picks.insert(gf_similarModelsOf("C150"));
  EXPECT_THAT(picks, ElementsAre(Types{"C150"}, Types{"PA28"}));  // the type itself too
  // One candidate per category makes the random pick certain: C560 draws from the business jets
  // and EC45 from the rotorcraft.
  EXPECT_THAT(gf_similarModelsOf("C560"), ElementsAre("C56X"));
  EXPECT_THAT(gf_similarModelsOf("EC45"), ElementsAre("EC35"));
  EXPECT_THAT(gf_similarModelsOf("B744"), IsEmpty());  // Heavy
  EXPECT_THAT(gf_similarModelsOf("A318"), IsEmpty());  // Large
}

TEST_F(SimilarModelsTest, ClearingTheIndexesEmptiesTheMapsAndARebuildStartsAfresh) {
  test::buildMatcherIndexes({test::makeLivery("DLH", "B739", "LH B739")});
  // Makes sure there is something to clear; otherwise the empty maps below would prove nothing.
  ASSERT_THAT(similarModels.similarInstalled, Contains(::testing::Key("B738")));
  gf_clearLiveryIndexes();
  EXPECT_THAT(similarModels.similarInstalled, IsEmpty());
  EXPECT_THAT(similarModels.similarByAirline, IsEmpty());
  // Another simulator's liveries: B738 now takes the B737, not the old B739.
  test::buildMatcherIndexes({test::makeLivery("DLH", "B737", "LH B737")});
  EXPECT_THAT(similarModels.similarInstalled.at("B738"), ElementsAre("B737"));
  // The first build had a B737 entry pointing to B739. It has to be gone now that B737 is the
  // installed type.
  EXPECT_FALSE(similarModels.similarInstalled.contains("B737"));
}

}  // namespace
}  // namespace tlx
