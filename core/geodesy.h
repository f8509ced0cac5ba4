// Great-circle distance, bearing and offset point on a spherical Earth.
//
// Pure functions on their arguments: any thread, at the same time. They allocate nothing,
// so the engine may call them for every aircraft on every 10 ms tick.
// Angles in and out are degrees for positions and radians for bearings; distances are
// nautical miles out of gf_distanceNm and feet into gf_destinationPoint.
#pragma once

namespace tlx {

// A position: latitude, then longitude, both in degrees.
struct GeoPoint {
  double latitude = 0.0;
  double longitude = 0.0;
};

inline constexpr double kDegreesToRadians = 0.017453292519943295;
inline constexpr double kRadiansToDegrees = 57.29577951308232;
inline constexpr double kFullTurn = 6.283185307179586;
// Twice the Earth radius in nautical miles, so one minute of arc is one nautical mile.
inline constexpr double kDistanceFactorNm = 6875.493541569878;
// Feet to central angle: the reciprocal of the Earth radius in feet.
inline constexpr double kFeetToRadians = 4.787404208238998e-8;
inline constexpr double kFeetPerNm = 6076.11549;
inline constexpr double kMetresPerNm = 1852.0;

// Haversine distance in nautical miles; symmetric.
double gf_distanceNm(const GeoPoint& from, const GeoPoint& to);

// Initial bearing from `from` to `to`, radians clockwise from true north, in [0, 2π).
double gf_bearingRad(const GeoPoint& from, const GeoPoint& to);

// The point reached from `start` along `bearingRad` after `distanceFeet`; the longitude
// comes back in [-180, 180].
GeoPoint gf_destinationPoint(const GeoPoint& start, double bearingRad, double distanceFeet);

}  // namespace tlx
