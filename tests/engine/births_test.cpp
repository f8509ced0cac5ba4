// The birth of live aircraft: the gates in their order, the live limit, the blocked
// callsign, registration overrides, the unmatched-livery list, ghosts and the livery memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/settings_table.h"
#include "engine/births.h"
#include "engine/spawn_queues.h"
#include "engine/traffic_mailbox.h"
#include "liveries/livery_indexes.h"
#include "refdata/flight_texts.h"
#include "tests/engine/birth_fixture.h"
#include "tests/engine/motion_harness.h"
#include "tests/support/category_switch_off.h"

namespace tlx::test {
namespace {

using BirthGates = BirthTest;

// What one call of processNewSamples did to a BUFFER aircraft. Waits stands for no visible change:
// not dropped, not spawned and no sample lost.
enum class Outcome { Waits, Dropped, FrontRemoved, Spawned };

// Turns the outcome into words, so that a failed comparison prints them instead of a bare number.
std::string lf_outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Waits:
      return "waits";
    case Outcome::Dropped:
      return "dropped";
    case Outcome::FrontRemoved:
      return "front removed";
    case Outcome::Spawned:
      return "spawned";
  }
  return "?";
}

// The order of the checks matters. A dropped or spawned aircraft may also have lost samples, so
// the sample count is looked at last and means FrontRemoved just for an aircraft that is still
// waiting.
Outcome lf_outcome(const LiveAircraft& aircraft, size_t samplesBefore) {
  if (aircraft.dropped) return Outcome::Dropped;
  if (aircraft.state == SimState::ADDING2SIM) return Outcome::Spawned;
  if (aircraft.samples.size() < samplesBefore) return Outcome::FrontRemoved;
  return Outcome::Waits;
}

