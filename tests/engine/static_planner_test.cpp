// The plan: the wanted count, the mapping of parked traffic onto stands, the history passes
// with the last offset's draw, and the plan's order.
#include "engine/static_planner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/random.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "engine/parking_renewal.h"
#include "tests/engine/planner_fixture.h"

namespace tlx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// An option with a registration of its own: options and positions without one compare
// equal and would count each other as live.
StandOption registered(const std::string& callsign, int32_t day, int32_t first, int32_t last) {
  // Deriving the registration from the callsign keeps options distinct as long as a test uses each
  // callsign once. The option is valid on the given day from slot first to slot last.
  return historyOption(callsign, day, first, last, {}, "D-" + callsign);
}

class StaticPlannerTest : public PlannerTest {
 protected:
  // Keeps the plan's order, so tests can compare the order as well as the content.
  static std::vector<std::string> plannedCallsigns() {
    std::vector<std::string> callsigns;
    for (const PlannedPosition& position : plannedPositions) callsigns.push_back(position.callsign);
    return callsigns;
  }
};

TEST_F(StaticPlannerTest, WantedStaticsFollowThePercentageAndTheStandCount) {
  struct Case {
    int32_t stands;
    int32_t percentage;
    int32_t custom;
    int64_t wanted;
  };
  // A custom value of -1 leaves the normal percentage in force; 0 or more replaces it. Halves
  // round up: 25 % of 10 is 2.5, wanted 3, while 30 % of 4 is 1.2, wanted 1. With one or three
  // stands the answer is 1 even at 0 %, but four stands at custom 0 give 0.
  const Case cases[] = {{1, 30, -1, 1},  {1, 0, -1, 1}, {3, 30, -1, 1}, {4, 30, -1, 1}, {10, 25, -1, 3},
                        {10, 30, 25, 3}, {4, 30, 0, 0}, {3, 30, 0, 1},  {10, 30, -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stands << " stands at " << c.percentage << " %, custom "
                                    << c.custom);
    gf_clearStands();
    for (int32_t i = 0; i < c.stands; ++i) addStand("S" + std::to_string(i), 100.0 * i);
    parking_percentage.current = c.percentage;
    CUSTOM_PARKING_PERCENTAGE.current = c.custom;
    EXPECT_EQ(wantedStaticCount(), c.wanted);
    // The count is also published as the parking maximum, the same value that enforceMaxPark works
    // against.
    EXPECT_EQ(displayState.maxParkCount.get(), c.wanted);
  }
}

TEST_F(StaticPlannerTest, MaxParkZeroAsksForNothingAndGivesTheControlsBack) {
  // The option fits the current time, so an empty plan can only be due to the zero maximum.
  addStand("A1", 0, {registered("DLH1", 3, 20, 20)});
  MAX_PARK_SEL.current = 0;
  // Sets the busy state first, so that the check on workBusy shows planning has released it. No
  // placement follows an empty plan, so nothing later would give the controls back.
  gf_disableControlsDuringWork();
  planStaticParking();
  EXPECT_EQ(parkedRequests, 0);
  EXPECT_THAT(plannedPositions, IsEmpty());
  EXPECT_THAT(logLinesWith("no parking positions found"), SizeIs(1));
  EXPECT_FALSE(workBusy);
  EXPECT_EQ(displayState.maxParkPercent.get(), 30);
}

TEST_F(StaticPlannerTest, ParkedTrafficIsSkippedWhenItIsLiveOrFindsNoFreeStand) {
  // Stands lie 200 m apart: S0 at 0, S6 at 1200, S9 at 1800. Each record below is aimed at a stand
  // of its own, so each has a single reason to be skipped.
  for (int32_t i = 0; i < 10; ++i) addStand("S" + std::to_string(i), 200.0 * i);
  addActive(0x500005, "KLM5", 900);
  seenReply.hexids = {0x500003};
  seenReply.callsigns = {"DLH4_"};
  // The callsign lookup uses an index, which must be rebuilt after seenReply is changed by hand,
  // or "DLH4_" would not be found.
  gf_rebuildCallsignIndex();
  gf_standList()[1].excluded = true;
  gf_standList()[2].taken = true;
  RT_PARKTRAFFIC_ONLY.current = true;  // no count to stop the mapping
  // The first record lies exactly on the free stand S0, so only its empty callsign rules it out.
  parkedReply = {parkedRecord(0x500001, "", 0, 1),
                 parkedRecord(0x500002, "DLH2", 200, 1),          // excluded stand
                 parkedRecord(0x500006, "DLH6", 400, 1),          // taken stand
                 parkedRecord(0x500003, "DLH3", 600, 1),          // hexid seen live
                 parkedRecord(0x500004, "DLH4", 800, 1),          // callsign live with "_"
                 parkedRecord(0x500005, "KLM55", 1000, 1),        // the live aircraft's hexid
                 parkedRecord(0x500007, "DLH7", 1200 + 90, 1),    // 90 m from S6
                 parkedRecord(0x500008, "DLH8", 1800 + 120, 1)};  // 120 m from S9
  ASSERT_TRUE(gf_fetchParkedTraffic());
  mapParkTrafficToStands();
  ASSERT_THAT(plannedCallsigns(), ElementsAre("DLH7"));
  // S6 is the seventh stand added, hence number 7. The reach of a stand lies between the 90 m
  // accepted here and the 120 m refused at S9.
  EXPECT_EQ(plannedPositions[0].stand, 7);
  // Only the record out of reach of a stand is logged this way; those skipped for other reasons
  // leave no such line. The id is 0x500008 in decimal, 5242888.
  EXPECT_THAT(logLinesWith("===> no stand for PT"),
              ElementsAre("          [PT5242888 :   500008 DLH8                 , hh:1 ===> no stand for PT "
                          "52.017279,4.000000"));
}

