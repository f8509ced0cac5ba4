// AircraftData: a flight identity plus the values of its type and category that the
// traffic engine's motion needs; opens every live and static aircraft record.
//
// gf_makeAircraft reads the read-only database and the calling thread's random generator:
// any thread, once the database is read.
#pragma once

#include <cstdint>
#include <string_view>

#include "refdata/aircraft_category.h"
#include "refdata/flight_identity.h"

namespace tlx {

// A tick is the engine's period of 10 ms.
struct AircraftData : FlightIdentity {
  double halfSpan = 0.0;         // nm
  double staticCgHeight = 0.0;   // ft above ground when standing
  double staticPitch = 0.0;      // rad when standing
  double takeOffPitch = 0.0;     // rad, negative as the tables give it
  double climbPitch = 0.0;       // rad, negative as the tables give it
  double maxTurnRate = 0.0;      // rad per tick
  double turnRate = 0.0;         // rad per tick, current
  double maxClimbPerTick = 0.0;  // ft per tick
  double standSpeed = 0.0;       // kt to or out of a stand
  int32_t hexid = 0;
  AircraftCategory category = AircraftCategory::Light;
  // A view of a title owned by the livery indexes, which outlive every aircraft.
  std::string_view liveryTitle;
  int32_t flareTicks = 0;
  int32_t touchdownTicks = 0;
  int32_t rotationTicks = 0;
  int32_t climbTransitionTicks = 0;
  bool cargo = false;
  bool fsltlTitle = false;
};

// A new AircraftData for the flight: its half span and category from the database, the
// category's tick counts and turn rate, and its take-off and climb pitch each moved up or
// down by exactly 2.5 % and 5 % at random (so aircraft of one category differ). Every other
// number is 0, the title empty and both flags false.
AircraftData gf_makeAircraft(const FlightIdentity& flight);

}  // namespace tlx