// Runs one birth attempt per case. Each case starts from an aircraft that would be born at tick
// 1000 and changes what one gate looks at, so the outcome can be traced to that gate.
TEST_F(BirthGates, EachGateInItsOrder) {
  struct Case {
    const char* name;
    int32_t now;
    std::function<void(LiveAircraft*)> prepare;
    Outcome expected;
  };
  // Changes all the samples, because a mix of airborne and ground samples would be stopped by
  // another gate. The speed of 12 makes the aircraft a moving one.
  const auto onTheGround = [](LiveAircraft* a) {
    for (PositionSample& s : a->samples) {
      s.airborne = false;
      s.altitude = 0;
      s.groundSpeed = 12;
    }
  };
  // The first sample is due at tick 1000. The timing cases come in pairs around each threshold: in
  // the air 899 waits and 900 spawns, which is 100 ticks ahead; moving on the ground 699 waits and
  // 700 spawns, which is 300 ahead. A null prepare leaves the aircraft as addBuffer made it.
  const std::vector<Case> cases = {
      {"no samples", 1000, [](LiveAircraft* a) { a->samples.clear(); }, Outcome::Dropped},
      {"airborne, 101 ticks before its first sample", 899, nullptr, Outcome::Waits},
      {"airborne, 100 ticks before", 900, nullptr, Outcome::Spawned},
      {"moving on the ground, 301 before", 699, onTheGround, Outcome::Waits},
      {"moving on the ground, 300 before", 700, onTheGround, Outcome::Spawned},
      {"one sample only", 1000, [](LiveAircraft* a) { a->samples.pop_back(); }, Outcome::Dropped},
      {"a ghost's callsign", 1000,
       [](LiveAircraft* a) {
         a->callsign = "DLH4_";
         ghostCallsigns.push_back("DLH4_");
       },
       Outcome::Dropped},
      {"airborne and ground samples mixed", 1000, [](LiveAircraft* a) { a->samples[1].airborne = false; },
       Outcome::FrontRemoved},
      {"more than 10 creations waiting", 1000,
       [](LiveAircraft*) { liveSpawnQueue.resize(kMaxWaitingCreations + 1); }, Outcome::FrontRemoved},
      {"MAX_LIVE_SEL 0", 1000, [](LiveAircraft*) { MAX_LIVE_SEL.current.store(0); }, Outcome::Dropped},
      {"the blocked callsign", 1000, [](LiveAircraft*) { BLOCK_CALLSIGN.set("DLH4"); }, Outcome::Dropped},
      {"no valid callsign", 1000, [](LiveAircraft* a) { a->callsign = "@@@@@@@@"; }, Outcome::Dropped},
      {"flight on the unmatched-livery list", 1000,
       [](LiveAircraft* a) {
         // The airline is set before the text is built, because the text contains it and the birth
         // has not yet derived it from the callsign.
         a->airline = "DLH";
         unmatchedLiveryTexts.insert(gf_airlineTypeRegText(*a));
       },
       Outcome::Dropped},
      {"no livery", 1000, [](LiveAircraft* a) { a->type = "B744"; }, Outcome::Dropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once and will run TearDown once more after the loop, so
    // both must bear being repeated. Without the fresh start, a queue, setting or list entry from
    // one case would decide the next.
    SetUp();
    LiveAircraft& aircraft = addBuffer(20001, "DLH4");
    if (c.prepare) c.prepare(&aircraft);
    // Counted after prepare, so samples the case itself took away are not mistaken for a removed
    // front sample. With one sample popped, the count is 1, not 2.
    const size_t before = aircraft.samples.size();
    MotionContext context = contextAt(c.now);
    processNewSamples(&aircraft, &context);
    EXPECT_EQ(lf_outcomeName(lf_outcome(aircraft, before)), lf_outcomeName(c.expected));
    TearDown();
  }
}

TEST_F(BirthGates, SpawnGivesLiveryPhasePoseAndTheAddingStack) {
  LiveAircraft& aircraft = addBuffer(20001, "DLH4");
  aircraft.creationSentTick = 5;  // as left by an earlier creation of the same aircraft
  MotionContext context = contextAt(1000);
  // The tick equals the time of the first sample, so the pose must match that sample: 52.3 and
  // 5000.
  processNewSamples(&aircraft, &context);
  EXPECT_EQ(aircraft.state, SimState::ADDING2SIM);
  EXPECT_EQ(aircraft.liveryTitle, kLufthansaA320);
  EXPECT_EQ(liveryMemory.at(20001), kLufthansaA320);
  EXPECT_EQ(aircraft.phase, MovementPhase::FLYING);
  EXPECT_EQ(aircraft.previousPhase, MovementPhase::BIRTH);
  EXPECT_DOUBLE_EQ(aircraft.pose.latitude, 52.3);
  EXPECT_DOUBLE_EQ(aircraft.pose.altitude, 5000);
  EXPECT_FALSE(aircraft.creationSentTick) << "its time-out starts only when its creation is sent";
  EXPECT_EQ(addingStack, (std::vector<int32_t>{20001}));
}

// Through the mailbox and the tick, as the reader hands its batches over: the light aircraft
// is never taken in, so it is neither born nor dropped as unmatched; the airliner is born.
TEST_F(BirthGates, ACategorySwitchedOffForLackOfLiveriesIsNeitherTakenInNorBorn) {
  const ScopedCategorySwitchOff lightOff(AircraftCategory::Light);
  ASSERT_TRUE(LIGHT_AIRCRAFT.current.load()) << "its setting stays on";
  const auto lightTaken = [] {
    return std::any_of(liveAircraftList.begin(), liveAircraftList.end(),
                       [](const LiveAircraft& a) { return a.hexid == 20002; });
  };
  // Looks the aircraft up by hexid on each call, because a pointer kept across ticks could go
  // stale when the list grows or a record is erased. Null means it is not in the list.
  const auto airliner = [] {
    const auto found = std::find_if(liveAircraftList.begin(), liveAircraftList.end(),
                                    [](const LiveAircraft& a) { return a.hexid == 20001; });
    return found == liveAircraftList.end() ? nullptr : &*found;
  };
  // Two batches, because an aircraft with a single sample is dropped at birth. The second is 0.02
  // degrees farther east, and the value passed with it is 100 + 0.02 * 500 = 110 instead of 100.
  for (const double east : {0.0, 0.02}) {
    std::vector<LiveTrafficRecord> batch = {makeRecord(20001, "DLH4", "A320", 100 + east * 500),
                                            makeRecord(20002, "DEKLA", "C172", 100 + east * 500, 100)};
    for (LiveTrafficRecord& record : batch) record.sample.lon += east;
    gf_intakeTrafficBatch(&batch, 30);
    ASSERT_TRUE(batch.empty()) << "taken into the mailbox";
    // Ticks run one at a time, so the light aircraft is noticed even if it is in the list for a
    // single tick.
    for (int i = 0; i < 500; ++i) {
      runTicks(1);
      ASSERT_FALSE(lightTaken()) << "tick " << engineTick.load();
    }
  }
  // Ends at the birth, when the airliner is gone, or at tick 5000, so a birth that does not come
  // fails the checks below instead of looping forever.
  while (airliner() != nullptr && airliner()->state == SimState::BUFFER && engineTick.load() < 5000) {
    runTicks(1);
    ASSERT_FALSE(lightTaken()) << "tick " << engineTick.load();
  }
  ASSERT_NE(airliner(), nullptr);
  EXPECT_EQ(airliner()->state, SimState::ADDING2SIM);
  EXPECT_TRUE(unmatchedLiveryTexts.empty()) << "nothing dropped as unmatched";
}

TEST_F(BirthGates, TaxiingBirthWithoutAStandAndStandingOneWaits) {
  LiveAircraft& taxiing = addBuffer(20001, "DLH4", "A320", 1000, 0, 12);
  MotionContext context = contextAt(1000);
  processNewSamples(&taxiing, &context);
  EXPECT_EQ(taxiing.phase, MovementPhase::TAXI);
  EXPECT_EQ(taxiing.state, SimState::ADDING2SIM);

  LiveAircraft& standing = addBuffer(20002, "DLH5", "A320", 1000, 0, 0);
  // Three samples are needed here: the front one is removed and two must remain to be checked. The
  // marked samples get speed 3, so the zeros found afterwards can come just from
  // processNewSamples.
  standing.samples.push_back(standing.samples[1]);
  standing.samples[1].parked = true;
  standing.samples[1].groundSpeed = 3;
  standing.samples[2].parked = true;
  standing.samples[2].groundSpeed = 3;
  processNewSamples(&standing, &context);
  EXPECT_EQ(standing.state, SimState::BUFFER) << "no stand known: tried again on a later report";
  ASSERT_EQ(standing.samples.size(), 2U) << "its front sample is removed";
  EXPECT_EQ(standing.samples[0].groundSpeed, 0) << "the standing marks set the speeds to 0";
  EXPECT_EQ(standing.samples[1].groundSpeed, 0);
}

TEST_F(BirthGates, TheLimitMakesTheFarthestActiveAircraftLeave) {
  // Eight ACTIVE and two ADDING2SIM aircraft make 10, so the limit is already reached when the
  // newcomer arrives.
  MAX_LIVE_SEL.current.store(10);
  addEightActiveNorthOfUser();
  addBuffer(20100, "DLH100").state = SimState::ADDING2SIM;
  addingStack.push_back(20100);
  addBuffer(20101, "DLH101").state = SimState::ADDING2SIM;
  liveSpawnQueue.resize(1);

  LiveAircraft& nearer = addBuffer(20200, "DLH200");
  const GeoPoint near = offsetNm(kUserPosition, 0, 5);
  nearer.samples.front().lat = near.latitude;
  nearer.samples.front().lon = near.longitude;
  MotionContext context = contextAt(1000);
  processNewSamples(&nearer, &context);
  EXPECT_EQ(nearer.state, SimState::ADDING2SIM);
  // Index 7 is DLH17, as the eight were added first. The two ADDING2SIM aircraft are about 100 nm
  // from the user, yet an ACTIVE one leaves: those still being created are not chosen.
  EXPECT_EQ(liveAircraftList[7].state, SimState::REMOVINGFROMSIM) << "the one 17 nm away";
  EXPECT_EQ(liveAircraftList[6].state, SimState::ACTIVE);

  // The list is full again: seven ACTIVE and three ADDING2SIM. At 40 nm this newcomer is farther
  // out than the farthest ACTIVE one left, at 16 nm, so it is the one to give way.
  LiveAircraft& farthest = addBuffer(20300, "DLH300");
  const GeoPoint far = offsetNm(kUserPosition, 0, 40);
  farthest.samples.front().lat = far.latitude;
  farthest.samples.front().lon = far.longitude;
  processNewSamples(&farthest, &context);
  EXPECT_TRUE(farthest.dropped) << "nobody farther makes way";
  EXPECT_EQ(liveAircraftList[6].state, SimState::ACTIVE);
}

TEST_F(BirthGates, RegistrationOverridesAndPrivateFlights) {
  // The registration decides here: it replaces type B738 with A320 and gives airline DLH, and that
  // pair has a livery. With the same callsign and no registration the aircraft is dropped, as in
  // the gate cases.
  LiveAircraft& registered = addBuffer(20001, "@@@@@@@@", "B738");
  registered.registration = "D-AIZA";
  MotionContext context = contextAt(1000);
  processNewSamples(&registered, &context);
  EXPECT_EQ(registered.airline, "DLH");
  EXPECT_EQ(registered.type, "A320");
  EXPECT_EQ(registered.callsign, "D-AIZA") << "an invalid callsign takes the registration";
  EXPECT_EQ(registered.state, SimState::ADDING2SIM);

  LiveAircraft& fromCallsign = addBuffer(20002, "KLM1234", "B738");
  processNewSamples(&fromCallsign, &context);
  EXPECT_EQ(fromCallsign.airline, "KLM");
  EXPECT_EQ(fromCallsign.liveryTitle, kKlmB738);

  LiveAircraft& privateFlight = addBuffer(20003, "N123AB", "C172");
  processNewSamples(&privateFlight, &context);
  // Neither callsign nor registration gives an airline, so it becomes PVT. Its state is not
  // checked, as SetUp installs liveries for DLH and KLM alone.
  EXPECT_EQ(privateFlight.airline, "PVT");
}

TEST_F(BirthGates, ALiveryMissIsNotMatchedAgain) {
  // DLH has a livery for the A320 but none for the B738, so the match fails. The flight is then
  // listed as airline, type and registration.
  LiveAircraft& first = addBuffer(20001, "DLH4", "B738");
  first.registration = "D-ABCD";
  MotionContext context = contextAt(1000);
  processNewSamples(&first, &context);
  EXPECT_TRUE(first.dropped);
  EXPECT_TRUE(unmatchedLiveryTexts.contains("DLH B738 D-ABCD"));

  liveryIndexes.paxIndex["DLH"]["B738"] = {kKlmB738};  // a match would now be found
  // The new hexid rules out the livery memory, which is kept by hexid; what the two aircraft share
  // is the listed text.
  LiveAircraft& again = addBuffer(20002, "DLH4", "B738");
  again.registration = "D-ABCD";
  processNewSamples(&again, &context);
  EXPECT_TRUE(again.dropped) << "the same flight under a new hexid";
  EXPECT_TRUE(again.liveryTitle.empty());

  LiveAircraft& unregistered = addBuffer(20003, "DLH7", "B744");
  processNewSamples(&unregistered, &context);
  EXPECT_TRUE(unregistered.dropped);
  EXPECT_EQ(unmatchedLiveryTexts.size(), 1U) << "only flights with a registration are listed";
}

TEST_F(BirthGates, GhostsFlyOnlyUnderTheBaseCallsign) {
  // With a livery installed for ABC, the drop below can come from the ghost rule and not from a
  // missing livery.
  liveryIndexes.paxIndex["ABC"]["A320"] = {kLufthansaA320};
  addActive(20001, "ABC123", 501);
  LiveAircraft& ghost = addBuffer(20002, "ABC123_");
  MotionContext context = contextAt(1000);
  processNewSamples(&ghost, &context);
  EXPECT_TRUE(ghost.dropped) << "not created while ABC123 flies";

  // Starts afresh for the opposite order, where the ghost flies first and the base callsign
  // arrives later. References taken before this call no longer point to live records.
  SetUp();
  liveryIndexes.paxIndex["ABC"]["A320"] = {kLufthansaA320};
  LiveAircraft& flyingGhost = addActive(20003, "ABC123_", 502);
  LiveAircraft& base = addBuffer(20004, "ABC123");
  // The birth of ABC123 has three effects on the ghost: its state changes, its callsign is listed
  // in ghostCallsigns and its object 502 is queued for removal.
  processNewSamples(&base, &context);
  EXPECT_EQ(base.state, SimState::ADDING2SIM);
  EXPECT_EQ(flyingGhost.state, SimState::REMOVINGFROMSIM);
  EXPECT_EQ(ghostCallsigns, (std::vector<std::string>{"ABC123_"}));
  EXPECT_EQ(removalQueue, (std::deque<int32_t>{502}));

  base.state = SimState::REMOVINGFROMSIM;  // even once ABC123 is gone
  LiveAircraft& later = addBuffer(20005, "ABC123_");
  // No ABC123 is flying any more, so what stops this one is the callsign left in ghostCallsigns.
  processNewSamples(&later, &context);
  EXPECT_TRUE(later.dropped) << "kept out for the rest of the run";
}

TEST_F(BirthGates, TheRememberedLiveryComesBackUnlessRefused) {
  liveryMemory[20001] = kLufthansaA320New;
  EXPECT_EQ(lf_respawnLiveryOf(20001), kLufthansaA320New);
  liveryIndexes.notCreatedTitleSet.insert(std::string(kLufthansaA320New));
  // The lookup itself erases the refused title from the memory, so the check below depends on this
  // call having run.
  EXPECT_TRUE(lf_respawnLiveryOf(20001).empty());
  EXPECT_FALSE(liveryMemory.contains(20001)) << "a refused title is forgotten";

  liveryIndexes.notCreatedTitleSet.clear();
  // Stored again because the refused lookup erased it. The index offers just the older title for
  // DLH and A320, so the new one can come from the memory alone.
  liveryMemory[20001] = kLufthansaA320New;
  LiveAircraft& aircraft = addBuffer(20001, "DLH4");
  MotionContext context = contextAt(1000);
  processNewSamples(&aircraft, &context);
  EXPECT_EQ(aircraft.liveryTitle, kLufthansaA320New) << "the same hexid keeps its livery in the run";
}

}  // namespace
}  // namespace tlx::test
