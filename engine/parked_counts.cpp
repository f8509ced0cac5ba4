// Counting parked aircraft and their mean parked hours.
#include "engine/parked_counts.h"

#include "core/display_state.h"
#include "core/run_state.h"
#include "engine/aircraft.h"

namespace tlx {
namespace {

// Turns times of week into ages in half-hour slots and sums them into mean parked hours for live
// aircraft and statics. A day and slot become one running index over the 336 slots of a week, so
// an age is a subtraction with one wrap. Both counts read the current time of week once, so a pass
// measures against one and the same now.
constexpr int32_t kSlotsPerWeek = 7 * 48;

int32_t lf_weekIndex(int64_t word) {
  const TimeOfWeek time = gf_timeOfWeekFromWord(word);
  return time.day * 48 + time.slot - 48;
}

// Six slots over two aircraft give 6 / 4 + 0.5 = 2.0 hours.
float lf_meanHours(int64_t slots, int64_t count) {
  if (count == 0) return 0.0F;
  return static_cast<float>(slots) / static_cast<float>(2 * count) + 0.5F;
}

}  // namespace

int32_t gf_slotsSince(int64_t thenWord, int64_t nowWord) {
  const int32_t slots = lf_weekIndex(nowWord) - lf_weekIndex(thenWord);
  // From day 7 slot 40 (index 328) to day 1 slot 2 (index 2) the difference is -326, and adding
  // 336 gives 10 slots.
  return slots < 0 ? slots + kSlotsPerWeek : slots;
}

int64_t gf_weekTimeBefore(int64_t nowWord, int32_t slots) {
  TimeOfWeek time = gf_timeOfWeekFromWord(nowWord);
  time.slot -= slots;
  // Repeated for a kept static's age, which may span days.
  while (time.slot < 0) {
    // Day 1 slot 3 less 100 slots: -97, then -49 on day 7, -1 on day 6, 47 on day 5.
    time.slot += 48;
    time.day = time.day == 1 ? 7 : time.day - 1;
  }
  return gf_timeOfWeekWord(time);
}

int64_t gf_countLiveParked(bool withMean) {
  const int64_t now = runState.timeOfWeekWord;
  int64_t count = 0;
  int64_t slots = 0;
  for (const LiveAircraft& aircraft : liveAircraftList) {
    if (aircraft.state != SimState::ACTIVE || aircraft.phase != MovementPhase::PARKED) continue;
    ++count;
    slots += gf_slotsSince(aircraft.parkedWeekTime, now);
  }
  if (withMean) displayState.liveParkedHours.set(lf_meanHours(slots, count));
  return count;
}

int64_t gf_averageStaticParkedHours(bool update) {
  const int64_t now = runState.timeOfWeekWord;
  int64_t count = 0;
  int64_t slots = 0;
  for (const SimAircraft& aircraft : staticAircraftList) {
    if (aircraft.state != SimState::ACTIVE && aircraft.state != SimState::REMOVINGFROMSIM) continue;
    ++count;
    if (lf_weekIndex(aircraft.parkedWeekTime) <= lf_weekIndex(now))
      slots += gf_slotsSince(aircraft.parkedWeekTime, now);
  }
  if (update && !displayState.weekMarker.get())
    displayState.staticParkedHours.set(lf_meanHours(slots, count));
  return count;
}

}  // namespace tlx