TEST_F(StaticPlannerTest, RtParkTrafficOnlyPlansEveryMappedRecordRegardlessOfTheCount) {
  for (int32_t i = 0; i < 10; ++i)
    addStand("S" + std::to_string(i), 200.0 * i, {registered("X" + std::to_string(i), 3, 20, 20)});
  // Each record lies exactly on its stand, so all five can be mapped and only the count can limit
  // them.
  for (int32_t i = 0; i < 5; ++i)
    parkedReply.push_back(parkedRecord(0x600000 + i, "DLH" + std::to_string(i), 200.0 * i, i));
  for (const bool only : {false, true}) {
    SCOPED_TRACE(only);
    RT_PARKTRAFFIC_ONLY.current = only;
    // Each run builds a new plan: the second ends with 5 positions, not with 3 + 5.
    planStaticParking();
    // 30 % of 10 stands: 3 wanted; only parked traffic ignores that and never fills from history.
    EXPECT_THAT(plannedPositions, SizeIs(only ? 5 : 3));
    // Kind 0 marks positions from parked traffic. Every stand also has a fitting history option,
    // so another kind here would mean the plan had been filled from history.
    for (const PlannedPosition& position : plannedPositions) EXPECT_EQ(position.kind, 0);
  }
}

TEST_F(StaticPlannerTest, ABlockedStandTakesARecordOnlyClearOfThePlannedNeighbour) {
  addStand("A1", 0, {}, {2});
  addStand("A2", 60, {}, {1});
  // Taking A1 blocks its neighbour A2. A blocked stand is not ruled out; the distance to the
  // planned neighbour decides.
  parkedReply = {parkedRecord(0x600001, "DLH1", 0, 1), parkedRecord(0x600002, "DLH2", 60, 1)};
  RT_PARKTRAFFIC_ONLY.current = true;
  planStaticParking();
  EXPECT_THAT(plannedCallsigns(), ElementsAre("DLH1", "DLH2")) << "60 m apart clears two A320 half spans";
  // A2 stays marked as blocked even though it has taken a record.
  EXPECT_TRUE(gf_standList()[1].blocked);

  gf_clearStands();
  addStand("A1", 0, {}, {2});
  addStand("A2", 20, {}, {1});
  // The record moves together with its stand, so it still lies exactly on A2 and only the
  // clearance to DLH1 can refuse it.
  parkedReply[1] = parkedRecord(0x600002, "DLH2", 20, 1);
  planStaticParking();
  EXPECT_THAT(plannedCallsigns(), ElementsAre("DLH1")) << "20 m apart they would touch";
}

