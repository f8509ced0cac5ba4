// The renewal's judgement of the statics from stand history: kept, replaced by their
// departure callsign, or removed.
#include <algorithm>
#include <string_view>

#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "engine/parked_counts.h"
#include "engine/parking_renewal.h"
#include "engine/stand_search.h"
#include "refdata/aircraft_types.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// The empty check matters because callsign2 and callsign3 may be unset.
bool lf_flyingLive(const std::string& callsign) {
  return !callsign.empty() && liveCallsignSnapshot.contains(callsign);
}

// Already queued to go (a full refresh): not judged again, so that it is not kept too.
bool lf_queued(const SimAircraft& parked) {
  // Stand and callsign must both agree, so a removal queued for another static at the same stand
  // does not hide this one.
  return std::any_of(staticRemovals.begin(), staticRemovals.end(), [&parked](const StaticRemoval& removal) {
    return removal.stand == parked.standNumber && removal.callsign == parked.callsign;
  });
}

// A kept static fills the position, so the position leaves the plan and is not placed again. The
// erase invalidates iterators and shifts later indexes: callers must not use theirs afterwards.
void lf_keep(const SimAircraft& parked, std::vector<PlannedPosition>::iterator position) {
  keptStatics.push_back(gf_keptStatic(parked));
  plannedPositions.erase(position);
}

// A planned position at a conflicting stand would touch the static: the position found.
std::vector<PlannedPosition>::iterator lf_touchingNeighbour(const SimAircraft& parked) {
  for (const Stand& stand : gf_standList()) {
    if (stand.number != parked.standNumber) continue;
    for (const int32_t conflict : stand.conflicts) {
      const auto position =
          std::find_if(plannedPositions.begin(), plannedPositions.end(),
                       [conflict](const PlannedPosition& planned) { return planned.stand == conflict; });
      const Stand* neighbour = gf_findStandByNumber(conflict);
      if (position == plannedPositions.end() || neighbour == nullptr) continue;
      if (gf_distanceNm(parked.standPosition, {neighbour->latitude, neighbour->longitude}) <
          gf_halfWingspanOf(position->type) + gf_halfWingspanOf(parked.type))
        return position;
    }
  }
  return plannedPositions.end();
}

// The stand history still holds the static within the look-back of the last passes, today or
// (when the window reaches past midnight) late on the previous day.
bool lf_backedByHistory(const SimAircraft& parked, const Stand& stand, TimeOfWeek time) {
  // The cap of 47 keeps the window within one day of 48 half hours. After a fill without a soft
  // pass lastSoftOffset is -1 and the real offset decides.
  const int32_t lookBack = std::min(47, std::max(lastRealOffset, lastSoftOffset));
  int32_t remaining = -1;
  for (const StandOption& option : stand.options) {
    if (gf_standOptionActiveBefore(parked, time, lookBack, &remaining, option)) return true;
  }
  // The count the predicate reports for a window past slot 0, whichever option it came from.
  if (time.slot - lookBack >= 0) return false;
  // What is left of the window falls on the day before. At slot 3 with a look-back of 10, 7 half
  // hours remain; at slot 0 with 47 the cap makes it 46. Day 1 wraps back to day 7.
  remaining = std::min(lookBack - time.slot, 46);
  const int32_t previousDay = time.day == 1 ? 7 : time.day - 1;
  return std::any_of(stand.options.begin(), stand.options.end(), [&](const StandOption& option) {
    return gf_standOptionActiveLately(parked, previousDay, remaining, option);
  });
}

// The first rule that applies decides: live callsign, planned position at the same stand, touching
// neighbour, stand history. A static that none of them keeps is queued to go.
void lf_judge(const SimAircraft& parked, TimeOfWeek time) {
  const StaticRemoval removal{parked.callsign, parked.standNumber};
  // The flight of this static is now live under one of its planned callsigns, so the static would
  // be a double.
  if (lf_flyingLive(parked.callsign2) || lf_flyingLive(parked.callsign3)) {
    staticRemovals.push_back(removal);
    return;
  }
  const auto here =
      std::find_if(plannedPositions.begin(), plannedPositions.end(),
                   [&parked](const PlannedPosition& p) { return p.stand == parked.standNumber; });
  if (here != plannedPositions.end()) {
    const bool same =
        gf_sameAirlineAndType(*here, parked) &&
        (gf_isStaticOf(here->callsign, parked.callsign) || gf_isStaticOf(here->callsign2, parked.callsign));
    // The same aircraft in the plan is kept without comparing ages; a different one at the stand
    // goes through queueExpiredStatic, where the later arrival wins.
    if (same) {
      lf_keep(parked, here);
    } else {
      queueExpiredStatic(parked, static_cast<size_t>(here - plannedPositions.begin()));
    }
    return;
  }
  // No position is planned at the stand itself, but one next to it may need the room. If the
  // static wins there, the neighbour's position is the one dropped.
  if (const auto neighbour = lf_touchingNeighbour(parked); neighbour != plannedPositions.end()) {
    queueExpiredStatic(parked, static_cast<size_t>(neighbour - plannedPositions.begin()));
    return;
  }
  const Stand* stand = gf_findStandByNumber(parked.standNumber);
  if (stand != nullptr && lf_backedByHistory(parked, *stand, time)) {
    keptStatics.push_back(gf_keptStatic(parked));
    return;
  }
  staticRemovals.push_back(removal);
}

