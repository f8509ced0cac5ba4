// The engine's aircraft records: state names, initial values, the erase by swap and the
// one-time reservation of the lists.
#include "engine/aircraft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace tlx {
namespace {

// Builds the aircraft data for the tests below from a hexid and a callsign. The type, half span
// and category are fixed, so the record tests can compare them with literals. The half span is
// compared exactly, which works because the same literal is passed through without arithmetic.
AircraftData lf_data(int32_t hexid, std::string callsign) {
  AircraftData data;
  data.hexid = hexid;
  data.callsign = std::move(callsign);
  data.type = "B738";
  data.halfSpan = 0.0097;
  data.category = AircraftCategory::Large;
  return data;
}

PositionSample lf_sample(double lat) {
  PositionSample sample;
  sample.lat = lat;
  sample.lon = 4.7;
  sample.altitude = 3500;
  sample.airborne = true;
  return sample;
}

TEST(AircraftNames, EveryStateAndPhaseHasItsLogName) {
  const std::pair<SimState, std::string_view> states[] = {
      {SimState::BUFFER, "buffer"},
      {SimState::ADDING2SIM, "adding2sim"},
      {SimState::ACTIVE, "active"},
      {SimState::LIVERYRESPAWN, "liveryrespawn"},
      {SimState::REMOVINGFROMSIM, "removingfromsim"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each wrong
  // name.
  for (const auto& [state, name] : states) EXPECT_EQ(gf_simStateName(state), name);
  const std::pair<MovementPhase, std::string_view> phases[] = {
      {MovementPhase::PUSHING_BACK, "pushing_back"},
      {MovementPhase::PUSHED_BACK, "pushed_back"},
      {MovementPhase::TAXI, "taxi"},
      {MovementPhase::TAKE_OFF, "take_off"},
      {MovementPhase::FLYING, "flying"},
      {MovementPhase::PARKING, "parking"},
      {MovementPhase::PARKED, "parked"},
      {MovementPhase::BIRTH, "birth"},
  };
  for (const auto& [phase, name] : phases) EXPECT_EQ(gf_movementPhaseName(phase), name);
}

TEST(AircraftNames, ValuesOutsideTheTablesRaise) {
  // The table above lists eight phases, and 8 must raise instead of reading past their names. The
  // -1 below covers the other end, where an index check against the upper bound alone could let a
  // negative value through.
  EXPECT_THROW(gf_movementPhaseName(static_cast<MovementPhase>(8)), std::out_of_range);
  EXPECT_THROW(gf_movementPhaseName(static_cast<MovementPhase>(-1)), std::out_of_range);
  EXPECT_THROW(gf_simStateName(static_cast<SimState>(5)), std::out_of_range);
}

TEST(LiveAircraftRecord, StartsInBufferAtBirthWithItsFirstSample) {
  const LiveAircraft aircraft(lf_data(0x484a1b, "KLM1234"), lf_sample(52.4), 1772706567.5);
  EXPECT_EQ(aircraft.hexid, 0x484a1b);
  EXPECT_EQ(aircraft.callsign, "KLM1234");
  EXPECT_EQ(aircraft.halfSpan, 0.0097);
  EXPECT_EQ(aircraft.category, AircraftCategory::Large);
  // ASSERT stops the test here if the list is empty, because front() on an empty container is
  // undefined.
  ASSERT_EQ(aircraft.samples.size(), 1u);
  EXPECT_EQ(aircraft.samples.front().lat, 52.4);
  EXPECT_EQ(aircraft.lastDataTime, 1772706567.5);

  // From here on the checks cover fields that were not passed to the constructor, so they pin the
  // initial values.
  EXPECT_EQ(aircraft.objectId, 0);
  EXPECT_EQ(aircraft.standNumber, 0);
  EXPECT_EQ(aircraft.standPosition.latitude, 0);
  EXPECT_EQ(aircraft.state, SimState::BUFFER);
  EXPECT_EQ(aircraft.phase, MovementPhase::BIRTH);
  EXPECT_EQ(aircraft.previousPhase, MovementPhase::BIRTH);
  EXPECT_EQ(aircraft.throttleIndex, 5);
  EXPECT_EQ(aircraft.flapsIndex, 4);
  EXPECT_EQ(aircraft.planKind, 1);
  EXPECT_EQ(aircraft.heightAboveGround, 2500);
  EXPECT_EQ(aircraft.earliestLead, 1000);
  EXPECT_EQ(aircraft.latestLead, 1000);
  EXPECT_EQ(aircraft.groundContactCount, 1);
  // NaN compares unequal to everything, itself included, so an EXPECT_EQ could not check for it.
  EXPECT_TRUE(std::isnan(aircraft.curveControl.east));
  EXPECT_TRUE(std::isnan(aircraft.curveControl.north));
  EXPECT_EQ(aircraft.pose.altitude, 0);
  EXPECT_FALSE(aircraft.respawnHeading);
  EXPECT_FALSE(aircraft.pushbackTurnRight);
  EXPECT_FALSE(aircraft.landingReferenceAltitude);
  // One check covers four flags: it fails if at least one is set, but does not tell which.
  EXPECT_FALSE(aircraft.onGround || aircraft.holding || aircraft.dropped || aircraft.removeWhenCreated);
}

TEST(StaticAircraftRecord, TakesTheStandAndStartsFromNoPlan) {
  const SimAircraft aircraft =
      gf_initStaticAircraft(lf_data(17, "KLM1591*"), 42, {52.3105, 4.7619}, 1.5, true);
  EXPECT_EQ(aircraft.hexid, 17);
  EXPECT_EQ(aircraft.callsign, "KLM1591*");
  EXPECT_EQ(aircraft.standNumber, 42);
  EXPECT_EQ(aircraft.standPosition.latitude, 52.3105);
  EXPECT_EQ(aircraft.standPosition.longitude, 4.7619);
  EXPECT_EQ(aircraft.standHeading, 1.5);
  EXPECT_TRUE(aircraft.standCargo);
  EXPECT_EQ(aircraft.planKind, 1);
  EXPECT_EQ(aircraft.planHexid, 0);
  EXPECT_EQ(aircraft.state, SimState::BUFFER);
  EXPECT_EQ(aircraft.throttleIndex, 5);
  EXPECT_EQ(aircraft.flapsIndex, 4);
  EXPECT_EQ(aircraft.objectId, 0);
  EXPECT_EQ(aircraft.parkedWeekTime, 0);
}

// Fills the list with CS1, CS2 and CS3 at indexes 0 to 2, with latitudes 51, 52 and 53. The list
// is shared by the whole process, so it is emptied before and after each test.
class LiveList : public testing::Test {
 protected:
  void SetUp() override {
    liveAircraftList.clear();
    for (int32_t i = 1; i <= 3; ++i) {
      liveAircraftList.emplace_back(lf_data(10000 + i, "CS" + std::to_string(i)), lf_sample(50 + i), 0.0);
    }
  }
  void TearDown() override { liveAircraftList.clear(); }
};

// With three records, erasing index 0 puts CS3 there and leaves CS2 at index 1. The order of the
// list is not kept, and a loop that erases at its current index finds a different record there
// afterwards. Latitude 53 shows that the samples moved along with the callsign.
TEST_F(LiveList, ErasingTheFirstMovesTheLastIntoItsPlace) {
  eraseLiveAircraft(0);
  ASSERT_EQ(liveAircraftList.size(), 2u);
  EXPECT_EQ(liveAircraftList[0].callsign, "CS3");
  EXPECT_EQ(liveAircraftList[0].samples.front().lat, 53);
  EXPECT_EQ(liveAircraftList[1].callsign, "CS2");
}

TEST_F(LiveList, ErasingTheLastMovesNothing) {
  eraseLiveAircraft(2);
  ASSERT_EQ(liveAircraftList.size(), 2u);
  EXPECT_EQ(liveAircraftList[0].callsign, "CS1");
  EXPECT_EQ(liveAircraftList[1].callsign, "CS2");
  eraseLiveAircraft(1);
  eraseLiveAircraft(0);
  EXPECT_TRUE(liveAircraftList.empty());
}

TEST_F(LiveList, AnIndexPastTheEndRaisesAndErasesNothing) {
  // The valid indexes are 0 to 2, so 3 is the first one refused. The size check shows that the
  // throw comes before the list is changed.
  EXPECT_THROW(eraseLiveAircraft(3), std::out_of_range);
  EXPECT_EQ(liveAircraftList.size(), 3u);
}

TEST(EngineContainers, ReservedOncePerProcess) {
  gf_reserveEngineContainers();
  EXPECT_GE(liveAircraftList.capacity(), liveAircraftReserve);
  EXPECT_GE(staticAircraftList.capacity(), staticAircraftReserve);

  // clear() keeps the capacity, so shrink_to_fit() has to give the memory back before the second
  // call. If that call reserved again, the capacities would no longer be 0.
  liveAircraftList.clear();
  liveAircraftList.shrink_to_fit();
  staticAircraftList.clear();
  staticAircraftList.shrink_to_fit();
  gf_reserveEngineContainers();
  EXPECT_EQ(liveAircraftList.capacity(), 0u);
  EXPECT_EQ(staticAircraftList.capacity(), 0u);
}

}  // namespace
}  // namespace tlx
