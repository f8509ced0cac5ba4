// The renewal: statics kept, replaced or removed, the full refresh, the quota, and one
// parked-traffic request per renewal.
#include "engine/parking_renewal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "airports/stand_list.h"
#include "core/settings_table.h"
#include "engine/spawn_queues.h"
#include "tests/engine/planner_fixture.h"

namespace tlx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The registration is made from the callsign in the same way as in historyStatic, so an option and
// a static with one callsign also agree on the registration.
StandOption registered(const std::string& callsign, int32_t day, int32_t first, int32_t last,
                       std::string callsign2 = {}) {
  return historyOption(callsign, day, first, last, std::move(callsign2), "D-" + callsign);
}

// Adds history statics and a readable view of the removals to the planner fixture. Some tests run
// the whole renewal through gf_applyParkTraffic, others call single steps and then have to fill
// and clear the shared lists themselves.
class ParkingRenewalTest : public PlannerTest {
 protected:
  // A history static as the placement leaves it: shown as the arrival callsign.
  SimAircraft& historyStatic(int32_t stand, const std::string& callsign, TimeOfWeek parked,
                             const std::string& departure = {}) {
    // addStatic cuts the last character off for the second callsign, so "DLH1*" is shown while
    // "DLH1" is kept beside it.
    SimAircraft& aircraft = addStatic(stand, callsign + "*", 1, parked, "DLH", "A320", "D-" + callsign);
    aircraft.callsign3 = departure;
    return aircraft;
  }
  // The queue holds only object ids, so each is looked up among the statics, which stay in their
  // list while their removal is pending. The result follows the order of the queue.
  static std::vector<std::string> removedCallsigns() {
    std::vector<std::string> callsigns;
    for (size_t i = 0; i < removalQueue.size(); ++i) {
      for (const SimAircraft& parked : staticAircraftList)
        if (parked.objectId == removalQueue[i]) callsigns.push_back(parked.callsign);
    }
    return callsigns;
  }
};

TEST_F(ParkingRenewalTest, AHistoryStaticStillPlannedStaysAndItsPositionGoes) {
  addStand("A1", 0, {registered("DLH1", 3, 10, 30)});
  historyStatic(1, "DLH1", {3, 10});
  // Leaves room for every static, so that the quota cannot be what removes one here.
  CUSTOM_PARKING_PERCENTAGE.current = 100;
  gf_applyParkTraffic(false);
  EXPECT_THAT(keptStatics, SizeIs(1)) << "still backed by the history of the last passes";
  EXPECT_THAT(plannedPositions, IsEmpty()) << "its option is live: the static holds its callsign";
  EXPECT_THAT(removedCallsigns(), IsEmpty());
  EXPECT_EQ(parkedRequests, 1) << "one parked-traffic request per renewal";
  EXPECT_THAT(logLinesWith("Parking adjustments: 0 to be removed, 0 to be added"), SizeIs(1));
}

TEST_F(ParkingRenewalTest, AStaticWhoseSecondCallsignFliesLiveIsRemoved) {
  addStand("A1", 0, {registered("DLH1", 3, 10, 30)});
  historyStatic(1, "DLH1", {3, 10}, "DLH2");
  // Only the departure callsign is seen flying. The static's own DLH1 is not, so the removal must
  // come from callsign3.
  seenReply.callsigns = {"DLH2"};
  gf_applyParkTraffic(false);
  EXPECT_THAT(removedCallsigns(), ElementsAre("DLH1*"));
}

