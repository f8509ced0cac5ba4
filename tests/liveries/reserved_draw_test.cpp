// The matcher's draw by reservation marks against the plain draw that looks every candidate
// up by its text, over generated indexes (titles repeated across airlines and types) and
// sequences of reservations: the same livery and the same draws every time.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <list>
#include <random>
#include <string>
#include <vector>

#include "core/random.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_matcher.h"
#include "tests/liveries/matcher_fixture.h"

namespace tlx {
namespace {

constexpr int32_t reservedDraws = 5;

size_t lf_drawIndex(size_t size) { return size == 1 ? 0 : gf_threadRandom()() % size; }

// The draw as the matcher first made it, by gf_isReservedTitle.
void lf_plainPick(AircraftData* aircraft, const CandidateTitles& candidates) {
  if (candidates.empty()) return;
  for (int32_t draw = 0; draw < reservedDraws; ++draw) {
    aircraft->liveryTitle = candidates[lf_drawIndex(candidates.size())].title;
    if (!gf_isReservedTitle(aircraft->liveryTitle)) return;
  }
  std::vector<TitleView> free;
  for (const CandidateTitle& candidate : candidates)
    if (!gf_isReservedTitle(candidate.title)) free.push_back(candidate.title);
  if (!free.empty()) aircraft->liveryTitle = free[lf_drawIndex(free.size())];
}

// Liveries of a few airlines and types whose titles come from a small pool, so that one
// text stands in several lists (and twice in one).
std::list<LiveryData> lf_generatedLiveries(std::mt19937* random) {
  const std::vector<std::string> airlines = {"DLH", "BAW", "ZZZ", "PVT", "KLM", "AFR"};
  const std::vector<std::string> types = {"A320", "B738", "C172", "EC35", "B744"};
  const size_t count = 50 + (*random)() % 250;
  std::list<LiveryData> liveries;
  for (size_t i = 0; i < count; ++i) {
    const std::string title = fmt::format("title {}", (*random)() % (count / 2 + 1));
    liveries.push_back(test::makeLivery(airlines[(*random)() % airlines.size()],
                                        types[(*random)() % types.size()], title, "", (*random)() % 4 == 0));
  }
  return liveries;
}

std::vector<const CandidateTitles*> lf_candidateLists() {
  std::vector<const CandidateTitles*> lists;
  for (const auto* index : {&liveryIndexes.paxIndex, &liveryIndexes.cargoIndex})
    for (const auto& types : *index)
      for (const auto& titles : types.second) lists.push_back(&titles.second);
  for (const auto* byType : {&liveryIndexes.paxByType, &liveryIndexes.cargoByType})
    for (const auto& titles : *byType) lists.push_back(&titles.second);
  return lists;
}

// One step of a reservation sequence: more titles (a view of any entry of the text, or an
// owned copy of it), a new list, a whole candidate list, or none.
void lf_changeReservations(std::mt19937* random, const std::vector<const CandidateTitles*>& lists,
                           std::list<std::string>* copies) {
  TitleViews& reserved = liveryIndexes.reservedTitles;
  const CandidateTitles& some = *lists[(*random)() % lists.size()];
  switch ((*random)() % 5) {
    case 0:
      for (int i = 0; i < 3; ++i) reserved.push_back(some[(*random)() % some.size()].title);
      break;
    case 1:
      copies->emplace_back(some[(*random)() % some.size()].title);
      reserved.push_back(copies->back());
      break;
    case 2:
      reserved = {some.front().title};
      break;
    case 3:
      for (const CandidateTitle& candidate : some) reserved.push_back(candidate.title);
      break;
    default:
      reserved.clear();
      break;
  }
}

class ReservedDraw : public test::MatcherTest {};

TEST_F(ReservedDraw, MarksDrawTheSameLiveryAsTheTextLookup) {
  size_t reservedPicks = 0;  // lists whose every candidate was reserved
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    test::buildMatcherIndexes(lf_generatedLiveries(&random));
    const std::vector<const CandidateTitles*> lists = lf_candidateLists();
    ASSERT_FALSE(lists.empty());
    // A list made by hand carries no numbers: looked up by text.
    CandidateTitles unnumbered;
    for (const CandidateTitle& candidate : *lists.front()) unnumbered.emplace_back(candidate.title);
    std::list<std::string> copies;
    for (int step = 0; step < 12; ++step) {
      lf_changeReservations(&random, lists, &copies);
      for (const CandidateTitles* list : lists) {
        for (const CandidateTitles* candidates : {list, static_cast<const CandidateTitles*>(&unnumbered)}) {
          const uint32_t drawSeed = random();
          AircraftData fast = test::makeMatchAircraft("DLH", "A320");
          AircraftData plain = fast;
          gf_seedThreadRandom(drawSeed);
          gf_pickLiveryAvoidingReserved(&fast, *candidates);
          const std::mt19937 afterFast = gf_threadRandom();
          gf_seedThreadRandom(drawSeed);
          lf_plainPick(&plain, *candidates);
          ASSERT_EQ(fast.liveryTitle.data(), plain.liveryTitle.data())
              << "step " << step << ": '" << fast.liveryTitle << "' against '" << plain.liveryTitle << "'";
          ASSERT_TRUE(afterFast == gf_threadRandom()) << "step " << step << ": other draws";
          reservedPicks += gf_isReservedTitle(fast.liveryTitle) ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(reservedPicks, 0U) << "no sequence reserved a whole list";
}

}  // namespace
}  // namespace tlx
