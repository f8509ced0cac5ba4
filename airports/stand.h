// Stand and StandOption: one parking position of an airport and one record of its usage
// history (which aircraft stood there on which day of the week during which half hours).
//
// Units: positions in degrees, headings in radians, radii in nautical miles (files give
// metres and degrees; makeStand and the file writer convert). Plain records; any thread
// on its own records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/half_hour_set.h"

namespace tlx {

struct StandOption {
  std::string airline;  // ICAO airline code of the operator
  std::string type;     // ICAO type designator
  std::string registration;
  std::string callsign;
  std::string callsign2;  // the second callsign of a coupled pair
  HalfHourSet halfHours;
  int32_t number = 0;  // 1-based within its stand; 0: every reader ignores the option
  int32_t day = 0;     // 1..7, Sunday 7
  int32_t source = 0;  // 1: read from the stand file; 0: learned
  bool hard = true;    // an observed use; false for a soft entry
  bool coupled = false;
};

struct Stand {
  std::vector<StandOption> options;
  std::string id;                  // unique within its airport
  std::vector<int32_t> conflicts;  // numbers of the stands that overlap this one
  double latitude = 0.0;
  double longitude = 0.0;
  double heading = 0.0;  // radians
  double radius = 0.0;   // nautical miles
  int32_t number = 0;    // 1-based place in the stand list once numbered; 0 before
  bool manual = false;   // placed by hand in the learned file
  bool radiusChanged = false;
  bool cargoChanged = false;
  bool taken = false;     // planner
  bool occupied = false;  // live parking
  bool excluded = false;  // planner
  bool blocked = false;   // planner
  bool cargo = false;
  bool ramp = false;
  bool helipad = false;
};

// Takes over the id and the options, converts the radius from metres, and stores cargo,
// ramp and helipad as the NEGATIONS of the three flags given (every caller passes
// not-cargo, not-ramp, not-helipad). Number 0, state flags clear, room for 8 conflicts.
Stand makeStand(std::string id, std::vector<StandOption> options, double latitude, double longitude,
                double headingRad, double radiusMetres, bool notCargo, bool notRamp, bool notHelipad);

// The same use of a stand: equal day, hardness, registration, airline and type, and at
// least one half hour in common (callsigns, number, source and coupling not compared).
bool sameOption(const StandOption& a, const StandOption& b);

}  // namespace tlx
