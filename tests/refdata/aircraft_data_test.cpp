// gf_makeAircraft: the per-category values and the random pitch spreads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "refdata/aircraft_data.h"
#include "refdata/aircraft_types.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

// Builds aircraft from a fixed flight identity and checks what gf_makeAircraft adds to it. The
// fixture first loads the reference data into the log's folder, because the type is looked up
// there to find the category. The tests then compare the values of each category, the random pitch
// spreads over many calls, and the copied and untouched fields. Pitches come back in radians, and
// this constant turns them into degrees for comparison.
constexpr double radiansPerDegree = 0.017453292519943295;

class MakeAircraftTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes the framework skip the test body, so no test runs on data that
  // failed to load.
  void SetUp() override { ASSERT_TRUE(test::readDbaseText(log_.folder().path(), test::DbaseXml().text())); }

  // Destination and callsign3 stay at their defaults, so the copy test also covers fields that
  // were never filled.
  static FlightIdentity identity(std::string type) {
    FlightIdentity f;
    f.airline = "DLH";
    f.type = std::move(type);
    f.callsign = "DLH4AB";
    f.callsign2 = "DLH5CD";
    f.registration = "D-AIAB";
    f.origin = "EDDF";
    f.marked = true;
    return f;
  }

  test::LogCapture log_;
};

TEST_F(MakeAircraftTest, EachCategoryGetsItsTableValues) {
  struct Case {
    const char* type;
    AircraftCategory category;
    double takeOff, climb, turn;  // degrees, degrees, radians per tick
    int32_t flare, touchdown, rotation, climbTransition;
  };
  // ZZZZ is a type without a category of its own and gets the values of Light. The turn rates are
  // small angles in radians: 0.15 degrees per tick for Light is 0.002617993877991494.
  const Case cases[] = {
      {"C172", AircraftCategory::Light, -9, -15, 0.002617993877991494, 250, 250, 100, 200},
      {"ZZZZ", AircraftCategory::Light, -9, -15, 0.002617993877991494, 250, 250, 100, 200},
      {"C56X", AircraftCategory::Buzjets, -8, -18, 0.0017453292519943294, 300, 300, 200, 250},
      {"A320", AircraftCategory::Large, -6, -16.5, 0.0012217304763960306, 400, 350, 200, 300},
      {"B744", AircraftCategory::Heavy, -5, -12.5, 0.0008726646259971647, 450, 450, 250, 400},
      {"F16", AircraftCategory::HighPerf, -6, -20, 0.0017453292519943294, 150, 150, 100, 200},
      {"EC35", AircraftCategory::Rotorcraft, -20, -30, 0.0034906585039886587, 100, 100, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const AircraftData a = gf_makeAircraft(identity(c.type));
    EXPECT_EQ(a.category, c.category);
    EXPECT_DOUBLE_EQ(a.halfSpan, gf_halfWingspanOf(c.type));
    // The line above compares two results of the same lookup and would also pass if both were
    // zero.
    EXPECT_GT(a.halfSpan, 0.0);
    EXPECT_EQ(a.maxTurnRate, c.turn);
    EXPECT_EQ(std::tie(a.flareTicks, a.touchdownTicks, a.rotationTicks, a.climbTransitionTicks),
              std::tie(c.flare, c.touchdown, c.rotation, c.climbTransition));
    const double takeOffDegrees = a.takeOffPitch / radiansPerDegree;
    const double climbDegrees = a.climbPitch / radiansPerDegree;
    // Each pitch is spread up or down by a fixed share, 2.5 percent for take-off and 5 percent for
    // climb, so exactly two values are right. For the A320 these are -6.15 or -5.85 and -17.325 or
    // -15.675 degrees.
    EXPECT_TRUE(std::abs(takeOffDegrees - c.takeOff * 1.025) < 1e-9 ||
                std::abs(takeOffDegrees - c.takeOff * 0.975) < 1e-9)
        << takeOffDegrees;
    EXPECT_TRUE(std::abs(climbDegrees - c.climb * 1.05) < 1e-9 ||
                std::abs(climbDegrees - c.climb * 0.95) < 1e-9)
        << climbDegrees;
  }
}

TEST_F(MakeAircraftTest, PitchesTakeBothSpreadsInEveryCombination) {
  // Heavy: take-off -5.125 or -4.875 degrees, climb -13.125 or -11.875 degrees.
  std::set<std::pair<double, double>> seen;
  // If the four combinations come equally often, the chance that 400 draws miss a given one is
  // 0.75 to the power of 400, about 1e-50, so the test does not fail by bad luck.
  for (int i = 0; i < 400; ++i) {
    const AircraftData a = gf_makeAircraft(identity("B744"));
    // Rounding to three decimals removes the noise of the conversion; otherwise nearly equal
    // values would count as separate members of the set.
    seen.emplace(std::round(a.takeOffPitch / radiansPerDegree * 1000) / 1000,
                 std::round(a.climbPitch / radiansPerDegree * 1000) / 1000);
  }
  EXPECT_EQ(seen, (std::set<std::pair<double, double>>{
                      {-5.125, -13.125}, {-5.125, -11.875}, {-4.875, -13.125}, {-4.875, -11.875}}));
}

TEST_F(MakeAircraftTest, CopiesTheIdentityAndLeavesEveryOtherFieldEmpty) {
  const FlightIdentity flight = identity("A320");
  const AircraftData a = gf_makeAircraft(flight);
  const FlightIdentity& copied = a;
  EXPECT_EQ(std::tie(copied.airline, copied.type, copied.origin, copied.destination, copied.callsign,
                     copied.callsign2, copied.callsign3, copied.registration, copied.marked),
            std::tie(flight.airline, flight.type, flight.origin, flight.destination, flight.callsign,
                     flight.callsign2, flight.callsign3, flight.registration, flight.marked));
  EXPECT_EQ(a.staticCgHeight, 0.0);
  EXPECT_EQ(a.staticPitch, 0.0);
  EXPECT_EQ(a.turnRate, 0.0);
  EXPECT_EQ(a.maxClimbPerTick, 0.0);
  EXPECT_EQ(a.standSpeed, 0.0);
  EXPECT_EQ(a.hexid, 0);
  EXPECT_TRUE(a.liveryTitle.empty());
  EXPECT_FALSE(a.cargo);
  EXPECT_FALSE(a.fsltlTitle);
}

}  // namespace
}  // namespace tlx
