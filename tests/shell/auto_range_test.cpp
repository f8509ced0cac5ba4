// The automatic range by the user's situation, and the way back to the manual range.
#include <gtest/gtest.h>

#include "core/geodesy.h"
#include "core/settings_table.h"
#include "shell/auto_range.h"
#include "tests/shell/run_fixture.h"

namespace tlx::test {
namespace {

class AutoRangeTest : public RunTest {};

// A point the distance north of the airport at (52, 4).
GeoPoint lf_northOfAirport(double nm) { return GeoPoint{52.0 + nm / 60.0, 4.0}; }

TEST_F(AutoRangeTest, TheRangeFollowsTheSituation) {
  struct Case {
    const char* name;
    bool onGround;
    double altitudeFt;
    double distanceNm;  // negative: no park airport listed
    int32_t range;
  };
  const Case cases[] = {
      {"on the ground, far away", true, 20000, 500, 10},
      {"above AIRP_HEIGHT", false, 20000, 20, 40},
      {"above AR_ABOVE_HEIGHT", false, 49000, 20, 100},
      {"20.4 nm", false, 5000, 20.4, 20},
      {"6.9 nm", false, 5000, 6.9, 10},
      {"8.6 nm", false, 5000, 8.6, 10},
      {"8.4 nm", false, 5000, 8.4, 8},
      {"33 nm", false, 5000, 33.2, 35},
      {"37 nm", false, 5000, 37.5, 40},
      {"no park airport", false, 5000, -1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AutoRangeInput input;
    input.onGround = c.onGround;
    input.altitudeFt = c.altitudeFt;
    input.aboveHeightFt = 48000;
    input.airportHeightFt = 18000;
    if (c.distanceNm >= 0) {
      input.firstParkAirport = GeoPoint{52.0, 4.0};
      input.position = lf_northOfAirport(c.distanceNm);
      ASSERT_NEAR(gf_distanceNm(input.position, *input.firstParkAirport), c.distanceNm, 0.05);
    }
    EXPECT_EQ(gf_autoRangeFor(input), c.range);
  }
}

TEST_F(AutoRangeTest, SwitchingOffRestoresTheRangeOfTheLastSwitchOn) {
  // Never switched on in this process: the default comes back.
  AUTO_RANGE.current = false;
  gf_setRange(70);
  gf_applyAutoRange();
  EXPECT_EQ(RANGE.current, 40);

  gf_setRange(60);
  AUTO_RANGE.current = true;
  gf_applyAutoRange();  // the user (0, 0 and not on the ground) lies far from any park airport
  EXPECT_EQ(RANGE.current, 40);
  EXPECT_FALSE(window_.isControlEnabled(RANGE.controlId));

  AUTO_RANGE.current = false;
  gf_applyAutoRange();
  EXPECT_EQ(RANGE.current, 60);
  EXPECT_TRUE(window_.isControlEnabled(RANGE.controlId));
}

}  // namespace
}  // namespace tlx::test
