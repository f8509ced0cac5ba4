// The static planner's searches over the stand history: the searched half hour, the
// candidate rules and the backing static, the live tests, staysNextSlot, the look-back
// predicates and the coupled-callsign windows.
#include "engine/stand_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "airports/stand_list.h"
#include "core/random.h"
#include "core/settings_table.h"
#include "engine/parking_renewal.h"
#include "refdata/aircraft_types.h"
#include "tests/engine/planner_fixture.h"

namespace tlx::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// A search has effects beyond its result: it marks the stand of a chosen option as taken and can
// set an option's number to 0, both in the global stand list. A test that searches more than once
// has to rebuild the stands or reset the flag in between.
class StandSearchTest : public PlannerTest {
 protected:
  std::vector<PlannedPosition> search(TimeOfWeek time, int32_t offset, bool sameDay = true,
                                      bool real = true) {
    std::vector<PlannedPosition> list;
    lf_searchStands(time, real, sameDay, offset, &list);
    return list;
  }
};

TEST_F(StandSearchTest, Fnv1aIsThe64BitHashOfTheText) {
  EXPECT_EQ(gf_fnv1a(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(gf_fnv1a("a"), 0xaf63dc4c8601ec8cULL);
  // The set holds only the form with the underscore, yet the plain callsign is found. The rule
  // covers just that one trailing character: DLH is the beginning of a stored callsign and still
  // does not match.
  CallsignSet set{"DLH4_"};
  EXPECT_TRUE(callsignSetContains(set, "DLH4")) << "the underscore variant counts";
  EXPECT_TRUE(callsignSetContains(set, "DLH4_"));
  EXPECT_FALSE(callsignSetContains(set, "DLH"));
}

TEST_F(StandSearchTest, OffsetThreeAtMondaySlotOneSearchesSundaySlot46) {
  // Slot 1 minus 3 is -2, which wraps to slot 46 of the day before, and the day before Monday (1)
  // is Sunday (7). Both options hold slot 46, so only the day can decide between them.
  addStand("A1", 0, {historyOption("DLH1", 1, 46, 46), historyOption("DLH2", 7, 46, 46)});
  const auto sameDay = search({1, 1}, 3, true);
  ASSERT_THAT(sameDay, SizeIs(1));
  EXPECT_EQ(sameDay[0].callsign, "DLH2") << "only Sunday's option qualifies";
  // The age is the offset of the search, so the position still shows how many half hours back it
  // was found.
  EXPECT_EQ(sameDay[0].age, 3);
  EXPECT_EQ(sameDay[0].kind, 1);
  EXPECT_TRUE(gf_standList()[0].taken);
}

TEST_F(StandSearchTest, CandidatesFollowHardnessDayHelipadAndBlocking) {
  struct Case {
    const char* why;
    bool hard;
    bool helipad;
    bool helicopters;
    bool blocked;
    bool real;
    size_t found;
  };
  // The real pass takes hard options, and the soft one passes to the other kind. A helipad is a
  // candidate only while HELICOPTERS is on, and a blocked stand is refused even with a hard
  // option.
  const Case cases[] = {
      {"hard option, real pass", true, false, true, false, true, 1},
      {"soft option, real pass", false, false, true, false, true, 0},
      {"soft option, soft pass", false, false, true, false, false, 1},
      {"helipad with HELICOPTERS on", true, true, true, false, true, 1},
      {"helipad with HELICOPTERS off", true, true, false, false, true, 0},
      {"blocked stand", true, false, true, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gf_clearStands();
    StandOption option = historyOption("DLH1", 3, 20, 20);
    option.hard = c.hard;
    Stand& stand = addStand("A1", 0, {option});
    stand.helipad = c.helipad;
    stand.blocked = c.blocked;
    HELICOPTERS.current = c.helicopters;
    EXPECT_THAT(search({3, 20}, 0, true, c.real), SizeIs(c.found));
  }
}

TEST_F(StandSearchTest, AnActiveStaticAtAConflictWithinBothSpansRulesTheOptionOut) {
  // A registration of its own: empty registrations of option and static compare equal.
  addStand("A1", 0, {historyOption("DLH1", 3, 20, 20, {}, "D-AIZA")}, {2});
  addStand("A2", 20, {});
  for (const SimState state : {SimState::ADDING2SIM, SimState::ACTIVE}) {
    SCOPED_TRACE(gf_simStateName(state));
    staticAircraftList.clear();
    // The first search finds the option and takes the stand. Without this reset the second search
    // would come back empty because of the flag, whatever the ACTIVE static does.
    gf_standList()[0].taken = false;
    addStatic(2, "KLM7*", 1, {3, 10}, "KLM", "B738", {}, state);
    EXPECT_THAT(search({3, 20}, 0), SizeIs(state == SimState::ACTIVE ? 0 : 1))
        << "statics that are not ACTIVE are passed over";
  }
}

TEST_F(StandSearchTest, AHistoryStaticOnTheStandKeepsItsOptionElseTheChoiceIsRandom) {
  const std::vector<StandOption> options{historyOption("DLH1", 3, 20, 20), historyOption("DLH2", 3, 20, 20),
                                         historyOption("DLH3", 3, 20, 20)};
  std::set<std::string> chosen;
  // The random generator is seeded for each run, so every seed gives a repeatable choice, and
  // twelve of them are enough to see more than one callsign chosen.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    // Rebuilding the stand also clears the taken flag and the option numbers left by the run
    // before.
    gf_clearStands();
    addStand("A1", 0, options);
    gf_seedThreadRandom(seed);
    chosen.insert(search({3, 20}, 0).at(0).callsign);
  }
  EXPECT_GT(chosen.size(), 1U) << "without a static the candidates are shuffled";

  addStatic(1, "DLH3*", 1, {3, 10});
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    gf_clearStands();
    addStand("A1", 0, options);
    gf_seedThreadRandom(seed);
    // DLH3 is also a static already: the option is live by its second callsign, and the
    // stand stays free; what matters is that the backed option was the one chosen.
    EXPECT_THAT(search({3, 20}, 0), IsEmpty());
    // The number 0 is the trace of the choice: an option gets it when it was chosen and then found
    // to be live. It shows that DLH3, the third option, was picked under every seed.
    EXPECT_EQ(gf_standList()[0].options[2].number, 0);
  }
}

TEST_F(StandSearchTest, AnOptionLiveWithATrailingUnderscoreGetsNumberZeroAndTheStandStaysFree) {
  addStand("A1", 0, {historyOption("DLH4", 3, 20, 20)});
  // The option is named DLH4 and the live aircraft DLH4_, so the match relies on the underscore
  // variant. The option stays in the list and only loses its number.
  liveCallsignSnapshot.insert("DLH4_");
  EXPECT_THAT(search({3, 20}, 0), IsEmpty());
  EXPECT_EQ(gf_standList()[0].options[0].number, 0);
  EXPECT_FALSE(gf_standList()[0].taken);
}

TEST_F(StandSearchTest, HistoryCallsignLiveTestsInOrder) {
  struct Case {
    const char* why;
    std::string plannedCallsign;
    std::string plannedRegistration;
    std::string registration;
    bool live;
  };
  // A match on either the registration or the callsign is enough. The first case is live although
  // the callsigns differ, the last one although the registrations differ. In the third case an
  // empty registration meets a filled one, and that is not equal.
  const Case cases[] = {
      {"registration planned already", "X1", "D-AIZA", "D-AIZA", true},
      {"an empty registration compares equal in the plan (step 5)", "X1", "", "", true},
      {"another registration", "X1", "D-AIZB", "", false},
      {"callsign planned already", "DLH4", "D-AIZB", "D-AIZA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PlannedPosition planned;
    planned.callsign = c.plannedCallsign;
    planned.registration = c.plannedRegistration;
    plannedPositions = {planned};
    EXPECT_EQ(isHistoryCallsignLive(historyOption("DLH4", 3, 20, 20, "DLH5", c.registration)), c.live);
  }
  plannedPositions.clear();
  const StandOption option = historyOption("DLH4", 3, 20, 20, "DLH5", "D-AIZA");
  EXPECT_FALSE(isHistoryCallsignLive(option));
  liveParkedList.push_back({"DLH5", 0, 3, 10});
  EXPECT_TRUE(isHistoryCallsignLive(option)) << "parked live under its second callsign";
  liveParkedList.clear();
  addStatic(1, "DLH4*", 0, {3, 10}, "DLH", "A320", "D-AIZB");
  // The static has another registration, and its second callsign is replaced here, so DLH4 is the
  // only thing left that can match. The asterisk at the end of the static's callsign is ignored.
  staticAircraftList.back().callsign2 = "other";
  EXPECT_TRUE(isHistoryCallsignLive(option)) << "an ACTIVE static from parked traffic named like it";
}

TEST_F(StandSearchTest, StaysNextSlotLooksAtTheNextHalfHour) {
  struct Case {
    const char* why;
    TimeOfWeek time;
    StandOption chosen;
    std::vector<StandOption> others;
    bool stays;
  };
  // An option without a second callsign stays without a look at the next slot. Otherwise slot 21
  // decides. After slot 47 the next half hour is slot 0 of the following day, and there an option
  // with another callsign, DLH9, counts as well.
  const Case cases[] = {
      {"no second callsign", {3, 20}, historyOption("DLH1", 3, 20, 20), {}, true},
      {"next slot set", {3, 20}, historyOption("DLH1", 3, 20, 21, "DLH2"), {}, true},
      {"next slot clear", {3, 20}, historyOption("DLH1", 3, 20, 20, "DLH2"), {}, false},
      {"slot 47, next day slot 0 set",
       {3, 47},
       historyOption("DLH1", 3, 47, 47, "DLH2"),
       {historyOption("DLH9", 4, 0, 2)},
       true},
      {"slot 47, next day without slot 0",
       {3, 47},
       historyOption("DLH1", 3, 47, 47, "DLH2"),
       {historyOption("DLH9", 4, 1, 2)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gf_clearStands();
    std::vector<StandOption> options{c.chosen};
    options.insert(options.end(), c.others.begin(), c.others.end());
    addStand("A1", 0, options);
    // The options for day 4 cannot be found by a search on day 3, so the one result is the chosen
    // option.
    const auto list = search(c.time, 0);
    ASSERT_THAT(list, SizeIs(1));
    EXPECT_EQ(list[0].staysNextSlot, c.stays);
  }
}

TEST_F(StandSearchTest, TheLookBackFromSlotTwoReportsThreeSlotsForThePreviousDay) {
  const SimAircraft parked = addStatic(0, "DLH1*", 1, {3, 1}, "DLH", "A320", "D-AIZA");
  int32_t remaining = 0;
  for (int32_t slot = 0; slot <= 4; ++slot) {
    SCOPED_TRACE(slot);
    const StandOption today = historyOption("DLH1", 3, slot, slot, {}, "D-AIZA");
    // The look-back starts at slot 2, so slots 0 to 2 count, while 3 and 4 are still to come. Two
    // of the five steps reach slot 0, and the other three are reported for the previous day.
    EXPECT_EQ(gf_standOptionActiveBefore(parked, {3, 2}, 5, &remaining, today), slot <= 2);
  }
  EXPECT_FALSE(gf_standOptionActiveBefore(parked, {3, 2}, 5, &remaining,
                                          historyOption("DLH1", 3, 3, 3, {}, "D-AIZA")));
  EXPECT_EQ(remaining, 3);
  EXPECT_FALSE(gf_standOptionActiveBefore(parked, {3, 2}, 5, &remaining,
                                          historyOption("DLH1", 3, 2, 2, {}, "D-AIZB")));
  // -1 says that there is nothing to continue on the previous day, unlike a count of slots. Slot 2
  // is within the range here, so the registration alone rules the option out.
  EXPECT_EQ(remaining, -1) << "another registration";
  for (int32_t slot = 42; slot <= 47; ++slot) {
    SCOPED_TRACE(slot);
    // The three slots left over are counted back from slot 47 with both ends included: 47 - 3 =
    // 44, so 44 to 47 count and 43 does not.
    EXPECT_EQ(gf_standOptionActiveLately(parked, 2, 3, historyOption("DLH1", 2, slot, slot, {}, "D-AIZA")),
              slot >= 44);
  }
}

TEST_F(StandSearchTest, CoupledCallsignsAreSearchedInAWindowClippedToTheDay) {
  struct Case {
    const char* why;
    std::string type;
    int32_t slot;
    int32_t optionSlot;
    bool found;
  };
  // The window reaches 14 slots to each side for Heavy and 10 for the others: from slot 20 that is
  // 6 to 34 and 10 to 30, edges included. From slot 5 it would begin at -5 and is cut off at 0,
  // without reaching into the day before.
  const Case cases[] = {
      {"Heavy, lower edge", "B744", 20, 6, true},  {"Heavy, below", "B744", 20, 5, false},
      {"Heavy, upper edge", "B744", 20, 34, true}, {"Heavy, above", "B744", 20, 35, false},
      {"other, lower edge", "A320", 20, 10, true}, {"other, below", "A320", 20, 9, false},
      {"other, upper edge", "A320", 20, 30, true}, {"other, above", "A320", 20, 31, false},
      {"slot 5 starts at 0", "A320", 5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gf_clearStands();
    addStand("A1", 0, {historyOption("DLH400", 3, c.optionSlot, c.optionSlot, "DLH401", {}, "DLH", c.type)});
    liveAircraftList.clear();
    LiveAircraft& live = addActive(0x400000, "DLH401_", 900);
    // Both callsigns are emptied first, so a value found afterwards can only come from the search,
    // and an empty one proves that nothing was coupled.
    live.callsign2.clear();
    live.callsign3.clear();
    live.type = c.type;
    live.category = gf_aircraftCategory(c.type);
    lf_searchForCoupledCsAroundThisTime({3, c.slot}, &live);
    // The live DLH401_ matches the option's second callsign despite its underscore. The option's
    // first callsign then goes into callsign2 and its second into callsign3, without the
    // underscore.
    EXPECT_EQ(live.callsign2, c.found ? "DLH400" : "");
    EXPECT_EQ(live.callsign3, c.found ? "DLH401" : "");
  }
}

}  // namespace
}  // namespace tlx::test
