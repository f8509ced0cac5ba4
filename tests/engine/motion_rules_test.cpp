// The shared rules of the motion code: the category tables, angle and longitude wrapping,
// and the leads.
#include "engine/motion_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/motion_tables.h"
#include "tests/engine/motion_harness.h"

namespace tlx {
namespace {

TEST(MotionTables, TheCategoryLimitsAreHeldInRadians) {
  // This is 0.035 degrees in radians.
  EXPECT_EQ(gf_maxBankRate(AircraftCategory::Light), 0.0006108652381980154);
  EXPECT_DOUBLE_EQ(gf_maxBank(AircraftCategory::Heavy), 20 * kDegreesToRadians);
  EXPECT_DOUBLE_EQ(gf_maxPitchRate(AircraftCategory::Large), 0.0075 * kDegreesToRadians);
  EXPECT_EQ(gf_takeOffSpeedKt(AircraftCategory::HighPerf), 220);
  EXPECT_EQ(gf_takeOffSpeedKt(AircraftCategory::Rotorcraft), 0);
  // The categories run from 0 to 5, so 6 and -1 are the nearest values outside on each side; both
  // must throw instead of reading past a table.
  EXPECT_THROW(gf_maxBank(static_cast<AircraftCategory>(6)), std::out_of_range);
  EXPECT_THROW(gf_maxBank(static_cast<AircraftCategory>(-1)), std::out_of_range);
}

TEST(MotionWrapping, AnglesAndLongitudesStayInTheirRanges) {
  const struct {
    double in;
    double heading;
    double angle;
  } angles[] = {
      {0.0, 0.0, 0.0},
      {kFullTurn, 0.0, 0.0},
      {-0.1, kFullTurn - 0.1, -0.1},
      {7.0, 7.0 - kFullTurn, 7.0 - kFullTurn},
      {-1e-17, 0.0, -1e-17},
  };
  for (const auto& row : angles) {
    SCOPED_TRACE(row.in);
    EXPECT_NEAR(gf_wrapHeading(row.in), row.heading, 1e-12);
    // The bound is strict because of -1e-17: adding a full turn to it rounds to exactly kFullTurn
    // in a double, which is outside the range, so the heading must come out as 0.
    EXPECT_LT(gf_wrapHeading(row.in), kFullTurn);
    EXPECT_NEAR(gf_wrapAngle(row.in), row.angle, 1e-12);
  }
  // The range includes -180 but not 180, so 180 and 540 both become -180.
  const struct {
    double in;
    double normalized;
  } longitudes[] = {{179.9, 179.9},   {180.0, -180.0}, {190.0, -170.0},
                    {-180.0, -180.0}, {-190.0, 170.0}, {540.0, -180.0}};
  for (const auto& row : longitudes) {
    SCOPED_TRACE(row.in);
    EXPECT_NEAR(gf_normalizeLongitude(row.in), row.normalized, 1e-12);
  }
  // A step east over the date line, from 179.9 to -179.9, has a raw difference of -359.8 but is
  // only 0.2 degrees long.
  EXPECT_NEAR(gf_wrapLongitudeDelta(-359.8), 0.2, 1e-12);
}

TEST(MotionLeads, TheWindowsRelaxTowardAndRestartFrom1000Ticks) {
  LiveAircraft aircraft = test::activeAircraft(
      AircraftCategory::Large, test::airSample(52, 4, 3000, 200, 0, 100), MovementPhase::FLYING);
  gf_restartLeads(&aircraft);
  EXPECT_EQ(aircraft.earliestLead, 3000);
  EXPECT_EQ(aircraft.latestLead, 3000);
  aircraft.takeOffRun = true;
  gf_restartLeads(&aircraft);
  EXPECT_EQ(aircraft.latestLead, 5000);
  // One relaxation takes 100 ticks off but stops at 1000: the latest lead goes from 5000 to 4900,
  // the earliest from 1050 to 1000 rather than 950, and a second call leaves it there.
  aircraft.earliestLead = 1050;
  gf_relaxLeads(&aircraft);
  EXPECT_EQ(aircraft.earliestLead, 1000);
  EXPECT_EQ(aircraft.latestLead, 4900);
  gf_relaxLeads(&aircraft);
  EXPECT_EQ(aircraft.earliestLead, 1000);
}

}  // namespace
}  // namespace tlx
