// The stand look-ups near a position: the stand under a position and the free stand an
// aircraft takes.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "airports/stand_lookup.h"
#include "tests/airports/airports_fixture.h"
#include "tests/support/thread_call.h"

namespace tlx {
namespace {

constexpr double kFeetPerMetre = 1 / 0.3048;
const GeoPoint kCentre{52.3, 4.76};

// A point that many metres from the centre along the bearing.
GeoPoint lf_at(double metres, double bearingRad = 0.0) {
  return gf_destinationPoint(kCentre, bearingRad, metres * kFeetPerMetre);
}

Stand lf_stand(const char* id, const GeoPoint& at, double radiusMetres, bool helipad = false) {
  return makeStand(id, {}, at.latitude, at.longitude, 0.0, radiusMetres, true, true, !helipad);
}

AircraftData lf_aircraft(double halfSpanMetres, AircraftCategory category = AircraftCategory::Large) {
  AircraftData aircraft;
  aircraft.halfSpan = halfSpanMetres / kMetresPerNm;
  aircraft.category = category;
  aircraft.callsign = "KLM123";
  aircraft.airline = "KLM";
  aircraft.type = "B738";
  return aircraft;
}

class StandNearTest : public ::testing::Test {
 protected:
  test::AirportsFolder folder_;  // empties the stand list
  // The index of the stand found, -1 for none.
  static int lf_found(std::vector<Stand>::iterator it) {
    return it == gf_standList().end() ? -1 : static_cast<int>(it - gf_standList().begin());
  }
};

TEST_F(StandNearTest, NearestNameWithin55Metres) {
  EXPECT_EQ(gf_nearestStandName(lf_at(0.0), true), "");  // empty list
  gf_appendStand(lf_stand("A1", kCentre, 20));
  gf_appendStand(lf_stand("A2", lf_at(60.0, 3.0), 20));
  // Distinct positions each time, so that the answer kept for the last one does not serve.
  EXPECT_EQ(gf_nearestStandName(lf_at(55.0, 1.0), true), "A1");
  EXPECT_EQ(gf_nearestStandName(lf_at(56.0, 1.0), true), "");
  EXPECT_EQ(gf_nearestStandName(lf_at(40.0, 3.0), true), "A2");
  EXPECT_EQ(gf_nearestStandName(lf_at(1.0, 0.5), false), "");  // the user is in the air
}

TEST_F(StandNearTest, SamePositionKeepsItsAnswerAcrossAReload) {
  gf_appendStand(lf_stand("B7", kCentre, 20));
  const GeoPoint position = lf_at(10.0, 2.0);
  EXPECT_EQ(gf_nearestStandName(position, true), "B7");
  gf_clearStands();
  gf_appendStand(lf_stand("C9", position, 20));
  EXPECT_EQ(gf_nearestStandName({position.latitude + 5e-9, position.longitude}, true), "B7");
}

// A thread inside the stand-list lock, as a reader of the list is, until released.
test::HeldThread lf_insideListLock() {
  return test::HeldThread([](const std::function<void()>& hold) {
    gf_readStandList([&hold](const std::vector<Stand>&) { hold(); });
  });
}

// The simulator link asks for the name while the worker reloads the list: neither may meet a
// stand being freed. The list lock keeps them apart both ways.
TEST_F(StandNearTest, NearestNameAndReloadWaitForEachOther) {
  gf_appendStand(lf_stand("A1", kCentre, 20));
  {
    test::HeldThread other = lf_insideListLock();  // stands in for a reload under way
    std::string name;
    const test::ThreadCall lookup([&name] { name = gf_nearestStandName(lf_at(5.0, 1.0), true); },
                                  [&other] { other.release(); });
    ASSERT_FALSE(lookup.returnedWithin(test::kStillWaitingAfter)) << "read the list without its lock";
    other.release();
    ASSERT_TRUE(lookup.returnedWithin(test::kReturnsWithin));
    EXPECT_EQ(name, "A1");
  }
  {
    test::HeldThread reader = lf_insideListLock();
    const test::ThreadCall reload([] { gf_clearStands(); }, [&reader] { reader.release(); });
    ASSERT_FALSE(reload.returnedWithin(test::kStillWaitingAfter)) << "emptied the list under a reader";
    reader.release();
    ASSERT_TRUE(reload.returnedWithin(test::kReturnsWithin));
    EXPECT_TRUE(gf_standList().empty());
  }
}

TEST_F(StandNearTest, FreeStandFitsTheAircraftOrIsEnlargedNearby) {
  struct Case {
    const char* why;
    double halfSpanAboveRadius;  // metres
    double distance;             // metres
    bool found;
    bool enlarged;
  };
  const Case cases[] = {
      {"1.5 m too large still fits at 40 m", 1.5, 40, true, false},
      {"3 m too large is not taken at 40 m", 3.0, 40, false, false},
      {"3 m too large is taken at 20 m and enlarged", 3.0, 19.9, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gf_clearStands();
    gf_appendStand(lf_stand("D1", lf_at(c.distance), 15));
    gf_setStandHistoryUpdates(0);
    const AircraftData aircraft = lf_aircraft(15 + c.halfSpanAboveRadius);
    const int found = lf_found(gf_findFreeStandNear(kCentre, aircraft, 0.05, false));
    EXPECT_EQ(found, c.found ? 0 : -1);
    const Stand& stand = gf_standList()[0];
    EXPECT_EQ(stand.radiusChanged, c.enlarged);
    EXPECT_EQ(standHistoryUpdates.load(), c.enlarged ? 1 : 0);
    if (c.enlarged)
      EXPECT_NEAR(stand.radius * kMetresPerNm, 17.0, 1e-9);
    else
      EXPECT_DOUBLE_EQ(stand.radius * kMetresPerNm, 15.0);
  }
}

TEST_F(StandNearTest, FreeStandSkipsOccupiedAndTakesTheNearest) {
  gf_appendStand(lf_stand("E1", lf_at(10), 20));
  gf_appendStand(lf_stand("E2", lf_at(30), 20));
  gf_appendStand(lf_stand("E3", lf_at(20), 20));
  gf_standList()[0].occupied = true;
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, lf_aircraft(15), 0.05, false)), 2);
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, lf_aircraft(15), 0.005, false)), -1);
}

