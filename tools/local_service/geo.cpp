// Great-circle distance, bearing, intermediate and destination points.
#include "tools/local_service/geo.h"

#include <cmath>
#include <numbers>

namespace tlx::local_service {
namespace {

// Works out distances, bearings and points on a sphere. Callers pass and receive degrees and
// nautical miles; inside, angles are radians, converted by the two helpers here. The distance and
// the intermediate point both rest on lf_centralAngle, and nothing keeps state between calls.
constexpr double lf_rad(double deg) { return deg * std::numbers::pi / 180.0; }
constexpr double lf_deg(double rad) { return rad * 180.0 / std::numbers::pi; }

double lf_centralAngle(GeoPoint from, GeoPoint to) {
  const double dLat = lf_rad(to.lat - from.lat);
  const double dLon = lf_rad(to.lon - from.lon);
  // The haversine form keeps its precision for points close together, such as taxi waypoints,
  // where an arc cosine of a value near 1 would lose digits.
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lf_rad(from.lat)) *
                                                                 std::cos(lf_rad(to.lat)) *
                                                                 std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

}  // namespace

double gf_distanceNm(GeoPoint from, GeoPoint to) { return lf_centralAngle(from, to) * earthRadiusNm; }

double gf_bearingDeg(GeoPoint from, GeoPoint to) {
  const double phi1 = lf_rad(from.lat);
  const double phi2 = lf_rad(to.lat);
  const double dLon = lf_rad(to.lon - from.lon);
  const double theta =
      std::atan2(std::sin(dLon) * std::cos(phi2),
                 std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLon));
  // atan2 gives -180 to 180, so -90 becomes 270. A tiny negative angle can round to 360 in the
  // sum, which fmod turns into 0.
  const double deg = std::fmod(lf_deg(theta) + 360.0, 360.0);
  return deg >= 360.0 ? 0.0 : deg;
}

GeoPoint gf_intermediatePoint(GeoPoint from, GeoPoint to, double fraction) {
  const double delta = lf_centralAngle(from, to);
  // For coinciding points sin(delta) is 0 and the weights below would divide by it.
  if (delta < 1e-12) return from;
  // The weights blend the two points as unit vectors: fraction 0 gives a = 1 and b = 0, the start
  // itself.
  const double a = std::sin((1 - fraction) * delta) / std::sin(delta);
  const double b = std::sin(fraction * delta) / std::sin(delta);
  const double phi1 = lf_rad(from.lat), lambda1 = lf_rad(from.lon);
  const double phi2 = lf_rad(to.lat), lambda2 = lf_rad(to.lon);
  const double x = a * std::cos(phi1) * std::cos(lambda1) + b * std::cos(phi2) * std::cos(lambda2);
  const double y = a * std::cos(phi1) * std::sin(lambda1) + b * std::cos(phi2) * std::sin(lambda2);
  const double z = a * std::sin(phi1) + b * std::sin(phi2);
  return {lf_deg(std::atan2(z, std::sqrt(x * x + y * y))), lf_deg(std::atan2(y, x))};
}

GeoPoint gf_pointAt(GeoPoint from, double bearingDeg, double distanceNm) {
  // Distance as an angle at the earth's centre: 12 nm is about 0.0035 rad, or 0.2 degrees.
  const double delta = distanceNm / earthRadiusNm;
  const double theta = lf_rad(bearingDeg);
  const double phi1 = lf_rad(from.lat);
  const double phi2 =
      std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
  const double lambda2 = lf_rad(from.lon) + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                       std::cos(delta) - std::sin(phi1) * std::sin(phi2));
  // Brings the longitude back into -180 to 180 after crossing the date line: 181 + 540 = 721,
  // modulo 360 is 1, less 180 is -179.
  double lon = std::fmod(lf_deg(lambda2) + 540.0, 360.0) - 180.0;
  return {lf_deg(phi2), lon};
}

}  // namespace tlx::local_service
