// The traffic rules over the engine's aircraft lists.
#include <gtest/gtest.h>

#include <numbers>

#include "core/display_state.h"
#include "core/settings_table.h"
#include "core/static_update.h"
#include "engine/parked_counts.h"
#include "engine/spawn_queues.h"
#include "engine/traffic_rules.h"

namespace tlx {
namespace {

// Checks the rules that take aircraft out of the simulator by running them on the process-wide
// lists themselves. The fixture empties liveAircraftList and staticAircraftList, a test fills them
// with addLive and addStatic, calls a rule, and then reads the state of each record. Removal
// mostly shows as REMOVINGFROMSIM on a record that stays in the list, so the tests look for that
// state and not for a shorter list. The user stands at kUser, and addLive measures its distances
// and bearings from there. The spawn queues, staticUpdateRequest and INITIAL_LOAD_ONLY are shared
// as well and have to be put back after use.
const GeoPoint kUser{52.3, 4.76};

class TrafficRulesTest : public ::testing::Test {
 protected:
  TrafficRulesTest() {
    // References to records stay valid while the tests add more (another test may have
    // given the process-wide reservation back).
    liveAircraftList.reserve(liveAircraftReserve);
    staticAircraftList.reserve(staticAircraftReserve);
    liveAircraftList.clear();
    staticAircraftList.clear();
    gf_resetSpawnQueues();  // another test may have left requests behind
    user_.latitudeDeg = kUser.latitude;
    user_.longitudeDeg = kUser.longitude;
    user_.altitudeFt = 3000;
    user_.altAboveGroundFt = 3000;
  }
  // The lists and the flag outlive the fixture, so they are reset here, which also covers a test
  // that ends early on a failed ASSERT.
  ~TrafficRulesTest() override {
    liveAircraftList.clear();
    staticAircraftList.clear();
    INITIAL_LOAD_ONLY.current = false;
  }

  // An ACTIVE live aircraft that many nm from the user along the bearing.
  LiveAircraft& addLive(const char* callsign, double nm, double bearingRad = 0.0, double altitude = 20000) {
    AircraftData data;
    data.callsign = callsign;
    // Unique as long as a test only adds. Statics count up from 1, so the two lists do not share
    // ids at the sizes used here.
    data.hexid = 20000 + static_cast<int32_t>(liveAircraftList.size());
    LiveAircraft& live = liveAircraftList.emplace_back(data, PositionSample{}, 0.0);
    // gf_destinationPoint takes feet, hence the factor. A distance of 0 puts the aircraft on the
    // user's own position.
    const GeoPoint at = gf_destinationPoint(kUser, bearingRad, nm * kFeetPerNm);
    live.pose.latitude = at.latitude;
    live.pose.longitude = at.longitude;
    live.pose.altitude = altitude;
    live.state = SimState::ACTIVE;
    return live;
  }
  SimAircraft& addStatic(const char* callsign, const GeoPoint& at) {
    AircraftData data;
    data.callsign = callsign;
    data.hexid = 1 + static_cast<int32_t>(staticAircraftList.size());
    SimAircraft& stat = staticAircraftList.emplace_back(gf_initStaticAircraft(data, 0, at, 0.0, false));
    stat.state = SimState::ACTIVE;
    return stat;
  }
  // Keeps the list order, which is the order of adding, so a test can compare with a plain list of
  // names.
  std::vector<std::string> removedLive() const {
    std::vector<std::string> names;
    for (const LiveAircraft& live : liveAircraftList)
      if (live.state == SimState::REMOVINGFROMSIM) names.push_back(live.callsign);
    return names;
  }

