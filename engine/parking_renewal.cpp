// The renewal of the static parking: its steps in order, the live parked aircraft, the
// statics from parked traffic, the quota and the removals.
#include "engine/parking_renewal.h"

#include <fmt/format.h>

#include <algorithm>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "engine/motion_rules.h"
#include "engine/park_limit.h"
#include "engine/parked_counts.h"
#include "engine/removal.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Renews the static parking in one pass, starting here by wiping the stands' marks and then
// excluding the reserved stand again. Three lists share the outcome: plannedPositions holds what
// is to be placed, keptStatics what stays, and staticRemovals what leaves. The steps move entries
// between them, and removeQueuedStatics at the end turns the queue into removals. The order
// counts: live aircraft take their stands before parked traffic is mapped, and kept statics take
// theirs before open positions are filled.
void lf_prepareStands() {
  for (Stand& stand : gf_standList()) {
    stand.taken = false;
    stand.excluded = false;
    stand.blocked = false;
    int32_t number = 0;
    for (StandOption& option : stand.options) option.number = ++number;
  }
  excludeReservedStands();
}

void lf_takeStandsOf(const auto& records) {
  for (Stand& stand : gf_standList()) {
    if (std::any_of(records.begin(), records.end(),
                    [&stand](const auto& record) { return record.stand == stand.number; }))
      gf_takeStand(&stand);
  }
}

// Marking the state makes code that looks for ACTIVE statics skip this one, while
// removeQueuedStatics still accepts it.
void lf_queueRemoval(SimAircraft* parked, bool markRemoving) {
  if (markRemoving) parked->state = SimState::REMOVINGFROMSIM;
  staticRemovals.push_back({parked->callsign, parked->standNumber});
}

}  // namespace

// Swaps a departing static for a new position at the same stand: callsign2 and callsign3 go into
// the plan, the present callsign into the removal queue. The total stays the same, with one kept
// entry less and one planned more.
void gf_replaceDepartingStatics() {
  const int64_t now = runState.timeOfWeekWord;
  for (const KeptStatic& kept : keptStatics) {
    if (!kept.departsNow) continue;
    plannedPositions.push_back({0, 1, kept.stand, gf_slotsSince(kept.parkedWeekTime, now), kept.airline,
                                kept.type, kept.callsign2, kept.callsign3, kept.registration, false});
    staticRemovals.push_back({kept.callsign, kept.stand});
  }
  std::erase_if(keptStatics, [](const KeptStatic& kept) { return kept.departsNow; });
}

std::vector<KeptStatic> keptStatics;
std::vector<StaticRemoval> staticRemovals;
std::vector<LiveParkedEntry> liveParkedList;

void gf_applyParkTraffic(bool fullRefresh) {
  const TimeOfWeek time = logPlanHeader();
  gf_rebuildCallsignIndex();
  displayState.softMarker.set(false);
  displayState.weekMarker.set(false);
  staticRemovals.clear();
  keptStatics.clear();
  liveParkedList.clear();
  plannedPositions.clear();
  lf_prepareStands();
  if (fullRefresh) {
    for (const SimAircraft& parked : staticAircraftList) {
      if (parked.state == SimState::ACTIVE && parked.planKind == 1 && gf_ofThisVisit(parked))
        staticRemovals.push_back({parked.callsign, parked.standNumber});
    }
  }
  const int64_t wanted = wantedStaticCount();
  parkingAdjustmentsLive(wanted);
  // One request per renewal: the mapping of the parked traffic takes this reply.
  if (gf_fetchParkedTraffic()) {
    addNewPtPositions();
    // Parked traffic alone decides here, so filling, matching and the quota are skipped, but the
    // queue must still be worked off.
    if (RT_PARKTRAFFIC_ONLY.current) {
      gf_setStatusText(fmt::format("ParkTraffic changes: {} to be removed, {} to be added",
                                   staticRemovals.size(), plannedPositions.size()),
                       true);
      removeQueuedStatics();
      return;
    }
  }
  dropStalePositions(fullRefresh);
  const auto extra = static_cast<int64_t>(liveParkedList.size() + keptStatics.size());
  lf_takeStandsOf(keptStatics);
  // With 30 wanted, 12 planned, 8 live and 5 kept, 18 differs from 13 and positions are filled;
  // with 10 live and 8 kept, 18 equals 18 and nothing is missing.
  if (wanted - static_cast<int64_t>(plannedPositions.size()) != extra) fillPositions(time, wanted, extra);
  matchPlanToParked(time);
  gf_replaceDepartingStatics();
  // Runs before the sort, so the planned entries dropped are those added last, whatever their age.
  trimPlanToQuota(wanted);
  gf_sortPlanOldestFirst();
  gf_setStatusText(fmt::format("Parking adjustments: {} to be removed, {} to be added\n",
                               staticRemovals.size(), plannedPositions.size()),
                   true);
  removeQueuedStatics();
}

