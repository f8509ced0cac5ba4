// FlightIdentity: the identity strings that open every traffic and aircraft record.
// A plain record; any thread.
#pragma once

#include <string>

namespace tlx {

struct FlightIdentity {
  std::string airline;  // three-letter ICAO code; the engine sets "PVT" when none is known
  std::string type;     // ICAO type designator
  std::string origin;
  std::string destination;
  std::string callsign;
  std::string callsign2;
  std::string callsign3;
  std::string registration;
  bool marked = false;
};

}  // namespace tlx