// The kept static's stay ends with the current half hour, by its stand's history.
void lf_markDeparture(KeptStatic* kept, TimeOfWeek time) {
  // A callsign that does not contain callsign2 is not the arrival callsign, so there is no
  // departure left to switch to. For example, "ABC12*" contains "ABC12" and goes on.
  if (!kept->callsign2.empty() && kept->callsign.find(kept->callsign2) == std::string::npos) return;
  const Stand* stand = gf_findStandByNumber(kept->stand);
  if (stand == nullptr) return;
  std::string_view arrival = kept->callsign;
  if (arrival.ends_with('*')) arrival.remove_suffix(1);
  const auto option = std::find_if(stand->options.begin(), stand->options.end(), [&](const StandOption& o) {
    return o.number > 0 && o.day == time.day && o.callsign == arrival && gf_sameAirlineAndType(o, *kept);
  });
  if (option == stand->options.end()) return;
  if (time.slot < 47) {
    // At slot 20, bit 21 is tested: if it is clear, the stay ends with the current half hour.
    kept->departsNow = !option->halfHours.test(static_cast<size_t>(time.slot + 1));
    return;
  }
  // Slot 47 is the last of the day, so the next half hour is slot 0 of the following day, with day
  // 7 wrapping to 1. The callsign is not compared there: an entry of the same airline and type is
  // enough to continue the stay.
  const int32_t nextDay = time.day == 7 ? 1 : time.day + 1;
  kept->departsNow = std::none_of(stand->options.begin(), stand->options.end(), [&](const StandOption& o) {
    return o.number > 0 && o.day == nextDay && gf_sameAirlineAndType(o, *kept) && o.halfHours.test(0);
  });
}

}  // namespace

// The values are given by position and must follow the member order of KeptStatic. The strings are
// copies, so the entry does not depend on the static's record.
KeptStatic gf_keptStatic(const SimAircraft& parked) {
  return {parked.callsign,       parked.callsign2,   parked.callsign3,
          parked.registration,   parked.airline,     parked.type,
          parked.parkedWeekTime, parked.standNumber, false};
}

// Settles a conflict between a static and a planned position, given by its index in
// plannedPositions, which must be valid. Either the static is queued and the position stays, or
// the static is kept and the position is erased.
void queueExpiredStatic(const SimAircraft& parked, size_t position) {
  const int64_t now = runState.timeOfWeekWord;
  const auto planned = plannedPositions.begin() + static_cast<std::ptrdiff_t>(position);
  // Ranked by slots since now: a later arrival is fewer slots ago.
  const int32_t arrivalAge = gf_slotsSince(gf_weekTimeBefore(now, planned->age), now);
  // At slot 20, a position of slot 18 is 2 slots old and a static parked at slot 10 is 10: 2 < 10,
  // so the static goes. A tie keeps the static.
  if (arrivalAge < gf_slotsSince(parked.parkedWeekTime, now)) {
    staticRemovals.push_back({parked.callsign, parked.standNumber});
    return;
  }
  lf_keep(parked, planned);
}

// Judges each static first, then sorts the whole kept list and marks departures. Judging only
// queues removals and leaves staticAircraftList unchanged, so the loop over it stays valid.
void matchPlanToParked(TimeOfWeek time) {
  for (const SimAircraft& parked : staticAircraftList) {
    // Only statics planned from history (planKind 1) are judged here; those from parked traffic
    // are handled by addNewPtPositions.
    if (parked.state != SimState::ACTIVE || parked.planKind != 1 || !gf_ofThisVisit(parked) ||
        lf_queued(parked))
      continue;
    lf_judge(parked, time);
  }
  const int64_t now = runState.timeOfWeekWord;
  // Latest parked comes first. The sort is stable, so statics parked in the same half hour keep
  // their order.
  std::stable_sort(keptStatics.begin(), keptStatics.end(), [now](const KeptStatic& a, const KeptStatic& b) {
    return gf_slotsSince(a.parkedWeekTime, now) < gf_slotsSince(b.parkedWeekTime, now);
  });
  for (KeptStatic& kept : keptStatics) {
    // Without a second planned callsign there is no departure callsign to show, so the flag stays
    // false.
    if (!kept.callsign3.empty()) lf_markDeparture(&kept, time);
  }
}

}  // namespace tlx
