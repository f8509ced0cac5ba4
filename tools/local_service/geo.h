// Great-circle helpers of the local service's scenarios (spherical earth). Pure; any thread.
#pragma once

namespace tlx::local_service {

struct GeoPoint {
  double lat = 0;  // degrees
  double lon = 0;  // degrees
};

inline constexpr double earthRadiusNm = 3440.065;

double gf_distanceNm(GeoPoint from, GeoPoint to);
// Initial bearing from one point to another, degrees [0, 360).
double gf_bearingDeg(GeoPoint from, GeoPoint to);
// The point a fraction (0..1) of the way along the great circle.
GeoPoint gf_intermediatePoint(GeoPoint from, GeoPoint to, double fraction);
// The point a distance away on a bearing.
GeoPoint gf_pointAt(GeoPoint from, double bearingDeg, double distanceNm);

}  // namespace tlx::local_service