// The same renewal meets both kinds of static: the one from history goes although its option still
// covers the time, the one from parked traffic stays because its hexid is reported again on stand
// A2, 100 m north.
TEST_F(ParkingRenewalTest, AFullRefreshRemovesEveryHistoryStaticButJudgesParkedTrafficAsBefore) {
  addStand("A1", 0, {registered("DLH1", 3, 10, 30)});
  addStand("A2", 100);
  historyStatic(1, "DLH1", {3, 10});
  SimAircraft& fromTraffic = addStatic(2, "KLM5*", 0, {3, 18}, "KLM", "B738");
  fromTraffic.planHexid = 0x500005;
  parkedReply = {parkedRecord(0x500005, "KLM5", 100, 2, "KLM", "B738")};
  CUSTOM_PARKING_PERCENTAGE.current = 100;
  gf_applyParkTraffic(true);
  EXPECT_THAT(removedCallsigns(), ElementsAre("DLH1*"));
  ASSERT_THAT(keptStatics, SizeIs(1)) << "the parked-traffic static is still reported there";
  EXPECT_EQ(keptStatics[0].callsign, "KLM5*");
}

TEST_F(ParkingRenewalTest, AStaticWhoseStayEndsNowIsReplacedByItsDepartureCallsign) {
  for (const bool coupled : {true, false}) {
    SCOPED_TRACE(coupled ? "with a departure callsign" : "without callsign3");
    gf_clearStands();
    staticAircraftList.clear();
    removalQueue.clear();
    // The history ends with this half hour (slot 20); the static stands there since slot 12.
    addStand("A1", 0, {registered("DLH1", 3, 12, 20, coupled ? "DLH2" : "")});
    historyStatic(1, "DLH1", {3, 12}, coupled ? "DLH2" : "");
    // The comparison and the replacement of the renewal (its steps 10 and 11), without the
    // history pass, which would set the static's own option to number 0 (it is live).
    lastRealOffset = 10;
    plannedPositions.clear();
    keptStatics.clear();
    staticRemovals.clear();
    // Sorts the statics into keptStatics and staticRemovals, which is why both are emptied first.
    matchPlanToParked({3, 20});
    ASSERT_THAT(keptStatics, SizeIs(1));
    EXPECT_EQ(keptStatics[0].departsNow, coupled);
    // Works on the static marked departsNow: it leaves the kept list, a position for the departure
    // enters the plan, and the old aircraft is queued. The actual removal follows only with
    // removeQueuedStatics.
    gf_replaceDepartingStatics();
    EXPECT_THAT(keptStatics, SizeIs(coupled ? 0 : 1)) << "a replaced static is no longer kept";
    removeQueuedStatics();
    if (coupled) {
      ASSERT_THAT(plannedPositions, SizeIs(1));
      EXPECT_EQ(plannedPositions[0].callsign, "DLH1");
      EXPECT_EQ(plannedPositions[0].callsign2, "DLH2");
      EXPECT_FALSE(plannedPositions[0].staysNextSlot) << "placed as DLH2*";
      // The aircraft has stood there since slot 12 and it is slot 20, so 8 half hours carry over
      // to its replacement.
      EXPECT_EQ(plannedPositions[0].age, 8);
      EXPECT_THAT(removedCallsigns(), ElementsAre("DLH1*"));
    } else {
      EXPECT_THAT(plannedPositions, IsEmpty());
      EXPECT_THAT(removedCallsigns(), IsEmpty()) << "never replaced without callsign3";
    }
  }
}

TEST_F(ParkingRenewalTest, TheLookBackContinuesOnThePreviousDay) {
  struct Case {
    int32_t previousDaySlot;
    bool kept;
  };
  // Seen from slot 2, slot 47 of the day before is 3 half hours back, slot 44 is 6 and slot 43 is
  // 7. With lastRealOffset at 5 the sixth still keeps the static and the seventh does not.
  const Case cases[] = {{47, true}, {44, true}, {43, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previousDaySlot);
    gf_clearStands();
    staticAircraftList.clear();
    removalQueue.clear();
    setTime(3, 2);
    lastRealOffset = 5;
    addStand("A1", 0, {registered("DLH1", 2, c.previousDaySlot, c.previousDaySlot)});
    historyStatic(1, "DLH1", {2, 40});
    keptStatics.clear();
    staticRemovals.clear();
    matchPlanToParked({3, 2});
    EXPECT_THAT(keptStatics, SizeIs(c.kept ? 1 : 0));
    EXPECT_THAT(staticRemovals, SizeIs(c.kept ? 0 : 1));
  }
}

