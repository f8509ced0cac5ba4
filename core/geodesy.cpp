// Spherical geodesy with the program's fixed constants.
#include "core/geodesy.h"

#include <algorithm>
#include <cmath>

namespace tlx {

double gf_distanceNm(const GeoPoint& from, const GeoPoint& to) {
  const double phi1 = from.latitude * kDegreesToRadians;
  const double phi2 = to.latitude * kDegreesToRadians;
  const double s1 = std::sin((phi2 - phi1) * 0.5);
  const double s2 = std::sin((to.longitude * kDegreesToRadians - from.longitude * kDegreesToRadians) * 0.5);
  // Rounding can push the term a hair above 1 near antipodal points; sqrt(1 - a) would be NaN.
  const double a = std::clamp(std::cos(phi2) * std::cos(phi1) * s2 * s2 + s1 * s1, 0.0, 1.0);
  return std::atan2(std::sqrt(a), std::sqrt(1.0 - a)) * kDistanceFactorNm;
}

double gf_bearingRad(const GeoPoint& from, const GeoPoint& to) {
  const double phi1 = from.latitude * kDegreesToRadians;
  const double phi2 = to.latitude * kDegreesToRadians;
  const double dLambda = (to.longitude - from.longitude) * kDegreesToRadians;
  const double y = std::sin(dLambda) * std::cos(phi2);
  const double x = std::sin(phi2) * std::cos(phi1) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
  const double theta = std::atan2(y, x);
  return theta < 0.0 ? theta + kFullTurn : theta;
}

GeoPoint gf_destinationPoint(const GeoPoint& start, double bearingRad, double distanceFeet) {
  const double phi1 = start.latitude * kDegreesToRadians;
  const double delta = distanceFeet * kFeetToRadians;
  const double sinPhi1 = std::sin(phi1);
  const double cosPhi1 = std::cos(phi1);
  const double sinDelta = std::sin(delta);
  const double cosDelta = std::cos(delta);
  // The same rounding guard for asin: its argument is a sine and may overshoot by an ulp.
  const double sinPhi2 =
      std::clamp(std::cos(bearingRad) * sinDelta * cosPhi1 + cosDelta * sinPhi1, -1.0, 1.0);
  const double phi2 = std::asin(sinPhi2);
  const double dLambda =
      std::atan2(std::sin(bearingRad) * sinDelta * cosPhi1, cosDelta - sinPhi1 * std::sin(phi2));
  const double lambda2 = std::remainder(dLambda + start.longitude * kDegreesToRadians, kFullTurn);
  return {phi2 * kRadiansToDegrees, lambda2 * kRadiansToDegrees};
}

}  // namespace tlx
