// The learning of stand use from live aircraft: lf_addRealStandOption and recordStay.
#include "engine/stand_learning.h"

#include <exception>
#include <string>
#include <vector>

#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "core/log.h"
#include "refdata/registrations.h"

namespace tlx {
namespace {

// Turns the presence of a live aircraft on a stand into half-hour slots of a learned option. The
// aircraft is known by its registration; its option of today is left as it is, extended by
// recordStay, or joined by a new one when the gap is too long or a departure has closed it.
// Options are addressed by number or index, because appending one may move the others.
constexpr int32_t kSlotsPerWeek = 7 * kHalfHourSlots;

// Source 1 is an option of the stand file, source 0 a learned one. Number 0 marks an option out of
// use.
bool lf_usable(const StandOption& option, int32_t source, int32_t day, std::string_view registration) {
  return option.source == source && option.hard && option.number != 0 && option.day == day &&
         option.registration == registration;
}

// One more than the longest stay (in slots) that is spread over the slots.
int32_t lf_stayLimit(const AircraftData& aircraft) {
  // Cargo is asked first, so a Heavy freighter gets 12 and not 8.
  if (aircraft.cargo) return 12;
  if (aircraft.category == AircraftCategory::Heavy) return 8;
  return 6;
}

// Gives -1 for an empty set.
int32_t lf_highestSlot(const HalfHourSet& slots) {
  for (int32_t slot = kHalfHourSlots - 1; slot >= 0; --slot)
    if (slots.test(static_cast<size_t>(slot))) return slot;
  return -1;
}

void lf_newOption(Stand* stand, const AircraftData& aircraft, TimeOfWeek now, std::string_view registration,
                  bool coupled) {
  appendStandOption(stand, aircraft, now, aircraft.callsign, registration, coupled);
}

}  // namespace

bool recordStay(TimeOfWeek now, Stand* stand, int32_t number, StayRecord* record, const AircraftData& aircraft,
                std::string_view registration, bool coupled) {
  if (number == 0 || (record->day == now.day && record->slot == now.slot)) return true;
  // From day 2 slot 46 to day 3 slot 1 this is 48 + 1 - 46 = 3.
  int32_t elapsed = (now.day - record->day) * kHalfHourSlots + now.slot - record->slot;
  // The week wraps from day 7 to day 1: day 7 slot 47 to day 1 slot 0 gives -335, and adding 336
  // makes it 1. An earlier slot of the same day becomes nearly a week and fails the limit below.
  if (elapsed < 0) elapsed += kSlotsPerWeek;
  if (elapsed < 1 || elapsed >= lf_stayLimit(aircraft)) return false;
  if (record->day == now.day) {
    std::vector<int32_t> slots = precedingSlots(now, elapsed);
    if (updateOptions(stand, &slots, number)) setOptionCallsign(stand, number, aircraft.callsign);
  } else {
    // Today's option has to exist before the slots are spread, since those after midnight go into
    // it. If it cannot be added, the record stays as it was.
    const auto [today, added] = appendStandOption(stand, aircraft, now, aircraft.callsign, registration, coupled);
    if (!added) return false;
    std::vector<int32_t> slots;
    walkBackSlots(&slots, elapsed, now);
    updateOptionsWrapped(stand, &slots, number, today);
    setOptionCallsign(stand, number, aircraft.callsign);
    setOptionCallsign(stand, today, aircraft.callsign);
  }
  record->day = now.day;
  record->slot = now.slot;
  return true;
}

void lf_addRealStandOption(int32_t standNumber, const SimAircraft& aircraft, int32_t mode) {
  const TimeOfWeek now = gf_timeOfWeekFromWord(runState.timeOfWeekWord.load());
  try {
    std::string registration = aircraft.registration;
    // A registration may carry the trailing underscore too; the database is asked without it.
    if (!registration.empty() && registration.back() == '_') registration.pop_back();
    if (registration.empty()) return;
    const auto entry = gf_findRegistration(registration);
    if (!entry) return;
    // Learned under the airline and type the database gives the registration.
    AircraftData learner = aircraft;
    // Written to a copy, so the caller's aircraft keeps its own airline and type.
    learner.airline = entry->airline;
    learner.type = entry->type;
    Stand* stand = gf_findStandByNumber(standNumber);
    if (stand == nullptr) return;
    const size_t slot = static_cast<size_t>(now.slot);
    for (const StandOption& option : stand->options) {
      // The stand file places this aircraft here at other times of today.
      if (lf_usable(option, 1, now.day, registration) && !option.halfHours.test(slot)) return;
    }
    const bool coupled = mode == 2 || mode == 3;
    // The size stands for "none found".
    size_t found = stand->options.size();
    for (size_t index = 0; index < stand->options.size(); ++index) {
      if (lf_usable(stand->options[index], 0, now.day, registration)) {
        found = index;
        break;
      }
    }
    // A coupled option is closed by its departure. After leaving in slot 20, a return in slot 25
    // starts a new option and does not fill the slots between.
    if (found == stand->options.size() ||
        (stand->options[found].coupled && !stand->options[found].halfHours.test(slot))) {
      lf_newOption(stand, learner, now, registration, coupled);
      return;
    }
    if (stand->options[found].halfHours.test(slot)) {
      if (coupled) stand->options[found].coupled = true;
      return;
    }
    const int32_t last = lf_highestSlot(stand->options[found].halfHours);
    // Without a recorded slot there is nothing to extend from, so nothing is learned.
    if (last < 0) return;
    const int32_t number = stand->options[found].number;
    StayRecord record{stand->options[found].day, last, number};
    // Last slot 20 and now 23 fills the gap; for an aircraft that is neither cargo nor Heavy, now
    // 26 is 6 slots on and gets a new option. An option whose last slot lies later than now is
    // refused as well and leads to a new one.
    if (!recordStay(now, stand, number, &record, learner, registration, coupled))
      lf_newOption(stand, learner, now, registration, coupled);
    // The options may have moved when one was appended.
    if (coupled) stand->options[found].coupled = true;
  } catch (const std::exception& error) {
    gf_logError("{}: hh_now: {}, {}", "lf_addRealStandOption", now.slot, error.what());
  }
}

}  // namespace tlx
