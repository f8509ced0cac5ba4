// The engine's aircraft records, state names and aircraft lists.
#include "engine/aircraft.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tlx {
namespace {

// Holds the two aircraft lists, builds their records and turns states into log names. Capacity is
// reserved once and survives clearing, while single live records are erased by swapping. Names are
// found by using the enumerator's value as an index, so this table must follow the order of
// SimState.
constexpr std::array<std::string_view, 5> simStateNames = {
    "buffer", "adding2sim", "active", "liveryrespawn", "removingfromsim",
};

// Indexed by MovementPhase, so the order must match its enumerators.
constexpr std::array<std::string_view, 8> movementPhaseNames = {
    "pushing_back", "pushed_back", "taxi", "take_off", "flying", "parking", "parked", "birth",
};

template <size_t N>
std::string_view lf_nameOf(const std::array<std::string_view, N>& names, int32_t value, const char* what) {
  // The negative test comes first, as the cast would turn such a value into a huge index.
  if (value < 0 || static_cast<size_t>(value) >= N) {
    throw std::out_of_range(std::string(what) + ": no name for " + std::to_string(value));
  }
  return names[static_cast<size_t>(value)];
}

}  // namespace

std::vector<LiveAircraft> liveAircraftList;
std::vector<SimAircraft> staticAircraftList;

std::string_view gf_simStateName(SimState state) {
  return lf_nameOf(simStateNames, static_cast<int32_t>(state), "gf_simStateName");
}

std::string_view gf_movementPhaseName(MovementPhase phase) {
  return lf_nameOf(movementPhaseNames, static_cast<int32_t>(phase), "gf_movementPhaseName");
}

// The base gets only the data; its other fields take their default initializers. The braces make a
// queue of exactly one sample.
LiveAircraft::LiveAircraft(const AircraftData& data, const PositionSample& firstSample, double reportTime)
    : SimAircraft{data}, samples{firstSample}, lastDataTime(reportTime) {}

SimAircraft gf_initStaticAircraft(const AircraftData& data, int32_t standNumber,
                                  const GeoPoint& standPosition, double standHeading, bool standCargo) {
  SimAircraft aircraft{data};
  aircraft.standNumber = standNumber;
  aircraft.standPosition = standPosition;
  aircraft.standHeading = standHeading;
  aircraft.standCargo = standCargo;
  return aircraft;
}

void gf_reserveEngineContainers() {
  static std::once_flag reserved;
  std::call_once(reserved, [] {
    liveAircraftList.reserve(liveAircraftReserve);
    staticAircraftList.reserve(staticAircraftReserve);
  });
}

void gf_clearAircraftLists() {
  liveAircraftList.clear();
  staticAircraftList.clear();
}

void eraseLiveAircraft(size_t index) {
  if (index >= liveAircraftList.size()) {
    throw std::out_of_range("eraseLiveAircraft: index " + std::to_string(index) + " of " +
                            std::to_string(liveAircraftList.size()));
  }
  // Skipped for the last record, which would be moved onto itself. Otherwise another aircraft now
  // sits at this index, so a loop that erases must look at the same index again, and references to
  // the erased or last record no longer hold.
  if (index + 1 != liveAircraftList.size()) liveAircraftList[index] = std::move(liveAircraftList.back());
  liveAircraftList.pop_back();
}

}  // namespace tlx
