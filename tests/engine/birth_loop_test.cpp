// The births' shared count toward the live limit and ghost index inside one update loop,
// against the plain walks of the list they replace.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/settings_table.h"
#include "engine/births.h"
#include "engine/removal.h"
#include "engine/spawn_queues.h"
#include "engine/traffic_rules.h"
#include "tests/engine/birth_fixture.h"
#include "tests/engine/motion_harness.h"

namespace tlx::test {
namespace {

class BirthLoop : public BirthTest {
 protected:
  std::vector<SimState> fourNewcomersAtTheLimit(bool inOneLoop);
};

// The plain search the index stands in for.
const LiveAircraft* lf_ghostByWalk(std::string_view callsign) {
  const std::string ghost = std::string(callsign) + '_';
  for (const LiveAircraft& live : liveAircraftList)
    if (live.callsign == ghost && live.state != SimState::REMOVINGFROMSIM) return &live;
  return nullptr;
}

// A list of aircraft in every life state, of a few flights that each appear with and without
// the suffix (some twice), with the creation flags set at random.
void lf_generateList(std::mt19937* random) {
  const std::vector<std::string> bases{"DLH1", "KLM22", "BAW3", "AFR44", "N123AB"};
  std::uniform_int_distribution<int32_t> state(0, 4);
  std::uniform_int_distribution<size_t> base(0, bases.size() - 1);
  std::bernoulli_distribution often(0.5);
  std::bernoulli_distribution rarely(0.15);
  const int32_t count = std::uniform_int_distribution<int32_t>(0, 40)(*random);
  for (int32_t i = 0; i < count; ++i) {
    AircraftData data;
    data.callsign = bases[base(*random)] + (often(*random) ? "_" : "");
    data.hexid = 30000 + i;
    LiveAircraft& live = liveAircraftList.emplace_back(data, PositionSample{}, 0.0);
    live.state = static_cast<SimState>(state(*random));
    live.objectId = 700 + i;
    live.removeWhenCreated = rarely(*random);
    live.unqueued = rarely(*random);
    live.dropped = rarely(*random);
  }
}

TEST_F(BirthLoop, TheBoundAndTheGhostIndexAnswerAsTheWalksOverGeneratedLoops) {
  const std::vector<std::string> asked{"DLH1", "KLM22", "BAW3", "AFR44", "N123AB", "EZY9"};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    liveAircraftList.clear();
    gf_resetSpawnQueues();
    std::mt19937 random(seed);
    lf_generateList(&random);
    gf_openBirthLoop();
    std::uniform_int_distribution<int32_t> step(0, 3);
    for (int32_t round = 0; round < 60 && !liveAircraftList.empty(); ++round) {
      LiveAircraft& some =
          liveAircraftList[std::uniform_int_distribution<size_t>(0, liveAircraftList.size() - 1)(random)];
      switch (step(random)) {
        case 0:  // a birth, as spawnLiveAc makes it
          if (some.state == SimState::BUFFER && !some.dropped) {
            some.state = SimState::ADDING2SIM;
            gf_noteBornTowardLimit();
          }
          break;
        case 1:
          removeAircraftFromSim(&some);
          break;
        case 2:
          some.dropped = true;
          break;
        default:
          if (LiveAircraft* ghost = gf_findGhost(some.callsign)) removeAircraftFromSim(ghost);
      }
      const int32_t count = gf_countLiveTowardLimit();
      for (const int32_t maxLive : {count - 1, count, count + 1, count + 5}) {
        ASSERT_EQ(gf_liveBelowLimit(maxLive), count < maxLive) << "round " << round << ", limit " << maxLive;
      }
      for (const std::string& callsign : asked) {
        ASSERT_EQ(gf_findGhost(callsign), lf_ghostByWalk(callsign)) << "round " << round << ", " << callsign;
      }
    }
    gf_closeBirthLoop();
  }
}

// The eight ACTIVE at 10 to 17 nm, the limit 10, and four newcomers at 5 nm: the states after
// their births, one after the other in one loop or each on its own.
std::vector<SimState> BirthLoop::fourNewcomersAtTheLimit(bool inOneLoop) {
  liveAircraftList.clear();
  MAX_LIVE_SEL.current.store(10);
  addEightActiveNorthOfUser();
  for (int32_t i = 0; i < 4; ++i) {
    LiveAircraft& newcomer = addBuffer(20200 + i, "DLH" + std::to_string(200 + i));
    const GeoPoint near = offsetNm(kUserPosition, 0, 5);
    newcomer.samples.front().lat = near.latitude;
    newcomer.samples.front().lon = near.longitude;
  }
  MotionContext context = contextAt(1000);
  if (inOneLoop) gf_openBirthLoop();
  for (LiveAircraft& aircraft : liveAircraftList)
    if (aircraft.state == SimState::BUFFER) processNewSamples(&aircraft, &context);
  if (inOneLoop) gf_closeBirthLoop();
  std::vector<SimState> states;
  for (const LiveAircraft& aircraft : liveAircraftList) states.push_back(aircraft.state);
  return states;
}

TEST_F(BirthLoop, BirthsInOneLoopCountEachOtherTowardTheLimitAsTheWalkDoes) {
  const std::vector<SimState> plain = fourNewcomersAtTheLimit(false);
  const std::vector<SimState> looped = fourNewcomersAtTheLimit(true);
  EXPECT_EQ(looped, plain);
  ASSERT_EQ(looped.size(), 12U);
  // Two fill the limit, the next two each make the farthest one leave.
  EXPECT_EQ(std::count(looped.begin() + 8, looped.end(), SimState::ADDING2SIM), 4);
  EXPECT_EQ(looped[7], SimState::REMOVINGFROMSIM) << "17 nm";
  EXPECT_EQ(looped[6], SimState::REMOVINGFROMSIM) << "16 nm";
  EXPECT_EQ(looped[5], SimState::ACTIVE);
}

}  // namespace
}  // namespace tlx::test
