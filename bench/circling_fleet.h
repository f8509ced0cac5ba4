// Aircraft for the benchmarks of the air motion: each circles a centre of its own at 280 kt
// on a ring of 64 reported points, 400 ticks of flight between its samples on the 4 nm ring
// (a smaller ring reaches its samples sooner).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/geodesy.h"
#include "engine/aircraft.h"

namespace tlx::bench {

inline constexpr size_t kRingPoints = 64;
inline constexpr int32_t kTicksBetweenPoints = 400;

struct CirclingFleet {
  std::vector<std::array<PositionSample, kRingPoints>> rings;
  std::vector<size_t> nextPoint;  // of each ring, the one fed next
};

inline PositionSample gf_circlingSample(const GeoPoint& where, double altitude, double trackDeg) {
  PositionSample sample;
  sample.lat = where.latitude;
  sample.lon = where.longitude;
  sample.altitude = altitude;
  sample.groundSpeed = 280;
  sample.airspeed = 280;
  sample.track = trackDeg;
  sample.verticalRate = altitude > 9000 ? 0 : -700;
  sample.airborne = true;
  return sample;
}

// The index-th aircraft, ACTIVE and FLYING at the first point of its ring at `now` with the
// next three points due after it; its ring is appended to the fleet.
inline LiveAircraft gf_circlingAircraft(size_t index, int32_t now, CirclingFleet* fleet,
                                        double ringRadiusNm = 4) {
  const GeoPoint centre{50.0 + 0.02 * static_cast<double>(index % 25),
                        4.0 + 0.03 * static_cast<double>(index / 25)};
  const double altitude = 3000.0 + 100.0 * static_cast<double>(index % 100);
  std::array<PositionSample, kRingPoints> ring{};
  for (size_t step = 0; step < kRingPoints; ++step) {
    const double bearing = kFullTurn * static_cast<double>(step) / kRingPoints;
    ring[step] = gf_circlingSample(gf_destinationPoint(centre, bearing, ringRadiusNm * kFeetPerNm), altitude,
                                   (bearing + kFullTurn / 4) * kRadiansToDegrees);
  }
  AircraftData data;
  data.callsign = "BEN" + std::to_string(index);
  data.hexid = 20000 + static_cast<int32_t>(index);
  data.type = "A320";
  data.category = index % 3 == 0 ? AircraftCategory::Heavy : AircraftCategory::Large;
  data.maxClimbPerTick = 0.6;
  data.turnRate = data.maxTurnRate = 0.0012;
  PositionSample first = ring[0];
  first.time = now;
  LiveAircraft aircraft(data, first, 1.7e9);
  aircraft.state = SimState::ACTIVE;
  aircraft.phase = MovementPhase::FLYING;
  aircraft.objectId = static_cast<int32_t>(index) + 10;
  aircraft.pose.latitude = first.lat;
  aircraft.pose.longitude = first.lon;
  aircraft.pose.altitude = first.altitude;
  aircraft.pose.heading = first.track * kDegreesToRadians;
  aircraft.heightAboveGround = first.altitude;
  for (size_t step = 1; step < 4; ++step) {
    PositionSample next = ring[step];
    next.time = now + static_cast<int32_t>(step) * kTicksBetweenPoints;
    aircraft.samples.push_back(next);
  }
  fleet->rings.push_back(ring);
  fleet->nextPoint.push_back(4);
  return aircraft;
}

// The report the intake would append next: the ring's following point, due at `due`.
inline void gf_feedNextPoint(CirclingFleet* fleet, size_t index, int32_t due, LiveAircraft* aircraft) {
  PositionSample next = fleet->rings[index][fleet->nextPoint[index]++ % kRingPoints];
  next.time = due;
  aircraft->samples.push_back(next);
}

// Every aircraft ACTIVE, FLYING and not on its way out: what an air-motion benchmark must
// still have after its loop, or it timed something else.
template <typename Aircraft>
bool gf_allStillFlying(const Aircraft& aircraft) {
  for (const LiveAircraft& one : aircraft) {
    if (one.state != SimState::ACTIVE || one.phase != MovementPhase::FLYING || one.dropped || one.unqueued)
      return false;
  }
  return true;
}

}  // namespace tlx::bench
