// The usage history of a stand: which option matches an aircraft, duplicates among options,
// and the operations with which the stand-history learning records a stay (a new option,
// its callsigns, the half hours of a stay and of a stay across midnight), with the count of
// history changes since the learned file was last saved.
//
// Call order: appendStandOption for a new stay, then updateOptions / updateOptionsWrapped
// with slots from precedingSlots / walkBackSlots, then setOptionCallsign.
// Threads: the stands of the stand list are changed on the worker thread only; the count is
// atomic and also read by the window's painting.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "airports/stand.h"
#include "core/run_state.h"
#include "refdata/aircraft_data.h"

namespace tlx {

// Changes to usage histories since the learned file was last saved.
extern std::atomic<int32_t> standHistoryUpdates;

// Raises standHistoryUpdates by one and shows the new count in the window.
void gf_countStandHistoryUpdate();
// Sets the count (0 after a save, a stand-file read or an engine reset) and shows it.
void gf_setStandHistoryUpdates(int32_t count);

// A hard option with a number that names the callsign (as callsign or callsign2) or the
// aircraft's airline and type.
bool gf_standOptionMatches(const StandOption& option, std::string_view callsign, const AircraftData& aircraft);

// A new hard learned option for the registration at that time of week: (its number, true);
// (0, false) and nothing changed for an empty registration or when an option of that
// registration and day holds exactly that one slot. Airline and type come from the
// registration database when it knows the registration. std::out_of_range for a slot
// outside 0..47.
std::pair<int32_t, bool> appendStandOption(Stand* stand, const AircraftData& aircraft, TimeOfWeek time,
                                           std::string_view callsign, std::string_view registration, bool coupled);

// Records the callsign (less one trailing "_") in the option with that number: as its
// callsign, else as callsign2; a third callsign replaces callsign2.
void setOptionCallsign(Stand* stand, int32_t number, std::string_view callsign);

// Sets the slots, taken from the back of the list (left empty), in the first option with
// that number; false when there is none.
bool updateOptions(Stand* stand, std::vector<int32_t>* slots, int32_t number);

// A stay across midnight, slots newest first: the slots of the earlier day (from the back up
// to slot 47) go into the first option, the rest but the newest into the second.
bool updateOptionsWrapped(Stand* stand, std::vector<int32_t>* slots, int32_t firstNumber, int32_t secondNumber);

// Appends n slots: the time's slot, then each preceding half hour (47 after 0).
void walkBackSlots(std::vector<int32_t>* slots, int32_t n, TimeOfWeek time);
std::vector<int32_t> precedingSlots(TimeOfWeek time, int32_t n);

}  // namespace tlx
