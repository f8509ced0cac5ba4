// The user's position and state against the stepped emulated simulator: the stored block,
// the teleport rule, the second tick, the epoch seconds, the stand under the user through
// the installed lookup, the requests and their failures.
#include "simlink/sim_user.h"

#include <gtest/gtest.h>

#include "simlink/sim_connection.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_user_hooks.h"
#include "tests/simlink/sim_link_fixture.h"

namespace tlx {
namespace {

// The tests work out distances and stand limits from these two values, so they must stay equal to
// the start position in gf_linkScenario().
constexpr double startLatitude = 52.30;  // of the link scenario
constexpr double startLongitude = 4.76;

// Altitude 10 and heading 90 are fixed, as no test that uses this helper depends on them. Speed
// and ground state can be changed, so it also serves for a taxiing or an airborne user.
EmuTrackPoint gf_standing(double latitude, double longitude, double groundSpeedKt = 0, bool onGround = true) {
  return {0, latitude, longitude, 10, 90, groundSpeedKt, onGround};
}

class SimUser : public test::DispatchedLinkTest {
 protected:
  void SetUp() override {
    DispatchedLinkTest::SetUp();
    connectAndOpen();
  }
  // The test bodies install lambdas that hold references to their local vectors. Those are gone
  // when TearDown runs, so both hooks are emptied before the link is taken down and before another
  // test could call them.
  void TearDown() override {
    gf_installStandNameLookup({});
    gf_installUserParkStandUpdate({});
    DispatchedLinkTest::TearDown();
  }