void parkingAdjustmentsLive(int64_t wanted) {
  liveParkedList = gf_listLiveParked(gf_parkedClockNow());
  const auto parked = static_cast<int64_t>(liveParkedList.size());
  if (!RT_PARKTRAFFIC_ONLY.current && wanted > 0 && parked > wanted) {
    gf_setStatusText(fmt::format("Parking adjustments: {} more live ac than wanted", parked - wanted), true);
    removeLiveParkedOverQuota(parked - wanted);
    // The first list still names the aircraft just removed, so it is read again before stands are
    // taken from it.
    liveParkedList = gf_listLiveParked(gf_parkedClockNow());
  }
  for (Stand& stand : gf_standList()) {
    if (std::any_of(liveParkedList.begin(), liveParkedList.end(),
                    [&stand](const LiveParkedEntry& entry) { return entry.standNumber == stand.number; }))
      gf_takeStand(&stand);
  }
}

void addNewPtPositions() {
  mapParkTrafficToStands();
  for (SimAircraft& parked : staticAircraftList) {
    if (parked.state != SimState::ACTIVE || parked.planKind != 0 || !gf_ofThisVisit(parked)) continue;
    // A static whose planHexid is in the live snapshot goes regardless; otherwise it stays only if
    // the parked traffic still puts it on the same stand.
    if (!liveHexidSnapshot.contains(parked.planHexid)) {
      const auto position = std::find_if(plannedPositions.begin(), plannedPositions.end(),
                                         [&parked](const PlannedPosition& planned) {
                                           return gf_isStaticOf(planned.callsign, parked.callsign) ||
                                                  gf_isStaticOf(planned.callsign2, parked.callsign) ||
                                                  planned.registration == parked.registration;
                                         });
      if (position != plannedPositions.end() && position->stand == parked.standNumber) {
        keptStatics.push_back(gf_keptStatic(parked));
        // The plan entry goes, or the same aircraft would be placed a second time on its stand.
        plannedPositions.erase(position);
        continue;
      }
    }
    lf_queueRemoval(&parked, true);
  }
  gf_logLine("{} new parking position{} from PT", plannedPositions.size(),
             gf_pluralSuffix(plannedPositions.size()));
}

void dropStalePositions(bool fullRefresh) {
  if (fullRefresh) return;
  const int64_t now = runState.timeOfWeekWord;
  for (SimAircraft& parked : staticAircraftList) {
    if (parked.state != SimState::ACTIVE || parked.planKind != 1 || !gf_ofThisVisit(parked)) continue;
    const auto position = std::find_if(
        plannedPositions.begin(), plannedPositions.end(), [&parked](const PlannedPosition& planned) {
          return planned.stand == parked.standNumber || gf_isStaticOf(planned.callsign, parked.callsign);
        });
    if (position == plannedPositions.end()) continue;
    // Ranked by slots since now: earlier or the same half hour is at least as many slots ago.
    const int32_t arrivalAge = gf_slotsSince(gf_weekTimeBefore(now, position->age), now);
    const bool same =
        gf_isStaticOf(position->callsign, parked.callsign) && gf_sameAirlineAndType(*position, parked);
    // A planned age of 10 against a static parked 6 slots ago drops the plan entry and the static
    // stays. An age of 3 keeps the entry and queues the static, unless callsign, airline and type
    // all match.
    if (arrivalAge >= gf_slotsSince(parked.parkedWeekTime, now) || same) {
      plannedPositions.erase(position);
    } else {
      lf_queueRemoval(&parked, true);
    }
  }
}

// Gives way in a fixed order: planned positions, then kept statics, then live aircraft, so nothing
// already in the simulator is given up here while the plan can shrink. With 10 wanted and 3
// planned, 5 kept and 4 live, the surplus of 2 takes 2 planned positions.
void trimPlanToQuota(int64_t wanted) {
  int64_t surplus =
      static_cast<int64_t>(plannedPositions.size() + keptStatics.size() + liveParkedList.size()) - wanted;
  for (; surplus > 0 && !plannedPositions.empty(); --surplus) plannedPositions.pop_back();
  for (; surplus > 0 && !keptStatics.empty(); --surplus) {
    staticRemovals.push_back({keptStatics.back().callsign, keptStatics.back().stand});
    keptStatics.pop_back();
  }
  for (; surplus > 0 && !liveParkedList.empty(); --surplus) {
    const int32_t stand = liveParkedList.back().standNumber;
    const auto live =
        std::find_if(liveAircraftList.begin(), liveAircraftList.end(),
                     [stand](const LiveAircraft& aircraft) { return aircraft.standNumber == stand; });
    if (live != liveAircraftList.end()) removeAircraftFromSim(&*live);
    liveParkedList.pop_back();
  }
}

// Matches by stand, not callsign, and passes over statics of earlier visits, which may carry the
// same stand number from another airport. An entry without a match is dropped with the queue.
void removeQueuedStatics() {
  for (const StaticRemoval& removal : staticRemovals) {
    const auto parked = std::find_if(
        staticAircraftList.begin(), staticAircraftList.end(), [&removal](const SimAircraft& aircraft) {
          return aircraft.standNumber == removal.stand && gf_ofThisVisit(aircraft);
        });
    if (parked == staticAircraftList.end()) continue;
    if (parked->state == SimState::ACTIVE || parked->state == SimState::REMOVINGFROMSIM)
      removeAircraftFromSim(&*parked);
  }
  staticRemovals.clear();
}

void gf_resetParkingRenewal() {
  keptStatics.clear();
  staticRemovals.clear();
  liveParkedList.clear();
}

}  // namespace tlx
