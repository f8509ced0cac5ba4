// The per-category limits of the motion of live aircraft: bank rate, bank, pitch rate
// (radians, per tick where a rate) and the take-off speed (knots).
//
// Built once at compile time; any thread. A value outside AircraftCategory raises
// std::out_of_range.
#pragma once

#include "refdata/aircraft_category.h"

namespace tlx {

double gf_maxBankRate(AircraftCategory category);   // rad per tick
double gf_maxBank(AircraftCategory category);       // rad
double gf_maxPitchRate(AircraftCategory category);  // rad per tick
double gf_takeOffSpeedKt(AircraftCategory category);

}  // namespace tlx