  // Asks for the position and takes the reply; the position then stored.
  UserPositionData askPosition() {
    // The request only sends; the new position is stored when dispatch() handles the reply. The
    // copy returned is made while the lock is still held.
    gf_requestUserPosition();
    dispatch();
    std::lock_guard lock(simConnectLock);
    return simUserPosition;
  }
  // The inner block limits the lock to the request, so it is released before dispatch(). With
  // SimPeriod::once each call brings a single reply. A failed ASSERT_TRUE leaves only this helper,
  // not the test that called it.
  void askOnGround() {
    {
      std::lock_guard lock(simConnectLock);
      ASSERT_TRUE(
          gf_simRequestUserData(simConnectHandle, REQ_USER_ON_GROUND, DEF_USER_ON_GROUND, SimPeriod::once));
    }
    dispatch();
  }
};

TEST_F(SimUser, PositionReplyStoresTheBlockAndTheUsersObjectId) {
  gf_emuPlaceUser({0, 52.5, 4.9, -50, 180, 12, true, 1.5, -2.0});
  // Placing the user does not touch the id held by the link; only the reply to the position
  // request replaces the initial value.
  EXPECT_EQ(userObjectId.load(), firstUserObjectId);
  const UserPositionData p = askPosition();
  EXPECT_EQ(userObjectId.load(), gf_emuObjects().front().id);
  EXPECT_DOUBLE_EQ(p.latitudeDeg, 52.5);
  EXPECT_DOUBLE_EQ(p.longitudeDeg, 4.9);
  EXPECT_NEAR(p.headingRad, 3.141592653589793, 1e-12);
  EXPECT_NEAR(p.pitchRad, 1.5 * kDegreesToRadians, 1e-12);
  EXPECT_EQ(p.altitudeFt, 0) << "a negative altitude is stored as 0";
  EXPECT_DOUBLE_EQ(p.groundSpeedKt, 12);
  EXPECT_EQ(p.zuluYear, 2024);
  EXPECT_EQ(p.zuluDayOfYear, 1);
  EXPECT_EQ(p.zuluTimeS, 43200);
  // Day 1 of 2024 at 43200 s is noon on January 1: 1704067200 for midnight plus 43200.
  EXPECT_EQ(simEpochSeconds.load(), 1704110400);
}

// A minute of latitude is one nautical mile, so 10.5 nm north is 10.5 / 60 = 0.175 degrees. The
// rows at 9.5 and 10.5 enclose the limit. The first reply lies far more than ten miles from 0, 0
// but has no earlier position to be compared with.
TEST_F(SimUser, JumpOfMoreThanTenMilesIsANewFlightButNeverTheFirstReply) {
  struct Case {
    const char* why;
    double northNm;  // from the start position; 0: only the first reply
    bool teleport;
  };
  const Case cases[] = {
      {"the first reply, far from 0, 0", 0, false},
      {"9.5 nm", 9.5, false},
      {"10.5 nm", 10.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Connecting again puts each row back at the start position, with its first reply still to
    // come.
    connectAndOpen();
    askPosition();
    if (c.northNm > 0) {
      gf_emuPlaceUser(gf_standing(startLatitude + c.northNm / 60, startLongitude));
      askPosition();
    }
    EXPECT_EQ(logged("Teleport"), c.teleport ? 1 : 0);
    EXPECT_EQ(gf_exitReason(), c.teleport ? ExitReason::NEW_FLIGHT : ExitReason::NOT_YET_SET);
    if (c.teleport) {
      EXPECT_EQ(gf_restartDelay(), 45);
    }
  }
}

TEST_F(SimUser, OnGroundReplyTicksAlwaysAndCountsOnlyOnceThePositionIsKnown) {
  askOnGround();
  // exchange(false) reads the tick and clears it, so the same check further down can only succeed
  // through a new reply.
  EXPECT_TRUE(runState.secondTick.exchange(false));
  // Without a known position the reply still drives the second tick, but its ground state is not
  // taken over.
  EXPECT_FALSE(userOnGroundKnown);

  askPosition();
  askOnGround();
  EXPECT_TRUE(runState.secondTick.exchange(false));
  EXPECT_TRUE(userOnGroundKnown);
  EXPECT_TRUE(userOnGround);

  gf_emuPlaceUser(gf_standing(startLatitude, startLongitude, 140, false));
  askOnGround();
  EXPECT_FALSE(userOnGround);
}

// Days of the year count from 1. Day 60 is February 29 in a leap year and March 1 otherwise, which
// tells 2000 from 2100. Dates before 1970 give negative seconds.
TEST_F(SimUser, EpochSecondsFollowTheGregorianCalendar) {
  struct Case {
    int64_t year, dayOfYear, second, epoch;
  };
  const Case cases[] = {
      {1970, 1, 0, 0},
      {1969, 365, 0, -86400},
      {2000, 60, 0, 951782400},        // February 29 of a leap century
      {2100, 60, 0, 4107542400},       // March 1: 2100 is no leap year
      {2023, 365, 43200, 1704024000},  // the last day of a common year
      {2024, 60, 0, 1709164800},       // February 29
      {2024, 366, 86399, 1735689599},  // the last second of a leap year
      {2025, 1, 3600, 1735693200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << " day " << c.dayOfYear);
    EXPECT_EQ(gf_epochSecondsOf(c.year, c.dayOfYear, c.second), c.epoch);
  }

  SCOPED_TRACE("from the simulator's zulu fields");
  EmuScenario scenario = test::gf_linkScenario();
  scenario.zuluYear = 2024;
  scenario.zuluDayOfYear = 366;
  scenario.zuluSeconds = 86399;
  connectAndOpen(scenario);
  askPosition();
  EXPECT_EQ(simEpochSeconds.load(), 1735689599);
  // Two seconds after 86399 on day 366 is second 1 of 2025: 1735689599 + 2 = 1735689601.
  gf_emuStepSeconds(2);
  askPosition();
  EXPECT_EQ(simEpochSeconds.load(), 1735689601) << "over the year's end";
}

TEST_F(SimUser, StandUnderTheUserComesFromTheInstalledLookup) {
  EXPECT_EQ(gf_standAtUserPosition(), "") << "no lookup installed";
  std::vector<GeoPoint> asked;
  // The lookup records each point it is asked for and knows a stand only south of 52.35, so the
  // start at 52.30 is on B12 and 52.36 is on none.
  gf_installStandNameLookup([&](const GeoPoint& p) {
    asked.push_back(p);
    return p.latitude < 52.35 ? std::string("B12") : std::string();
  });
  askPosition();
  EXPECT_EQ(gf_userStandText(), "B12");
  // back() needs at least one entry, so an empty vector must end the test here.
  ASSERT_FALSE(asked.empty());
  EXPECT_DOUBLE_EQ(asked.back().latitude, startLatitude);
  EXPECT_DOUBLE_EQ(asked.back().longitude, startLongitude);
  EXPECT_EQ(gf_standAtUserPosition(), "B12");

  // The move is 0.06 degrees or 3.6 nm, too short to count as a new flight. Leaving the stand has
  // to clear the name, not keep the last one.
  gf_emuPlaceUser(gf_standing(52.36, startLongitude));
  askPosition();
  EXPECT_EQ(gf_userStandText(), "");
  EXPECT_EQ(gf_standAtUserPosition(), "");
}

// The entry is updated only if the ground state is known, the user is as good as still and the
// lookup gives a stand. Each step below breaks one of these and checks that the list does not
// grow.
TEST_F(SimUser, ParkAirportEntryIsUpdatedOnlyWhileTheUserStandsStillOnAStand) {
  std::vector<std::string> updated;
  gf_installUserParkStandUpdate([&](const std::string& stand) { updated.push_back(stand); });
  gf_installStandNameLookup(
      [](const GeoPoint& p) { return p.longitude < 4.8 ? std::string("V155") : std::string(); });

  askPosition();
  updateUserParkAirport();
  EXPECT_TRUE(updated.empty()) << "on-ground state not known yet";

  askOnGround();
  updateUserParkAirport();
  EXPECT_EQ(updated, std::vector<std::string>{"V155"});

  // At 2.5 kt the user counts as moving, while the 1 kt used at the end still counts as standing.
  gf_emuPlaceUser(gf_standing(startLatitude, startLongitude, 2.5));
  askPosition();
  updateUserParkAirport();
  EXPECT_EQ(updated.size(), 1U) << "moving at 2.5 kt";

  // Longitude 4.9 is beyond the 4.8 limit of the lookup, so the speed is right but there is no
  // stand.
  gf_emuPlaceUser(gf_standing(startLatitude, 4.9, 0));
  askPosition();
  updateUserParkAirport();
  EXPECT_EQ(updated.size(), 1U) << "on no stand";

  SCOPED_TRACE("a loaded flight updates the entry before the run ends");
  gf_emuPlaceUser(gf_standing(startLatitude, startLongitude, 1));
  askPosition();
  // updateUserParkAirport() is not called here: handling the loaded flight in the dispatch must
  // add the second V155 by itself.
  gf_emuLoadFlight("flights/other.FLT", false);
  dispatch();
  EXPECT_EQ(updated, (std::vector<std::string>{"V155", "V155"}));
}

TEST_F(SimUser, ErrorFlagStopsThePositionRequestAndAFailedRequestRestartsTheRun) {
  const UserPositionData known = askPosition();
  runState.simConnectError.store(true);
  const size_t calls = gf_emuCallLog().size();
  // The user is moved so that a request sent by mistake could bring a different position. The call
  // must return the last known one instead, and the flag alone must not stop the run.
  gf_emuPlaceUser(gf_standing(52.4, startLongitude));
  const UserPositionData last = gf_requestUserPosition();
  EXPECT_EQ(gf_emuCallLog().size(), calls) << "nothing is asked while the error flag is set";
  EXPECT_DOUBLE_EQ(last.latitudeDeg, known.latitudeDeg);
  EXPECT_FALSE(gf_stopRequested());

  struct Case {
    const char* why;
    // The position request returns a value, so it needs a lambda to fit this pointer type; the
    // title and model request fits as it is.
    void (*request)();
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"position", [] { gf_requestUserPosition(); }, {"==> SimConnect request user ac position fails"}},
      {"title and model",
       gf_requestUserTitleAndModel,
       {"==> SimConnect request user ac title fails", "==> SimConnect reques user ac model fails"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new connection is needed in each row: with the error flag still set, the position request
    // would be held back and log no failure. The emulator then quits, which makes the requests
    // fail.
    connectAndOpen();
    gf_emuQuit();
    // The log keeps the lines of earlier rows, so only those from this index on belong to the row.
    const size_t before = log.lines().size();
    c.request();
    const auto lines = log.lines();
    std::vector<std::string> failures;
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].starts_with("==> ")) failures.push_back(lines[i]);
    EXPECT_EQ(failures, c.lines);
    // The title and model request fails twice and logs two "==> " lines, but the general error
    // line must come only once.
    EXPECT_EQ(std::count(lines.begin() + static_cast<long>(before), lines.end(), "SimConnect request error"),
              1)
        << "shown and logged once: the second failure finds the run stopping";
    EXPECT_TRUE(runState.simConnectError);
    EXPECT_EQ(gf_exitReason(), ExitReason::SIMCONNECT_ERROR);
    EXPECT_EQ(gf_restartDelay(), 9);
  }
}

TEST_F(SimUser, StaticDataOfACreatedObjectIsPostedToTheEngine) {
  SimInitialPosition parked{52.301, 4.761, 0, 0, 0, 180, true, 0};
  {
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(gf_simCreateAiAircraft(simConnectHandle, test::knownTitle, "KLM7*", parked, REQ_CREATE_AI));
  }
  // The new aircraft is the last object in the emulator's list, so its id is read right after it
  // is created.
  const uint32_t id = gf_emuObjects().back().id;
  {
    std::lock_guard lock(simConnectLock);
    ASSERT_TRUE(gf_simRequestObjectData(simConnectHandle, REQ_STATIC_CG, DEF_STATIC_CG, id, SimPeriod::once));
  }
  dispatch();
  // The whole list is compared, so a missing message, a second one or another object id fails the
  // test.
  EXPECT_EQ(test::gf_takeAll(), (std::vector<SimMessage>{{.objectId = static_cast<int32_t>(id),
                                                          .kind = SimMessageKind::STATIC_DATA,
                                                          .value1 = 9.0,
                                                          .value2 = 0.0}}));
}

}  // namespace
}  // namespace tlx
