// Placing the plan's positions as statics, and the quotas of parked aircraft.
#include "engine/static_placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/settings_table.h"
#include "engine/park_limit.h"
#include "engine/parking_cycle.h"
#include "engine/spawn_queues.h"
#include "tests/engine/planner_fixture.h"

namespace tlx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Runs the placement step against three stands. Tests fill plannedPositions, call
// gf_placeStaticAircraft and read the outcome from staticAircraftList, staticSpawnQueue and the
// log. Those lists are shared globals, so a test that places more than once must clear or refill
// them itself. Positions name a stand by a number counted from 1, while gf_standList() is indexed
// from 0: stand 3 is gf_standList()[2].
class StaticPlacementTest : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    // The last list holds the numbers of the adjacent stands. A1 and A2 name each other and A3
    // names none, so a position at stand 3 cannot be refused because of a neighbour.
    addStand("A1", 0, {}, {2});
    addStand("A2", 60, {}, {1});
    addStand("A3", 200);
  }
  // The values are matched to the fields of PlannedPosition by position, so a reordered field
  // there changes what this helper builds.
  static PlannedPosition position(int32_t stand, std::string callsign, std::string callsign2 = {},
                                  bool staysNextSlot = true, int32_t age = 0) {
    return {
        0, 1, stand, age, "DLH", "A320", std::move(callsign), std::move(callsign2), "D-AIZA", staysNextSlot};
  }
  // Clears the statics first, so the callsign returned can only come from this call; "-" means the
  // position was refused. The spawn queue, the live aircraft and staticHexidCounter carry over
  // from earlier calls.
  static std::string placed(const PlannedPosition& planned) {
    staticAircraftList.clear();
    plannedPositions = {planned};
    gf_placeStaticAircraft();
    return staticAircraftList.empty() ? "-" : staticAircraftList.back().callsign;
  }
};

