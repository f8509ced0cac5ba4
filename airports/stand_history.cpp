// Matching, comparing and recording the usage history of stands.
#include "airports/stand_history.h"

#include <exception>
#include <stdexcept>

#include "core/display_state.h"
#include "core/log.h"
#include "refdata/registrations.h"

namespace tlx {

// Records stays at stands as StandOption entries and compares those entries with aircraft. A stay
// starts with appendStandOption, which appends an option holding one half-hour slot and returns
// its number; the later calls use that number to find the option again, widen its slots and fill
// in callsigns. No pointer into the options vector is kept between calls, because an append may
// move its elements. Appending raises the shared change count, while the slot and callsign updates
// leave it alone.
std::atomic<int32_t> standHistoryUpdates{0};

namespace {

std::string lf_withoutTrailingUnderscore(std::string_view text) {
  if (!text.empty() && text.back() == '_') text.remove_suffix(1);
  return std::string(text);
}

// The range test comes before the cast, so a negative slot raises the exception rather than
// turning into a huge index.
HalfHourSet lf_oneSlot(int32_t slot) {
  if (slot < 0 || slot >= kHalfHourSlots) throw std::out_of_range("invalid bitset position");
  HalfHourSet set;
  set.set(static_cast<size_t>(slot));
  return set;
}

// The first option with the number wins. The pointer holds only until the options vector next
// grows.
StandOption* lf_findOption(Stand* stand, int32_t number) {
  for (StandOption& option : stand->options)
    if (option.number == number) return &option;
  return nullptr;
}

// Sets one slot; the bitset raises std::out_of_range for a slot outside 0..47.
void lf_setSlot(StandOption* option, int32_t slot) { option->halfHours.set(static_cast<size_t>(slot)); }

}  // namespace

// The atomic increment yields the value reached by this very call, so the number shown needs no
// second read.
void gf_countStandHistoryUpdate() { displayState.standUpdateCount.set(++standHistoryUpdates); }

void gf_setStandHistoryUpdates(int32_t count) {
  standHistoryUpdates = count;
  displayState.standUpdateCount.set(count);
}

bool gf_standOptionMatches(const StandOption& option, std::string_view callsign,
                           const AircraftData& aircraft) {
  if (option.number == 0 || !option.hard) return false;
  // Either callsign is enough, whatever the airline and type. Two empty texts compare equal as
  // well, so an option without callsign2 matches an empty callsign; the stand search therefore
  // tests for an empty callsign itself.
  if (callsign == option.callsign || callsign == option.callsign2) return true;
  return option.airline == aircraft.airline && option.type == aircraft.type;
}

std::pair<int32_t, bool> appendStandOption(Stand* stand, const AircraftData& aircraft, TimeOfWeek time,
                                           std::string_view callsign, std::string_view registration,
                                           bool coupled) {
  if (registration.empty()) return {0, false};
  std::string trimmed = lf_withoutTrailingUnderscore(callsign);
  // Raises for a bad slot here, before anything in the stand has changed.
  const HalfHourSet slot = lf_oneSlot(time.slot);
  // Free as long as the numbers run from 1 without gaps, as lf_readOptions gives them: with three
  // options the new one gets 4.
  const auto number = static_cast<int32_t>(stand->options.size() + 1);
  std::string airline = aircraft.airline;
  std::string type = aircraft.type;
  if (const auto info = gf_findRegistration(registration)) {
    airline = info->operatorCode.empty() ? info->airline : info->operatorCode;
    type = info->type;
  }
  // The whole slot sets are compared. An option already widened to slots 20 and 21 does not block
  // a new one for slot 21; an option with slot 21 alone does.
  for (const StandOption& option : stand->options)
    if (option.registration == registration && option.day == time.day && option.halfHours == slot)
      return {0, false};
  StandOption option;
  option.airline = std::move(airline);
  option.type = std::move(type);
  option.registration = std::string(registration);
  option.callsign = std::move(trimmed);
  option.halfHours = slot;
  option.number = number;
  option.day = time.day;
  // Tells learned options from those of readParkpositions, which have source 1.
  option.source = 0;
  option.hard = true;
  option.coupled = coupled;
  stand->options.push_back(std::move(option));
  gf_countStandHistoryUpdate();
  return {number, true};
}

void setOptionCallsign(Stand* stand, int32_t number, std::string_view callsign) {
  const std::string text = lf_withoutTrailingUnderscore(callsign);
  // Number 0 is what appendStandOption returns for a refused stay, so its result can be passed on
  // unchecked. A callsign of just "_" is empty by now and is ignored too.
  if (text.empty() || number == 0) return;
  StandOption* option = lf_findOption(stand, number);
  if (option == nullptr) return;
  if (option->callsign.empty())
    option->callsign = text;
  else if (text != option->callsign && text != option->callsign2)
    option->callsign2 = text;  // a third callsign replaces the second
}

bool updateOptions(Stand* stand, std::vector<int32_t>* slots, int32_t number) {
  try {
    StandOption* option = lf_findOption(stand, number);
    if (option == nullptr) return false;
    while (!slots->empty()) {
      // Set first, popped afterwards: a slot out of range raises, stays at the back of the list
      // and ends the call with false, while the slots set before it remain set.
      lf_setSlot(option, slots->back());
      slots->pop_back();
    }
    return true;
  } catch (const std::exception& error) {
    gf_logError("{} exception:{}", "updateOptions", error.what());
    return false;
  }
}

bool updateOptionsWrapped(Stand* stand, std::vector<int32_t>* slots, int32_t firstNumber,
                          int32_t secondNumber) {
  try {
    StandOption* first = lf_findOption(stand, firstNumber);
    if (first == nullptr) return false;
    // A list from slot 1 with four entries is 1, 0, 47, 46. From the back, 46 and 47 go into the
    // first option, 0 into the second, and 1 stays in the list. When the back is 0, the stay
    // reaches no further than midnight and the first option gets nothing, though it must exist.
    if (!slots->empty() && slots->back() != 0) {
      while (!slots->empty()) {
        const int32_t slot = slots->back();
        lf_setSlot(first, slot);
        slots->pop_back();
        if (slot == kHalfHourSlots - 1) break;
      }
    }
    // Looked up after the first option was written, so false for a missing second option does not
    // mean that nothing changed.
    StandOption* second = lf_findOption(stand, secondNumber);
    if (second == nullptr) return false;
    while (slots->size() > 1) {
      lf_setSlot(second, slots->back());
      slots->pop_back();
    }
    return true;
  } catch (const std::exception& error) {
    gf_logError("{} exception:{}", "updateOptionsWrapped", error.what());
    return false;
  }
}

// Appends without clearing the list. Slot 1 with n = 3 gives 1, 0, 47, so the oldest slot lies at
// the back, where the update functions start.
void walkBackSlots(std::vector<int32_t>* slots, int32_t n, TimeOfWeek time) {
  int32_t slot = time.slot;
  for (int32_t i = 0; i < n; ++i) {
    slots->push_back(slot);
    slot = slot == 0 ? kHalfHourSlots - 1 : slot - 1;
  }
}

std::vector<int32_t> precedingSlots(TimeOfWeek time, int32_t n) {
  std::vector<int32_t> slots;
  slots.reserve(kHalfHourSlots);
  walkBackSlots(&slots, n, time);
  return slots;
}

}  // namespace tlx
