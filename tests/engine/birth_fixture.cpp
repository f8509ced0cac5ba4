// Fixture of the birth, respawn and simulator-message tests.
#include "tests/engine/birth_fixture.h"

#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/settings_table.h"
#include "engine/births.h"
#include "engine/engine_reset.h"
#include "engine/intake.h"
#include "liveries/liveries_reset.h"
#include "liveries/livery_indexes.h"
#include "simlink/sim_connection.h"
#include "simlink/sim_link.h"
#include "simlink/sim_messages.h"
#include "tests/engine/motion_harness.h"

namespace tlx::test {

namespace {

// Shared by SetUp and TearDown, so a test starts from emptied state and leaves none of its own to
// the next one.
void lf_clearBirthLists() {
  gf_resetEngineState();
  gf_clearSimMessages();
  gf_clearNoMatchList();
  gf_resetLiveriesKeptState();
}

}  // namespace

// Tests also call this by hand in mid-test to start afresh, so it has to give the same state on
// each call. The liveries and settings are put in after the clearing.
void BirthTest::SetUp() {
  EngineTickTest::SetUp();
  // The tests hold references to records while they add more.
  liveAircraftList.reserve(liveAircraftReserve);
  staticAircraftList.reserve(staticAircraftReserve);
  lf_clearBirthLists();
  liveryIndexes.paxIndex["DLH"]["A320"] = {kLufthansaA320};
  liveryIndexes.paxIndex["KLM"]["B738"] = {kKlmB738};
  MATCHING_DEPTH.current.store(2);
  // High enough that tests of other rules stay below the limit; the limit tests lower it
  // themselves.
  MAX_LIVE_SEL.current.store(100);
  BLOCK_CALLSIGN.set("");
  GUID_CHANGES.current.store(true);
}

// The settings outlive the fixture, so they go back to their defaults before the base fixture is
// taken down.
void BirthTest::TearDown() {
  lf_clearBirthLists();
  BLOCK_CALLSIGN.set("");
  MAX_LIVE_SEL.current.store(MAX_LIVE_SEL.defaultValue);
  MATCHING_DEPTH.current.store(MATCHING_DEPTH.defaultValue);
  GUID_CHANGES.current.store(GUID_CHANGES.defaultValue);
  EngineTickTest::TearDown();
}

LiveAircraft& BirthTest::addBuffer(int32_t hexid, std::string callsign, std::string type, int32_t firstDue,
                                   double altitude, double groundSpeed) {
  newLiveAircraft(makeRecord(hexid, std::move(callsign), std::move(type), 100, groundSpeed, 90, altitude));
  // The new record is taken from the back of the list. The reference stays valid while the list
  // does not reallocate and the record is neither erased nor moved.
  LiveAircraft& aircraft = liveAircraftList.back();
  aircraft.samples.front().time = firstDue;
  PositionSample second = aircraft.samples.front();
  // The second sample lies farther east, so the aircraft moves between the two; the step on the
  // ground is 40 times shorter.
  second.lon += altitude > 0 ? 0.02 : 0.0005;
  second.time = firstDue + 500;
  aircraft.samples.push_back(second);
  return aircraft;
}

LiveAircraft& BirthTest::addActive(int32_t hexid, std::string callsign, int32_t objectId, double altitude) {
  // Its samples are due at tick 1000000, far beyond the ticks the tests run to. The fields below
  // are then set by hand, without passing the birth gates.
  LiveAircraft& aircraft =
      addBuffer(hexid, std::move(callsign), "A320", 1000000, altitude, altitude > 0 ? 250 : 0);
  aircraft.state = SimState::ACTIVE;
  aircraft.phase = altitude > 0 ? MovementPhase::FLYING : MovementPhase::TAXI;
  aircraft.objectId = objectId;
  aircraft.airline = "DLH";
  aircraft.liveryTitle = kLufthansaA320;
  aircraft.pose.latitude = aircraft.samples.front().lat;
  aircraft.pose.longitude = aircraft.samples.front().lon;
  aircraft.pose.altitude = altitude;
  aircraft.onGround = altitude == 0;
  return aircraft;
}

void BirthTest::addEightActiveNorthOfUser() {
  for (int32_t i = 0; i < 8; ++i) {
    LiveAircraft& active = addActive(20001 + i, "DLH" + std::to_string(10 + i), 500 + i);
    // For i = 7 this is DLH17 with object 507, 17 nm north. The pose alone is moved; the samples
    // stay where addBuffer put them.
    const GeoPoint at = offsetNm(kUserPosition, 0, 10 + i);
    active.pose.latitude = at.latitude;
    active.pose.longitude = at.longitude;
  }
}

MotionContext BirthTest::contextAt(int32_t now) const {
  UserView user;
  user.position = kUserPosition;
  user.altitudeFt = 3000;
  user.heightAboveGroundFt = 3000;
  return gf_makeMotionContext(now, 1013, user, &processNewSamples);
}

std::vector<ClientEvent> takeClientEvents() {
  // The swap under the lock takes all events at once and leaves the shared list empty, so a second
  // call returns just those queued in between.
  std::lock_guard lock(simConnectLock);
  std::vector<ClientEvent> events;
  events.swap(clientEventList);
  return events;
}

}  // namespace tlx::test