TEST_F(StaticPlacementTest, TheCallsignEndsInOneStarAndShowsTheHalfHoursCallsign) {
  struct Case {
    const char* why;
    PlannedPosition planned;
    std::string callsign;
  };
  // Underscores go before the star is added, so "DLH4__" gives "DLH4*", and "__" ends up empty and
  // takes the fallback name. With staysNextSlot false the second callsign is shown, unless it is
  // empty.
  const Case cases[] = {
      {"underscores removed", position(3, "DLH4__"), "DLH4*"},
      {"a star stays one star", position(3, "DLH4*"), "DLH4*"},
      {"departing: the second callsign", position(3, "DLH9", "BAW9", false), "BAW9*"},
      {"departing without a second callsign", position(3, "DLH9", "", false), "DLH9*"},
      {"no callsign: airline and hexid", position(3, ""), "DLH1*"},
      {"underscores only count as empty", position(3, "__"), "DLH1*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The counter is raised before use, so starting each case from 0 makes the fallback "DLH" + 1
    // + "*". Without the reset the number would depend on the cases before it.
    staticHexidCounter = 0;
    EXPECT_EQ(placed(c.planned), c.callsign);
  }
  // Starting from 11 shows that the number in the fallback name follows the counter and the prefix
  // follows the airline: KLM and 12.
  staticHexidCounter = 11;
  PlannedPosition klm = position(3, "");
  klm.airline = "KLM";
  klm.type = "B738";
  EXPECT_EQ(placed(klm), "KLM12*");
}

TEST_F(StaticPlacementTest, APlacedStaticIsQueuedOnTheGroundAtItsStand) {
  staticHexidCounter = 9999;
  // An age of 3 half hours at Monday slot 1 gives slot -2, which wraps to 48 - 2 = 46 on the day
  // before, Sunday (7).
  setTime(1, 1);
  plannedPositions = {position(3, "DLH4", "DLH5", true, 3)};
  gf_placeStaticAircraft();
  ASSERT_THAT(staticAircraftList, SizeIs(1));
  const SimAircraft& parked = staticAircraftList[0];
  EXPECT_EQ(parked.hexid, 0) << "after 9999 comes 0";
  EXPECT_EQ(parked.state, SimState::ADDING2SIM);
  EXPECT_EQ(gf_timeOfWeekFromWord(parked.parkedWeekTime), (TimeOfWeek{7, 46})) << "age 3 at Monday slot 1";
  // The plan's two callsigns are kept unchanged in callsign2 and callsign3; the star appears only
  // in the displayed callsign.
  EXPECT_EQ(parked.callsign2, "DLH4");
  EXPECT_EQ(parked.callsign3, "DLH5");
  EXPECT_EQ(parked.planKind, 1);
  ASSERT_THAT(staticSpawnQueue, SizeIs(1));
  const SpawnRequest& request = staticSpawnQueue.front();
  EXPECT_TRUE(request.position.onGround);
  // Headings are held in radians and requested in degrees: 0.5 becomes about 28.65.
  EXPECT_DOUBLE_EQ(request.position.headingDeg, 0.5 * 57.29577951308232);
  EXPECT_DOUBLE_EQ(request.position.latitudeDeg, gf_standList()[2].latitude);
  EXPECT_EQ(request.callsign, "DLH4*");
  EXPECT_EQ(request.liveryTitle, kLufthansaA320);
  // Placement consumes the plan, so a second call without a refill has nothing to place.
  EXPECT_TRUE(plannedPositions.empty());
}

TEST_F(StaticPlacementTest, APositionWithoutALiveryQueuesNothing) {
  // Stand 3 is free and has no neighbours, which leaves the airline as the reason for the refusal.
  PlannedPosition unknown = position(3, "UAE1");
  unknown.airline = "UAE";
  EXPECT_EQ(placed(unknown), "-");
  EXPECT_THAT(staticSpawnQueue, IsEmpty());
}

TEST_F(StaticPlacementTest, AircraftAtTheStandOrNextToItRefuseThePosition) {
  LiveAircraft& live = addParkedLive(0x700001, "KLM1", 2, 10);
  // An aircraft still in PARKING, not yet PARKED, must already hold its stand against the
  // neighbour.
  live.phase = MovementPhase::PARKING;
  EXPECT_EQ(placed(position(1, "DLH4")), "-");
  EXPECT_THAT(
      logLinesWith(
          "A1      : no static parking for DLH4, live aircraft KLM1 is adjacent at A2, possibly colliding"),
      SizeIs(1));
  // Without the live aircraft, the refusals that follow can come only from the static.
  liveAircraftList.clear();

  // This static sits on the requested stand itself; the log uses the same "adjacent" wording for
  // that case.
  addStatic(1, "KLM7*", 1, {3, 10}, "KLM", "B738", {}, SimState::ADDING2SIM);
  plannedPositions = {position(1, "DLH4")};
  gf_placeStaticAircraft();
  EXPECT_THAT(staticAircraftList, SizeIs(1)) << "a static still being created blocks its stand";
  EXPECT_THAT(logLinesWith("static aircraft KLM7* is adjacent at A1"), SizeIs(1));

  // Changing the visit number alone lifts the refusal: same stand and same state, yet the count
  // goes from 1 to 2.
  staticAircraftList.back().parkVisit = 0;  // of the last park airport, still draining
  plannedPositions = {position(1, "DLH4")};
  gf_placeStaticAircraft();
  EXPECT_THAT(staticAircraftList, SizeIs(2)) << "the last airport's statics are not this one's";

  // Only stands 1 to 3 exist, so 9 must be logged and skipped.
  plannedPositions = {position(9, "DLH4")};
  gf_placeStaticAircraft();
  EXPECT_THAT(logLinesWith("==> stand with id sid==? not found"), SizeIs(1));
}

TEST_F(StaticPlacementTest, OneCallRemovesTheLongestParkedLiveAndTheOldestStatic) {
  // Two live aircraft and two statics stand against a maximum of 2. One call marks one of each
  // kind, not as many as needed at once.
  displayState.maxParkCount.set(2);
  addParkedLive(0x700001, "KLM1", 1, 30);
  addParkedLive(0x700002, "KLM2", 2, 50);
  addStatic(3, "DLH1*", 1, {3, 18});
  addStatic(3, "DLH2*", 1, {3, 12});
  enforceMaxPark(1);
  // Removal only changes the state here; the entries stay in their lists, so the indices still
  // match the order in which they were added.
  EXPECT_EQ(liveAircraftList[1].state, SimState::REMOVINGFROMSIM) << "parked 50 minutes";
  EXPECT_EQ(liveAircraftList[0].state, SimState::ACTIVE);
  EXPECT_EQ(staticAircraftList[1].state, SimState::REMOVINGFROMSIM) << "parked at slot 12";
  EXPECT_EQ(staticAircraftList[0].state, SimState::ACTIVE);
  EXPECT_THAT(logLinesWith("KLM2 live max park exceeded, removed"), SizeIs(1));
  EXPECT_THAT(logLinesWith("DLH2* static max park exceeded, removed"), SizeIs(1));
}

// Age is counted in half-hour slots back from now, wrapping over the week. At Monday slot 4,
// Sunday slot 40 is 4 + 48 - 40 = 12 slots old and Monday slot 2 is 2 slots old, so the Sunday one
// goes. Comparing day and slot directly would take Sunday for the newest. In the last case the
// ages are 5 and 6, so the second goes.
TEST_F(StaticPlacementTest, TheOldestStaticIsFoundBySlotsSinceNowAcrossSundayMidnight) {
  struct Case {
    TimeOfWeek first;
    TimeOfWeek second;
    size_t removed;
  };
  // Now is Monday slot 4.
  const Case cases[] = {
      {{7, 40}, {1, 2}, 0}, {{1, 2}, {7, 40}, 1}, {{1, 1}, {1, 3}, 0}, {{7, 47}, {7, 46}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parked " << c.first.day << "/" << c.first.slot << " and "
                                    << c.second.day << "/" << c.second.slot);
    staticAircraftList.clear();
    setTime(1, 4);
    displayState.maxParkCount.set(1);
    addStatic(1, "DLH1*", 1, c.first);
    addStatic(3, "DLH2*", 1, c.second);
    enforceMaxPark(0);
    EXPECT_EQ(staticAircraftList[c.removed].state, SimState::REMOVINGFROMSIM);
    // With two statics and a maximum of 1, exactly one may go; 1 - removed is the index of the
    // other.
    EXPECT_EQ(staticAircraftList[1 - c.removed].state, SimState::ACTIVE);
  }
}

TEST_F(StaticPlacementTest, AnAirportSwitchLeavesTheDrainingStaticsOutOfTheNewPlacement) {
  // The old statics cover stands 1, 2 and 3 in turn, so every stand of the new plan would be
  // refused if they still counted.
  for (int32_t i = 0; i < 500; ++i) addStatic(1 + i % 3, "OLD" + std::to_string(i) + "*", 1, {3, 10});
  for (SimAircraft& parked : staticAircraftList) parked.state = SimState::REMOVINGFROMSIM;
  ++parkVisit;  // as announceParkAirport does
  // Stands 1 and 3 are not adjacent, so the two new positions cannot refuse each other.
  plannedPositions = {position(1, "DLH1"), position(3, "DLH3")};
  gf_placeStaticAircraft();
  // The first call has emptied the plan, so this one must add nothing and the queue stays at 2.
  gf_placeStaticAircraft();
  EXPECT_THAT(staticSpawnQueue, SizeIs(2)) << "stand numbers of the last airport refuse nothing";
  EXPECT_THAT(logLinesWith("no static parking"), IsEmpty());
}

}  // namespace
}  // namespace tlx::test
