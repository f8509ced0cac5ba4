// The per-category tables and gf_makeAircraft.
#include "refdata/aircraft_data.h"

#include <array>

#include "core/random.h"
#include "refdata/aircraft_types.h"

namespace tlx {
namespace {

// The rows below are initialised by position, so the field order here must match the column order
// of the table. Exchanging two fields of the same type would still compile and swap their values
// without notice.
struct CategoryValues {
  double takeOffPitchDegrees;
  double climbPitchDegrees;
  double maxTurnRate;  // rad per tick
  int32_t flareTicks;
  int32_t touchdownTicks;
  int32_t rotationTicks;
  int32_t climbTransitionTicks;
};

// Indexed by AircraftCategory.
constexpr std::array<CategoryValues, aircraftCategoryCount> categoryValues = {{
    {-9.0, -15.0, 0.002617993877991494, 250, 250, 100, 200},    // Light
    {-8.0, -18.0, 0.0017453292519943294, 300, 300, 200, 250},   // Buzjets
    {-6.0, -16.5, 0.0012217304763960306, 400, 350, 200, 300},   // Large
    {-5.0, -12.5, 0.0008726646259971647, 450, 450, 250, 400},   // Heavy
    {-6.0, -20.0, 0.0017453292519943294, 150, 150, 100, 200},   // HighPerf
    {-20.0, -30.0, 0.0034906585039886587, 100, 100, 100, 100},  // Rotorcraft
}};

constexpr double degreesToRadians = 0.017453292519943295;

}  // namespace

AircraftData gf_makeAircraft(const FlightIdentity& flight) {
  AircraftData aircraft;
  // Assigns only the FlightIdentity part. Members that are not set further down keep the default
  // initialisers of AircraftData.
  static_cast<FlightIdentity&>(aircraft) = flight;
  aircraft.halfSpan = gf_halfWingspanOf(flight.type);
  aircraft.category = gf_aircraftCategory(flight.type);
  // A type in no category set arrives here as Light and so takes row 0. A category beyond the
  // table makes at() throw instead of reading past the end.
  const CategoryValues& values = categoryValues.at(static_cast<size_t>(aircraft.category));
  aircraft.flareTicks = values.flareTicks;
  aircraft.touchdownTicks = values.touchdownTicks;
  aircraft.rotationTicks = values.rotationTicks;
  aircraft.climbTransitionTicks = values.climbTransitionTicks;
  // Take-off first, then climb: the order of the two draws.
  aircraft.takeOffPitch = gf_randomizeByPercent(values.takeOffPitchDegrees, 2.5) * degreesToRadians;
  // The percentage acts on degrees and the conversion follows: Light's -15 becomes -14.25 or
  // -15.75 degrees, about -0.249 or -0.275 rad.
  aircraft.climbPitch = gf_randomizeByPercent(values.climbPitchDegrees, 5.0) * degreesToRadians;
  // Already in radians, so it is not converted: Light's 0.002618 is 0.15 degrees per tick.
  aircraft.maxTurnRate = values.maxTurnRate;
  return aircraft;
}

}  // namespace tlx
