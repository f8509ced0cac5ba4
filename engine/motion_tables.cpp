// The per-category motion tables.
#include "engine/motion_tables.h"

#include <array>
#include <cstddef>

#include "core/geodesy.h"

namespace tlx {
namespace {

// Looks up the motion limits of an aircraft category in one constant table. The table is kept in
// degrees and knots; the accessors turn the angles into radians on each call, so new values must
// be entered in degrees.
struct MotionLimits {
  double maxBankRateDeg;
  double maxBankDeg;
  double maxPitchRateDeg;
  double takeOffSpeedKt;
};

// Indexed by AircraftCategory: Light, Buzjets, Large, Heavy, HighPerf, Rotorcraft.
constexpr std::array<MotionLimits, aircraftCategoryCount> limits = {{
    {0.035, 40.0, 0.01, 90.0},
    {0.0275, 35.0, 0.0085, 110.0},
    {0.02, 30.0, 0.0075, 140.0},
    {0.015, 20.0, 0.005, 150.0},
    {0.1, 90.0, 0.03, 220.0},
    {0.06, 75.0, 0.03, 0.0},
}};

// A negative category becomes a huge size_t here, so at() throws for it just as for one past the
// end.
const MotionLimits& lf_limitsOf(AircraftCategory category) {
  return limits.at(static_cast<size_t>(static_cast<int32_t>(category)));
}

}  // namespace

double gf_maxBankRate(AircraftCategory category) {
  return lf_limitsOf(category).maxBankRateDeg * kDegreesToRadians;
}
double gf_maxBank(AircraftCategory category) { return lf_limitsOf(category).maxBankDeg * kDegreesToRadians; }
double gf_maxPitchRate(AircraftCategory category) {
  return lf_limitsOf(category).maxPitchRateDeg * kDegreesToRadians;
}
double gf_takeOffSpeedKt(AircraftCategory category) { return lf_limitsOf(category).takeOffSpeedKt; }

}  // namespace tlx
