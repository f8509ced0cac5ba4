// The aircraft categories: the keys of every per-category table. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace tlx {

enum class AircraftCategory : int32_t {
  Light = 0,
  Buzjets = 1,
  Large = 2,
  Heavy = 3,
  HighPerf = 4,
  Rotorcraft = 5
};

inline constexpr size_t aircraftCategoryCount = 6;

// "Light", "Buzjets", "Large", "Heavy", "HighPerf" or "Rotorcraft"; std::out_of_range for
// any other value.
std::string_view gf_aircraftCategoryName(AircraftCategory category);

}  // namespace tlx
