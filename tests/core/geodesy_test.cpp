// Distances, bearings and offset points on the sphere.
#include "core/geodesy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tlx {
namespace {

TEST(Geodesy, KnownDistances) {
  struct Case {
    GeoPoint from, to;
    double nm;
    double tolerance;
    const char* why;
  } cases[] = {
      {{52.3, 4.7}, {52.3, 4.7}, 0.0, 0.0, "equal points"},
      {{10.0, 20.0}, {10.0 + 1.0 / 60.0, 20.0}, 1.0, 1e-9, "one minute of latitude is one nautical mile"},
      {{-30.0, 0.0}, {-29.0, 0.0}, 60.0, 1e-9, "one degree of latitude"},
      {{0.0, 0.0}, {0.0, 1.0}, 60.0, 1e-9, "one degree of longitude on the equator"},
      {{0.0, 179.5}, {0.0, -179.5}, 60.0, 1e-9, "across the antimeridian"},
      {{0.0, 0.0}, {0.0, 180.0}, 10800.0, 1e-6, "antipodes on the equator"},
      // Here the haversine term rounds to just above 1; unclamped this gives NaN.
      {{-82.0, -179.0}, {82.0, 1.0}, 10800.0, 1e-6, "antipodes where rounding overshoots"},
      {{51.4775, -0.4614}, {40.6398, -73.7789}, 2990.0, 5.0, "London Heathrow to New York JFK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_NEAR(gf_distanceNm(c.from, c.to), c.nm, c.tolerance);
    EXPECT_DOUBLE_EQ(gf_distanceNm(c.from, c.to), gf_distanceNm(c.to, c.from));
  }
}

TEST(Geodesy, CardinalBearingsStayInOneTurn) {
  const double pi = std::numbers::pi;
  const GeoPoint origin{45.0, 10.0};
  struct Case {
    GeoPoint to;
    double rad;
    const char* why;
  } cases[] = {
      {{46.0, 10.0}, 0.0, "north"},
      {{0.0, 100.0}, pi / 2, "east, along the equator"},
      {{44.0, 10.0}, pi, "south"},
      {{0.0, -80.0}, 3 * pi / 2, "west is 3π/2, never -π/2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const GeoPoint from = c.to.latitude == 0.0 ? GeoPoint{0.0, 10.0} : origin;
    EXPECT_NEAR(gf_bearingRad(from, c.to), c.rad, 1e-12);
  }
}

TEST(Geodesy, DestinationPointWrapsAndKeepsTheStart) {
  // No distance: the start, with its longitude brought into -180..180.
  const GeoPoint same = gf_destinationPoint({12.5, 190.0}, 1.0, 0.0);
  EXPECT_DOUBLE_EQ(same.latitude, 12.5);
  EXPECT_NEAR(same.longitude, -170.0, 1e-12);

  // 20 nm east of 179.9° on the equator lies beyond the antimeridian.
  const GeoPoint east = gf_destinationPoint({0.0, 179.9}, std::numbers::pi / 2, 20 * kFeetPerNm);
  EXPECT_NEAR(east.latitude, 0.0, 1e-12);
  EXPECT_NEAR(east.longitude, -179.7667, 1e-3);

  // The 6 nm wide box of the parked-traffic request: 3 nm east and west.
  const GeoPoint centre{50.0, 8.5};
  const GeoPoint eastEdge = gf_destinationPoint(centre, std::numbers::pi / 2, 18228.34647);
  const GeoPoint westEdge = gf_destinationPoint(centre, 3 * std::numbers::pi / 2, 18228.34647);
  EXPECT_NEAR(gf_distanceNm(centre, eastEdge), 3.0, 1e-6);
  EXPECT_NEAR(gf_distanceNm(centre, westEdge), 3.0, 1e-6);
  EXPECT_NEAR(eastEdge.longitude - centre.longitude, centre.longitude - westEdge.longitude, 1e-9);
}

TEST(Geodesy, DestinationPointRoundTripsWithDistanceAndBearing) {
  const GeoPoint start{47.26, 11.35};
  const double bearing = 1.1;
  const GeoPoint end = gf_destinationPoint(start, bearing, 25 * kFeetPerNm);
  EXPECT_NEAR(gf_distanceNm(start, end), 25.0, 1e-3);
  EXPECT_NEAR(gf_bearingRad(start, end), bearing, 1e-6);
}

TEST(Geodesy, DestinationOverAPoleIsANumber) {
  // Due north to the pole, where the arcsine argument rounds to just above 1.
  for (const double latitude : {8.0, 82.0, -12.0}) {
    SCOPED_TRACE(latitude);
    const double feet = (90.0 - latitude) * kDegreesToRadians / kFeetToRadians;
    const GeoPoint pole = gf_destinationPoint({latitude, 0.0}, 0.0, feet);
    EXPECT_NEAR(pole.latitude, 90.0, 1e-6);
  }
}

}  // namespace
}  // namespace tlx