  UserPositionData user_;
};

TEST_F(TrafficRulesTest, FarthestBeyondTheMargin) {
  struct Case {
    const char* why;
    std::vector<double> distances;
    double from;
    bool none;
    std::vector<std::string> removed;
  };
  // In the first case 12 is 1.95 nm beyond 10.05, so A2 goes. In the second the lead is only 0.05
  // nm, so the earlier A0 stays the choice. In the third the search starts from 50, and 50.05 does
  // not pass 50.1. A start of -1 lets an aircraft at any distance qualify.
  const Case cases[] = {
      {"the clearly farthest", {10, 10.05, 12}, -1, false, {"A2"}},
      {"a second not 0.1 nm farther", {10, 10.05}, -1, false, {"A0"}},
      {"nobody beyond 50.1 nm", {50.05, 20}, 50, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    liveAircraftList.clear();
    for (double d : c.distances) addLive(fmt::format("A{}", liveAircraftList.size()).c_str(), d);
    // The return value is true when nothing was removed, the opposite of a success flag.
    EXPECT_EQ(gf_removeFarthest(c.from, user_), c.none);
    EXPECT_EQ(removedLive(), c.removed);
  }
}

TEST_F(TrafficRulesTest, TrimCountsOnlyActiveAndTheLimitCountsCreations) {
  for (int i = 0; i < 40; ++i) addLive(fmt::format("T{}", i).c_str(), 1.0 + i);
  // These three are farther out than every T aircraft, so they would be the first to go if the
  // trim looked beyond ACTIVE.
  LiveAircraft& buffered = addLive("BUF", 100);
  buffered.state = SimState::BUFFER;
  LiveAircraft& adding = addLive("ADD", 100);
  adding.state = SimState::ADDING2SIM;
  LiveAircraft& leaving = addLive("LEAVE", 100);
  leaving.state = SimState::ADDING2SIM;
  leaving.removeWhenCreated = true;
  // Aircraft on their way into the simulator hold a place under the limit too.
  EXPECT_EQ(gf_countLiveTowardLimit(), 41);

  trimLiveToLimit(10, user_);
  const std::vector<std::string> removed = removedLive();
  // T0 to T9 at 1 to 10 nm remain, and T10 at 11 nm is the nearest one removed. ADD counts toward
  // the limit but not here, or 31 would go. The ASSERT protects front() and back() from an empty
  // list.
  ASSERT_EQ(removed.size(), 30u);
  EXPECT_EQ(removed.front(), "T10");
  EXPECT_EQ(removed.back(), "T39");
  EXPECT_EQ(buffered.state, SimState::BUFFER);
  EXPECT_EQ(adding.state, SimState::ADDING2SIM);
}

TEST_F(TrafficRulesTest, ATimeShiftClearsAllButTheBufferAndRenewsTheParking) {
  addLive("ACT", 5);
  LiveAircraft& queued = addLive("QUEUED", 5);
  queued.state = SimState::ADDING2SIM;
  // The waiting request is the only difference between QUEUED and WITHLINK. While it is still in
  // the queue the record can be erased at once; after that the record must stay, marked
  // removeWhenCreated, until the creation is done.
  liveSpawnQueue.push_back(gf_liveSpawnRequest(queued));
  addLive("WITHLINK", 5).state = SimState::ADDING2SIM;  // its creation went to the link
  addLive("BUF", 5).state = SimState::BUFFER;
  addStatic("STAT", kUser);
  // Lowered first, so that the check below proves that the clearing raised it.
  staticUpdateRequest = false;

  clearForTimeShift();

  std::vector<std::string> left;
  for (const LiveAircraft& live : liveAircraftList) left.push_back(live.callsign);
  // The erase moves the later records down, so the reference queued must not be used from here on;
  // the records are reached by index.
  EXPECT_EQ(left, (std::vector<std::string>{"ACT", "WITHLINK", "BUF"})) << "the queued one is erased";
  EXPECT_EQ(liveAircraftList[0].state, SimState::REMOVINGFROMSIM);
  EXPECT_TRUE(liveAircraftList[1].removeWhenCreated);
  EXPECT_EQ(liveAircraftList[2].state, SimState::BUFFER);
  EXPECT_TRUE(liveSpawnQueue.empty());
  EXPECT_EQ(staticAircraftList.at(0).state, SimState::REMOVINGFROMSIM);
  EXPECT_TRUE(staticUpdateRequest);
  gf_resetSpawnQueues();
  staticUpdateRequest = false;
}

// The user flies north throughout. Each case that keeps its aircraft differs from a removed one in
// a single condition: the offset, the user's height, the altitude or the heading.
TEST_F(TrafficRulesTest, InTheUsersWay) {
  struct Case {
    const char* why;
    double nm;
    double bearing;
    bool onGround;
    double altitude;
    double userHeight;
    double heading;
    bool removed;
  };
  const double pi = std::numbers::pi;
  // The small angle is offset over distance: 100 ft is about 0.0165 nm, and divided by 0.5 nm that
  // gives about 0.033 rad, or 1.9 degrees.
  const double beside = 100 / kFeetPerNm / 0.5;  // 100 ft off the line at 0.5 nm
  // The airborne aircraft is 3 nm to the east, so heading 3 * pi / 2, due west, points at the
  // user. With the user at 3000 ft, 3500 is 500 ft above and 4000 is 1000 ft above.
  const Case cases[] = {
      {"on the ground 0.5 nm straight ahead", 0.5, 0.0, true, 0, 100, pi / 2, true},
      {"on the ground 100 ft beside the line", 0.5, beside, true, 0, 100, pi / 2, false},
      {"ahead but the user is high", 0.5, 0.0, true, 0, 600, pi / 2, false},
      {"crossing: heading at the user", 3.0, pi / 2, false, 3500, 3000, 3 * pi / 2, true},
      {"crossing but 1000 ft above", 3.0, pi / 2, false, 4000, 3000, 3 * pi / 2, false},
      {"flying away across the user's path", 3.0, pi / 2, false, 3500, 3000, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    liveAircraftList.clear();
    user_.headingRad = 0.0;
    // Only the height above ground changes; altitudeFt keeps the 3000 of the constructor, which
    // the altitudes in the table are chosen against.
    user_.altAboveGroundFt = c.userHeight;
    LiveAircraft& live = addLive("WAY1", c.nm, c.bearing, c.altitude);
    live.onGround = c.onGround;
    live.pose.heading = c.heading;
    gf_removeInUsersWay(user_);
    EXPECT_EQ(live.state == SimState::REMOVINGFROMSIM, c.removed);
  }
}

TEST_F(TrafficRulesTest, StaticsNearOrLikeALiveAircraft) {
  LiveAircraft& live = addLive("KLM12", 0.0);
  live.halfSpan = 0.01;
  live.registration = "PH-BXA";
  live.onGround = true;
  SimAircraft& same = addStatic("KLM12", kUser);  // its own callsign is no collision
  same.halfSpan = 0.01;
  SimAircraft& near = addStatic("DLH4", gf_destinationPoint(kUser, 0.0, 0.02 * kFeetPerNm));
  near.halfSpan = 0.01;
  gf_removeLiveCollidingWithStatic(&live);
  EXPECT_EQ(near.state, SimState::REMOVINGFROMSIM);
  EXPECT_EQ(same.state, SimState::ACTIVE);

  // Placed far from the live aircraft, so only the callsign with its star can link the two. The
  // first call, with the live aircraft in the air, must leave it alone.
  SimAircraft& twin = addStatic("KLM12*", {0, 0});
  live.onGround = false;
  gf_removeStaticTwinsOfLive();
  EXPECT_EQ(twin.state, SimState::ACTIVE);
  live.onGround = true;
  gf_removeStaticTwinsOfLive();
  EXPECT_EQ(twin.state, SimState::REMOVINGFROMSIM);

  SimAircraft& coupled = addStatic("KLM13", {0, 0});
  coupled.callsign2 = "KLM12";
  SimAircraft& byRegistration = addStatic("KLM14", {0, 0});
  byRegistration.registration = "PH-BXA";
  // KLM13 matches through callsign2 and KLM14 through the registration. The first call stops at
  // KLM13; the second passes over it, as it is already leaving, and reaches KLM14.
  gf_removeStaticDuplicates(live, true);
  EXPECT_EQ(same.state, SimState::ACTIVE);  // same callsign alone does not count
  EXPECT_EQ(coupled.state, SimState::REMOVINGFROMSIM);
  EXPECT_EQ(byRegistration.state, SimState::ACTIVE);  // one per call
  gf_removeStaticDuplicates(live, true);
  EXPECT_EQ(byRegistration.state, SimState::REMOVINGFROMSIM);
}

TEST_F(TrafficRulesTest, LiveParkedCountsAndLongStays) {
  LiveAircraft& large = addLive("L1", 0);
  LiveAircraft& heavy = addLive("H1", 0);
  LiveAircraft& checked = addLive("C1", 0);
  heavy.category = AircraftCategory::Heavy;
  checked.standChecked = true;
  // Times count in units of 100 ns, 600,000,000 to the minute. A now of 1000 minutes keeps
  // parkedSince positive even 181 minutes back.
  const int64_t minute = 600'000'000;
  const int64_t now = 1000 * minute;
  for (LiveAircraft* live : {&large, &heavy, &checked}) {
    live->phase = MovementPhase::PARKED;
    live->parkedSince = now - 91 * minute;
    live->parkedWeekTime = gf_timeOfWeekWord({7, 47});  // Sunday, last slot
  }
  runState.timeOfWeekWord = gf_timeOfWeekWord({1, 1});
  // Besides counting, the call leaves the parked hours in displayState. From Sunday's slot 47 over
  // the week's end to Monday's slot 1 are two half-hour slots.
  EXPECT_EQ(gf_countLiveParked(true), 3);
  EXPECT_FLOAT_EQ(displayState.liveParkedHours.get(), 1.5F);  // 2 slots: 1 hour, + 0.5

  INITIAL_LOAD_ONLY.current = true;
  // With the flag set, all three are listed and none is sent away, however long it has been
  // parked.
  EXPECT_EQ(gf_listLiveParked(now).size(), 3u);
  INITIAL_LOAD_ONLY.current = false;
  // Listing also removes: 91 minutes are too long for L1 but not for the Heavy H1, which goes only
  // at 181. C1 has been parked as long, but standChecked keeps it, with 0 minutes shown. C1 comes
  // first although it was added last.
  const std::vector<LiveParkedEntry> entries = gf_listLiveParked(now);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].callsign, "C1");
  EXPECT_EQ(entries[0].minutesParked, 0);
  EXPECT_EQ(entries[1].callsign, "H1");
  EXPECT_EQ(entries[1].minutesParked, 91);
  EXPECT_EQ(large.state, SimState::REMOVINGFROMSIM);
  heavy.parkedSince = now - 181 * minute;
  EXPECT_EQ(gf_listLiveParked(now).size(), 1u);
}

}  // namespace
}  // namespace tlx
