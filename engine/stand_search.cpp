// The planner's searches over the stand history.
#include "engine/stand_search.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <string>

#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "core/log.h"
#include "core/random.h"
#include "core/settings_table.h"
#include "engine/parking_renewal.h"
#include "refdata/aircraft_types.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Fills free stands with parked aircraft drawn from the stand history. For each stand neither
// excluded nor taken, a pass gathers the options that cover the wanted half hour, settles on one,
// gives it up if that aircraft already appears elsewhere, and otherwise lists a position and takes
// the stand. Passes affect one another through the taken stands and the option numbers set to 0,
// so their order matters. Further functions tell whether an option covered the recent past of a
// parked static, and give a live aircraft the callsign pair of its history option.
constexpr int32_t kCandidateReserve = 256;

// Day 1 slot 1 with offset 3 gives slot -2, hence day 7 slot 46. It goes back one day at most, so
// the offset must not exceed the slot by more than 48.
TimeOfWeek lf_halfHourBefore(TimeOfWeek time, int32_t offset) {
  TimeOfWeek searched{time.day, time.slot - offset};
  if (searched.slot < 0) {
    searched.slot += 48;
    searched.day = searched.day == 1 ? 7 : searched.day - 1;
  }
  return searched;
}

// Day 7 slot 47 is followed by day 1 slot 0.
TimeOfWeek lf_nextHalfHour(TimeOfWeek time) {
  if (time.slot < 47) return {time.day, time.slot + 1};
  return {time.day == 7 ? 1 : time.day + 1, 0};
}

// The first ACTIVE static of this visit at the stand number; null when none.
const SimAircraft* lf_firstActiveStaticAt(int32_t number) {
  for (const SimAircraft& parked : staticAircraftList) {
    if (parked.state == SimState::ACTIVE && parked.standNumber == number && gf_ofThisVisit(parked))
      return &parked;
  }
  return nullptr;
}

// A static at one of the stand's conflicts stands closer than the two half spans.
bool lf_conflictsWithStatic(const Stand& stand, const StandOption& option) {
  const GeoPoint here{stand.latitude, stand.longitude};
  for (const int32_t conflict : stand.conflicts) {
    const SimAircraft* parked = lf_firstActiveStaticAt(conflict);
    if (parked == nullptr) continue;
    // Measured from the position stored with the static, without a margin: a distance equal to the
    // sum of the half spans passes.
    if (gf_distanceNm(parked->standPosition, here) <
        gf_halfWingspanOf(option.type) + gf_halfWingspanOf(parked->type))
      return true;
  }
  return false;
}

void lf_collectCandidates(const Stand& stand, TimeOfWeek searched, bool real, bool sameDay,
                          std::vector<int32_t>* candidates) {
  // Cleared before the early return, so a blocked stand leaves no candidates of the stand before
  // it.
  candidates->clear();
  if ((stand.helipad && !HELICOPTERS.current) || stand.blocked) return;
  for (const StandOption& option : stand.options) {
    // Without sameDay an option of any weekday will do, as long as it covers the slot.
    if (option.number == 0 || (sameDay && option.day != searched.day) || option.hard != real ||
        !option.halfHours.test(static_cast<size_t>(searched.slot)))
      continue;
    // Asked per option and not per stand, because a smaller type may fit beside a neighbour where
    // a larger one does not.
    if (lf_conflictsWithStatic(stand, option)) continue;
    candidates->push_back(option.number);
  }
}

// The option number of the history static that already stands here, so that the plan keeps
// it; 0 when none.
int32_t lf_backedOption(const Stand& stand) {
  // Statics with planKind 0 do not come from the history and are skipped. The airline and type
  // must agree as well as one of the two callsigns.
  for (const SimAircraft& parked : staticAircraftList) {
    if (parked.planKind == 0 || parked.standNumber != stand.number || !gf_ofThisVisit(parked)) continue;
    for (const StandOption& option : stand.options) {
      if ((gf_isStaticOf(option.callsign, parked.callsign) ||
           gf_isStaticOf(option.callsign2, parked.callsign)) &&
          gf_sameAirlineAndType(option, parked))
        return option.number;
    }
  }
  return 0;
}

// Tells whether the aircraft is still here in the half hour after the planned time. An option
// without a second callsign counts as staying.
bool lf_staysNextSlot(const Stand& stand, const StandOption& chosen, TimeOfWeek time) {
  if (chosen.callsign2.empty()) return true;
  const TimeOfWeek next = lf_nextHalfHour(time);
  if (next.day == time.day) return chosen.halfHours.test(static_cast<size_t>(next.slot));
  // Past midnight the stay continues in another option, so the next day's options are searched for
  // the same airline and type in slot 0. For slot 47 of day 3 that is an option of day 4.
  return std::any_of(stand.options.begin(), stand.options.end(), [&](const StandOption& option) {
    return option.number > 0 && option.day == next.day && gf_sameAirlineAndType(option, chosen) &&
           option.halfHours.test(0);
  });
}