TEST_F(StaticPlannerTest, AnOutOfDateStaticFromParkedTrafficIsReplacedAYoungerOneStays) {
  struct Case {
    const char* why;
    // The record's arrival slot is now minus its age: 20 - 2 = 18. A static parked at slot 10 or
    // 18 is not younger than that and is replaced; one parked at 19 is younger and keeps the
    // stand.
    TimeOfWeek parked;
    int32_t age;
    bool replaced;
  };
  // Now is Wednesday slot 20.
  const Case cases[] = {
      {"record arrived after the static", {3, 10}, 2, true},
      {"the same half hour", {3, 18}, 2, true},
      {"record older than the static", {3, 19}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gf_clearStands();
    staticAircraftList.clear();
    staticRemovals.clear();
    addStand("A1", 0);
    SimAircraft& old = addStatic(1, "KLM7*", 0, c.parked, "KLM", "B738");
    parkedReply = {parkedRecord(0x600001, "DLH1", 0, c.age)};
    planStaticParking();
    ASSERT_THAT(plannedPositions, SizeIs(1));
    // A static that stays is carried into the plan under its callsign without the star, so the
    // plan has one position either way.
    EXPECT_EQ(plannedPositions[0].callsign, c.replaced ? "DLH1" : "KLM7");
    // A replaced static is marked and listed in staticRemovals but not erased, so its entry can
    // still be read here.
    EXPECT_EQ(old.state, c.replaced ? SimState::REMOVINGFROMSIM : SimState::ACTIVE);
    EXPECT_THAT(staticRemovals, SizeIs(c.replaced ? 1 : 0));
  }
}

TEST_F(StaticPlannerTest, HistoryPassesRunByWeekAndSoft) {
  struct Case {
    bool week;
    bool soft;
    std::vector<std::string> labels;
  };
  // The passes run in a fixed order: hard options of today, hard ones of other days, then soft
  // ones in the same way. WEEK adds the passes over other days, PARK_SOFT the soft ones.
  const Case cases[] = {{false, false, {"real"}},
                        {true, false, {"real", "week/real"}},
                        {false, true, {"real", "soft"}},
                        {true, true, {"real", "week/real", "soft", "week/soft"}}};
  StandOption soft = registered("DLH3", 3, 20, 20);
  soft.hard = false;
  StandOption softOtherDay = registered("DLH4", 2, 20, 20);
  softOtherDay.hard = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "WEEK " << c.week << ", PARK_SOFT " << c.soft);
    gf_clearStands();
    // Each stand has one option that only one pass can use: A1 real, A2 week/real, A3 soft, A4
    // week/soft. The plan therefore grows by one position per pass.
    addStand("A1", 0, {registered("DLH1", 3, 20, 20)});
    addStand("A2", 100, {registered("DLH2", 2, 20, 20)});
    addStand("A3", 200, {soft});
    addStand("A4", 300, {softOtherDay});
    // At 100 % all four stands are wanted, so no pass is left out because the count has been
    // reached.
    CUSTOM_PARKING_PERCENTAGE.current = 100;
    WEEK.current = c.week;
    PARK_SOFT.current = c.soft;
    // The log keeps growing over the cases; only lines added from here on belong to this one.
    const size_t logged = log_.lines().size();
    planStaticParking();
    std::vector<std::string> labels;
    const std::vector<std::string> lines = log_.lines();
    for (size_t i = logged; i < lines.size(); ++i) {
      const auto found = lines[i].find(" position found, Max fit=");
      // The label runs from the third character up to the marker text, which gives for example
      // "week/real".
      if (found != std::string::npos) labels.push_back(lines[i].substr(2, found - 2));
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_THAT(plannedPositions, SizeIs(c.labels.size()));
    // The markers describe the last pass that ran, not the settings: after "week/soft" both are
    // on, after "soft" only the soft one.
    EXPECT_EQ(displayState.weekMarker.get(), c.labels.back().starts_with("week"));
    EXPECT_EQ(displayState.softMarker.get(), c.labels.back().ends_with("soft"));
  }
}

TEST_F(StaticPlannerTest, TheLastOffsetIsDrawnAtRandomAndTheYoungestIsPlacedFirst) {
  std::vector<std::vector<std::string>> plans;
  // Seed 3 comes twice to show that a plan repeats; the others show that it varies.
  for (const uint32_t seed : {3U, 3U, 4U, 5U, 6U}) {
    gf_clearStands();
    // Slot 17 is 3 before the current slot 20. The search widens by offset and stops once enough
    // is found, so this option must never be reached.
    addStand("OLD", 0, {registered("DLH0", 3, 17, 17)});  // found at offset 3
    for (int32_t i = 1; i <= 6; ++i)
      addStand("S" + std::to_string(i), 100.0 * i, {registered("DLH" + std::to_string(i), 3, 20, 20)});
    // 43 % of 7 is 3.01, so 3 are wanted while six options fit at offset 0. The draw has to choose
    // among them.
    CUSTOM_PARKING_PERCENTAGE.current = 43;  // 3 of 7 stands
    gf_seedThreadRandom(seed);
    planStaticParking();
    ASSERT_THAT(plannedPositions, SizeIs(3));
    for (const PlannedPosition& position : plannedPositions)
      EXPECT_EQ(position.age, 0) << "offset 0 suffices";
    plans.push_back(plannedCallsigns());
  }
  EXPECT_EQ(plans[0], plans[1]) << "a seeded engine gives the same plan";
  // Skips the two plans of seed 3. One differing plan is enough, since a different seed may still
  // draw the same three.
  EXPECT_TRUE(
      std::any_of(plans.begin() + 2, plans.end(), [&](const auto& plan) { return plan != plans[0]; }));

  gf_clearStands();
  addStand("A1", 0, {registered("DLH1", 3, 17, 17)});
  addStand("A2", 100, {registered("DLH2", 3, 20, 20)});
  // Both stands are wanted now, and offset 0 yields only DLH2. The search must go on to offset 3
  // for DLH1, which is then the last offset recorded.
  CUSTOM_PARKING_PERCENTAGE.current = 100;
  planStaticParking();
  ASSERT_THAT(plannedCallsigns(), ElementsAre("DLH1", "DLH2")) << "oldest first: the back is placed first";
  EXPECT_EQ(plannedPositions.back().age, 0);
  EXPECT_EQ(plannedPositions.front().age, 3);
  EXPECT_EQ(lastRealOffset, 3);
  EXPECT_TRUE(workBusy) << "the controls wait for the placement";
}

}  // namespace
}  // namespace tlx::test
