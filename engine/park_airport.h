// The active park airport: the airport near the user whose stands the engine fills with
// static aircraft, as far as the traffic parsers and the engine share it (code, position,
// elevation, reserved stand). No code means no park airport: ground traffic is then
// dropped by the live parser.
//
// Call order: the park-airport choice of the engine sets it; the engine's reset clears it.
// Threads: the worker thread writes, the Traffic Reader and SimClient threads read. The
// record is published whole: a reader gets a snapshot that later changes never touch.
#pragma once

#include <memory>
#include <string>

#include "core/geodesy.h"

namespace tlx {

struct ActiveParkAirport {
  std::string code{};  // ICAO code; empty: no park airport
  std::string iataCode{};
  GeoPoint position{};          // degrees
  double elevationFeet = 0.0;   // of the airport
  std::string reservedStand{};  // id of the stand never to be filled; empty when none
};

// The current record (an empty one while none is set); never null.
std::shared_ptr<const ActiveParkAirport> gf_activeParkAirport();

void gf_setActiveParkAirport(ActiveParkAirport airport);
void gf_clearActiveParkAirport();

}  // namespace tlx