void lf_searchStand(Stand* stand, TimeOfWeek time, TimeOfWeek searched, bool real, bool sameDay,
                    int32_t offset, std::vector<int32_t>* candidates, std::vector<PlannedPosition>* list) {
  lf_collectCandidates(*stand, searched, real, sameDay, candidates);
  if (candidates->empty()) return;
  if (candidates->size() > 1) {
    // What already stands here wins over the draw, so a renewed plan does not swap aircraft at
    // random.
    if (const int32_t backed = lf_backedOption(*stand); backed != 0) {
      candidates->front() = backed;
    } else {
      // Taking the front after the shuffle is the random draw.
      std::shuffle(candidates->begin(), candidates->end(), gf_threadRandom());
    }
  }
  const int32_t first = candidates->front();
  const auto chosen = std::find_if(
      stand->options.begin(), stand->options.end(),
      [first](const StandOption& option) { return option.number > 0 && option.number == first; });
  if (chosen == stand->options.end()) return;
  // The other candidates are not tried in this pass. The stand stays free, so a later pass may
  // still fill it from another option.
  if (isHistoryCallsignLive(*chosen)) {
    chosen->number = 0;  // no later search of this plan uses it; the renewal renumbers
    return;
  }
  // Listed before the stand is taken: if this throws, the stand is still free.
  list->push_back({0, 1, stand->number, offset, chosen->airline, chosen->type, chosen->callsign,
                   chosen->callsign2, chosen->registration, lf_staysNextSlot(*stand, *chosen, time)});
  gf_takeStand(stand);
}

}  // namespace

// Finds ABC12 when the set holds ABC12 or ABC12_. It does not work the other way round: asking for
// ABC12_ does not find ABC12.
bool callsignSetContains(const CallsignSet& set, std::string_view text) {
  if (set.contains(text)) return true;
  std::string underscored;
  underscored.reserve(text.size() + 1);
  underscored.append(text).push_back('_');
  return set.contains(underscored);
}

void lf_searchStands(TimeOfWeek time, bool real, bool sameDay, int32_t offset,
                     std::vector<PlannedPosition>* list) {
  // The offset moves the half hour searched for, while time stays the planned moment, which the
  // question about the next slot needs.
  const TimeOfWeek searched = lf_halfHourBefore(time, offset);
  std::vector<int32_t> candidates;
  // One buffer serves all the stands, which saves an allocation for each.
  candidates.reserve(kCandidateReserve);
  for (Stand& stand : gf_standList()) {
    if (stand.excluded || stand.taken) continue;
    try {
      lf_searchStand(&stand, time, searched, real, sameDay, offset, &candidates, list);
    } catch (const std::exception& error) {
      // One bad stand costs only that stand.
      gf_logError("{}: day: {}, offset {}: {}", "lf_searchStands",
                  fmt::format("[{},{}]", time.day, time.slot), offset, error.what());
    }
  }
}

// Keeps one aircraft from appearing twice. The first hit among planned positions, live callsigns,
// statics and live parked aircraft decides; a hit makes lf_searchStand put the option out of use.
bool isHistoryCallsignLive(const StandOption& option) {
  if (!option.registration.empty() && std::any_of(plannedPositions.begin(), plannedPositions.end(),
                                                  [&option](const PlannedPosition& position) {
                                                    return position.registration == option.registration;
                                                  }))
    return true;
  // The snapshot lookup also accepts the callsign with an underscore added, so a live ghost blocks
  // its history aircraft.
  if (!option.callsign.empty() && callsignSetContains(liveCallsignSnapshot, option.callsign)) return true;
  if (!option.callsign2.empty() && callsignSetContains(liveCallsignSnapshot, option.callsign2)) return true;
  if (findHistoryCallsignInStatics(staticAircraftList, option)) return true;
  if (findHistoryCallsignInPlan(plannedPositions, option)) return true;
  if (std::any_of(liveParkedList.begin(), liveParkedList.end(), [&option](const LiveParkedEntry& entry) {
        return entry.callsign == option.callsign || entry.callsign == option.callsign2;
      }))
    return true;
  // This last test is for active statics from outside the history, whose own callsign is compared
  // through gf_isStaticOf.
  return std::any_of(staticAircraftList.begin(), staticAircraftList.end(),
                     [&option](const SimAircraft& parked) {
                       return parked.state == SimState::ACTIVE && parked.planKind == 0 &&
                              (gf_isStaticOf(option.callsign, parked.callsign) ||
                               gf_isStaticOf(option.callsign2, parked.callsign) ||
                               parked.registration == option.registration);
                     });
}

