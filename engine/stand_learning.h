// Stand history learning: each time a live aircraft arrives at a stand, is born on one,
// leaves one or changes type on one, the half hours of its stay are recorded in a learned
// option of the stand, so that the static parking can later park such aircraft there.
//
// Modes: 0 arrived (or changed type there), 1 born on the stand, 2 left it, 3 its reports
// moved it away; 2 and 3 mark the option coupled (a departure).
// Stays that are spread over the slots since the option's last slot: 1 to 11 slots for a
// cargo aircraft, 1 to 7 for a Heavy, 1 to 5 for any other; a longer stay gets a new option.
// Only registrations that the aircraft database knows are learned.
// Call order: the live parking, the births and the ground motion call it (the tick carries
// out StandUse requests with it). Threads: the worker thread (owner of the stand list).
#pragma once

#include <cstdint>
#include <string_view>

#include "airports/stand.h"
#include "core/run_state.h"
#include "engine/aircraft.h"

namespace tlx {

// The modes of lf_addRealStandOption.
inline constexpr int32_t kStandUseArrived = 0;  // also a type change on the stand
inline constexpr int32_t kStandUseTypeChanged = 0;
inline constexpr int32_t kStandUseBorn = 1;
inline constexpr int32_t kStandUseLeft = 2;
inline constexpr int32_t kStandUseJumped = 3;

void lf_addRealStandOption(int32_t standNumber, const SimAircraft& aircraft, int32_t mode);

// Where an option was last recorded: day, slot and the option's number.
struct StayRecord {
  int32_t day = 0;
  int32_t slot = 0;
  int32_t number = 0;
};

// Fills the option numbered record->number with the slots since the record (across midnight
// into a new option of today); false when the stay is too long or of no slot. The record
// then holds now. True without a change for option 0 or a record of now.
bool recordStay(TimeOfWeek now, Stand* stand, int32_t number, StayRecord* record, const AircraftData& aircraft,
                std::string_view registration, bool coupled);

}  // namespace tlx
