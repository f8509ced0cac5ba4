// The records that the traffic service client hands to the engine: one position of a
// flight (PositionSample), one parsed live entry (LiveTrafficRecord) and one parked entry
// (ParkedTrafficRecord). Plain records, copied by value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "refdata/flight_identity.h"

namespace tlx {

// Static aircraft have hexids of at most this; every live aircraft, and every record of
// the traffic service, one above.
inline constexpr int32_t maxStaticHexid = 10000;

// One position of a flight, as reported or as made up by the engine. A fresh sample has
// every number 0, every flag false and both optionals empty.
struct PositionSample {
  double lat = 0.0;                   // degrees
  double lon = 0.0;                   // degrees
  double altitude = 0.0;              // feet after the QNH correction; exactly 0 is on the ground
  double groundSpeed = 0.0;           // knots
  double track = 0.0;                 // degrees
  double verticalRate = 0.0;          // feet per minute
  double airspeed = 0.0;              // knots
  int32_t time = 0;                   // engine tick at which it is due; 0 from the parser
  bool airborne = false;              // altitude above 0
  bool parked = false;                // the engine's parking; false from the parser
  bool adsbHeading = false;           // trueHeading came from an ADS-B position
  std::optional<double> bank;         // radians: the reported bank angle negated
  std::optional<double> trueHeading;  // radians in (0, 2π]
};

// One live entry that passed the parser's filters; the parsers leave airline, callsign2,
// callsign3 empty and marked false.
struct LiveTrafficRecord : FlightIdentity {
  PositionSample sample;
  double dataTime = 0.0;  // report time, seconds since 1970
  int32_t hexid = 0;      // the 24-bit ICAO address, above 10000
};

// One parked entry that passed the parked parser's filters.
struct ParkedTrafficRecord : FlightIdentity {
  double lat = 0.0;   // degrees
  double lon = 0.0;   // degrees
  int32_t hexid = 0;  // the 24-bit ICAO address, above 10000
  int32_t slot = -1;  // UTC half-hour slot 0..47 of the report; -1 when unknown
  std::string stand;  // the stand name as the service reports it
};

}  // namespace tlx