// Looks at statics in whatever state, so one still waiting for its creation counts too. Here
// callsign2 is compared, not the static's own callsign.
bool findHistoryCallsignInStatics(const std::vector<SimAircraft>& statics, const StandOption& option) {
  return std::any_of(statics.begin(), statics.end(), [&option](const SimAircraft& parked) {
    return parked.callsign2 == option.callsign || parked.callsign2 == option.callsign2 ||
           parked.registration == option.registration;
  });
}

// The callsigns must be equal to the letter; a trailing underscore makes them differ.
bool findHistoryCallsignInPlan(const std::vector<PlannedPosition>& plan, const StandOption& option) {
  return std::any_of(plan.begin(), plan.end(), [&option](const PlannedPosition& position) {
    return position.callsign == option.callsign || position.callsign == option.callsign2 ||
           position.registration == option.registration;
  });
}

// Looks for a covered slot from now back to lookBack slots earlier, both ends included, within
// today. When that reaches past midnight and nothing was found, remaining tells how many slots lie
// in the day before; in the other cases it is -1.
bool gf_standOptionActiveBefore(const SimAircraft& parked, TimeOfWeek time, int32_t lookBack,
                                int32_t* remaining, const StandOption& option) {
  *remaining = -1;
  if (option.day != time.day || option.registration != parked.registration ||
      !gf_sameAirlineAndType(option, parked))
    return false;
  for (int32_t slot = time.slot; slot >= std::max(time.slot - lookBack, 0); --slot) {
    if (option.halfHours.test(static_cast<size_t>(slot))) return true;
  }
  // Slot 3 with a lookBack of 10 tests slots 3 to 0 and leaves 10 - 3 = 7. The cap is 46.
  if (time.slot - lookBack < 0) *remaining = std::min(lookBack - time.slot, 46);
  return false;
}

// Looks back from the end of the given day, for a stay that ended shortly before midnight.
bool gf_standOptionActiveLately(const SimAircraft& parked, int32_t day, int32_t count,
                                const StandOption& option) {
  if (option.day != day || option.registration != parked.registration ||
      !gf_sameAirlineAndType(option, parked))
    return false;
  // Both ends are tested: a count of 7 covers slots 47 down to 40, and 47 or more covers the whole
  // day.
  for (int32_t slot = 47; slot >= std::max(47 - count, 0); --slot) {
    if (option.halfHours.test(static_cast<size_t>(slot))) return true;
  }
  return false;
}

// Matches the live callsign against either half of a pair and stores both halves. The first option
// in stand order that fits wins; without one the aircraft is left unchanged.
void lf_searchForCoupledCsAroundThisTime(TimeOfWeek time, LiveAircraft* aircraft) {
  try {
    // In half hours: 7 hours either way for a Heavy, 5 for the others.
    const int32_t halfWidth = aircraft->category == AircraftCategory::Heavy ? 14 : 10;
    // The window is cut at midnight and does not wrap: slot 5 with a width of 10 gives slots 0 to
    // 15.
    const int32_t from = std::max(time.slot - halfWidth, 0);
    const int32_t to = std::min(time.slot + halfWidth, 47);
    std::string_view callsign = aircraft->callsign;
    // The history is searched without the ghost's underscore; the aircraft's own callsign keeps
    // it.
    if (callsign.ends_with('_')) callsign.remove_suffix(1);
    for (const Stand& stand : gf_standList()) {
      for (const StandOption& option : stand.options) {
        if (option.number == 0 || option.day != time.day || option.airline != aircraft->airline ||
            option.callsign2.empty() || (option.callsign != callsign && option.callsign2 != callsign))
          continue;
        bool inWindow = false;
        for (int32_t slot = from; slot <= to && !inWindow; ++slot)
          inWindow = option.halfHours.test(static_cast<size_t>(slot));
        if (!inWindow) continue;
        // The pair keeps the option's order whichever half matched, so callsign2 can equal the
        // aircraft's own callsign.
        aircraft->callsign2 = option.callsign;
        aircraft->callsign3 = option.callsign2;
        return;
      }
    }
  } catch (const std::exception& error) {
    gf_logError("{}: {}", "lf_searchForCoupledCsAroundThisTime", error.what());
  }
}

}  // namespace tlx