// Two planned, two kept and one live make five for a quota of two. The surplus of three takes both
// planned positions first and then the last kept static, and the live aircraft stays.
TEST_F(ParkingRenewalTest, ASurplusOfThreeWithAPlanOfTwoEmptiesThePlanAndDropsTheLastKeptStatic) {
  plannedPositions.resize(2);
  keptStatics.resize(2);
  keptStatics[0].callsign = "K1*";
  keptStatics[1].callsign = "K2*";
  keptStatics[1].stand = 2;
  liveParkedList = {{"L1", 0, 3, 5}};
  trimPlanToQuota(2);
  EXPECT_THAT(plannedPositions, IsEmpty());
  ASSERT_THAT(keptStatics, SizeIs(1));
  EXPECT_EQ(keptStatics[0].callsign, "K1*");
  ASSERT_THAT(staticRemovals, SizeIs(1));
  EXPECT_EQ(staticRemovals[0].callsign, "K2*");
  EXPECT_THAT(liveParkedList, SizeIs(1));
}

TEST_F(ParkingRenewalTest, StalenessIsJudgedBySlotsSinceNowAcrossSundayMidnight) {
  struct Case {
    const char* why;
    TimeOfWeek parked;
    int32_t positionAge;
    bool removed;
  };
  // Now is Monday slot 2; a position of age 4 arrived Sunday slot 46.
  const Case cases[] = {
      {"static from Sunday evening, position arrived later", {7, 40}, 4, true},
      {"static from Monday morning, position arrived earlier", {1, 1}, 4, false},
      {"the same half hour", {7, 46}, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gf_clearStands();
    staticAircraftList.clear();
    staticRemovals.clear();
    setTime(1, 2);
    addStand("A1", 0);
    historyStatic(1, "DLH1", c.parked);
    plannedPositions = {{0x500001, 0, 1, c.positionAge, "KLM", "B738", "KLM5", "", "PH-BXA", true}};
    dropStalePositions(false);
    EXPECT_THAT(staticRemovals, SizeIs(c.removed ? 1 : 0));
    EXPECT_THAT(plannedPositions, SizeIs(c.removed ? 1 : 0)) << "the static stands for a position no newer";

    staticRemovals.clear();
    // The first check may have changed the state, so the same static is made active again before
    // queueExpiredStatic judges it by the same rule.
    staticAircraftList[0].state = SimState::ACTIVE;
    plannedPositions = {{0, 1, 1, c.positionAge, "KLM", "B738", "KLM5", "", "PH-BXA", true}};
    keptStatics.clear();
    queueExpiredStatic(staticAircraftList[0], 0);
    EXPECT_THAT(staticRemovals, SizeIs(c.removed ? 1 : 0));
    EXPECT_THAT(keptStatics, SizeIs(c.removed ? 0 : 1));
  }
}

TEST_F(ParkingRenewalTest, QueuedRemovalsFindTheirStaticByStandNumberInThisVisitOnly) {
  addStand("A1", 0);
  SimAircraft& old = addStatic(1, "OLD*", 1, {3, 10});
  // The fixture's current visit is 1, so 0 marks a static from an earlier airport.
  old.parkVisit = 0;
  addStatic(1, "NEW*", 1, {3, 10});
  // The callsign of the first entry matches nothing, so only stand number 1 can find the static.
  // Stand 7 has none, and its entry is dropped without effect.
  staticRemovals = {{"whatever", 1}, {"none", 7}};
  removeQueuedStatics();
  EXPECT_EQ(staticAircraftList[0].state, SimState::ACTIVE) << "the last airport's static at the same number";
  EXPECT_EQ(staticAircraftList[1].state, SimState::REMOVINGFROMSIM);
  EXPECT_THAT(staticRemovals, IsEmpty());
}

}  // namespace
}  // namespace tlx::test