TEST_F(StandNearTest, HelipadsAreForRotorcraftOnly) {
  gf_appendStand(lf_stand("H1", lf_at(10), 20, true));
  gf_appendStand(lf_stand("G1", lf_at(20), 20));
  const AircraftData heli = lf_aircraft(5, AircraftCategory::Rotorcraft);
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, heli, 0.05, false)), 0);
  // The nearest is the helipad: an aeroplane gets no stand at all, not the next one.
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, lf_aircraft(5), 0.05, false)), -1);
  gf_standList()[0].occupied = true;
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, heli, 0.05, false)), -1);
}

TEST_F(StandNearTest, HistoryStandOnlyWhenNoneWithinReach) {
  Stand history = lf_stand("F1", lf_at(70), 20);
  StandOption option;
  option.callsign = "KLM123";
  option.number = 1;
  history.options.push_back(option);
  gf_appendStand(history);
  const AircraftData aircraft = lf_aircraft(15);
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, aircraft, 0.01, true)), 0);
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, aircraft, 0.01, false)), -1);
  gf_appendStand(lf_stand("F2", lf_at(15), 20));
  EXPECT_EQ(lf_found(gf_findFreeStandNear(kCentre, aircraft, 0.01, true)), 1);
}

// The latitude band spares distances only: over stands at every distance and bearing, some
// occupied, small or helipads, some with the aircraft in their history, the banded search
// finds what measuring every stand finds, and enlarges the same stand.
TEST_F(StandNearTest, BandedSearchFindsWhatMeasuringEveryStandFinds) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 400; ++i) {
    Stand stand = lf_stand("S", lf_at(200.0 * unit(random), 6.3 * unit(random)), 8 + 20 * unit(random),
                           unit(random) < 0.05);
    stand.occupied = unit(random) < 0.2;
    if (unit(random) < 0.3) {
      StandOption option;
      option.callsign = "KLM123";
      option.number = 1;
      stand.options.push_back(option);
    }
    gf_appendStand(stand);
  }
  const std::vector<Stand> stands = gf_standList();
  int found = 0;
  for (int query = 0; query < 2000; ++query) {
    SCOPED_TRACE(query);
    const GeoPoint position = lf_at(150.0 * unit(random), 6.3 * unit(random));
    const AircraftData aircraft = lf_aircraft(5 + 25 * unit(random));
    const double reachNm = 0.1 * unit(random);
    const bool withHistory = unit(random) < 0.5;
    gf_standList() = stands;
    const int expected = lf_found(gf_findFreeStandNearEveryStand(position, aircraft, reachNm, withHistory));
    const std::vector<Stand> measured = gf_standList();
    gf_standList() = stands;
    ASSERT_EQ(lf_found(gf_findFreeStandNear(position, aircraft, reachNm, withHistory)), expected);
    if (expected < 0) continue;
    ++found;
    EXPECT_EQ(gf_standList()[expected].radius, measured[expected].radius);
  }
  EXPECT_GT(found, 500);  // the searches found stands, not only none
}

TEST_F(StandNearTest, StandByName) {
  EXPECT_EQ(lf_found(gf_findStandByName("A1")), -1);
  gf_appendStand(lf_stand("A1", kCentre, 20));
  gf_appendStand(lf_stand("A10", kCentre, 20));
  EXPECT_EQ(lf_found(gf_findStandByName("A10")), 1);
  EXPECT_EQ(lf_found(gf_findStandByName("a1")), -1);
}

}  // namespace
}  // namespace tlx
