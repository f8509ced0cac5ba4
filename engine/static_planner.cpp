// Reading the park airport's stands for a plan, the wanted count, the live snapshot, and
// the plan built from parked traffic and stand history.
#include "engine/static_planner.h"

#include <fmt/format.h>

#include <gsl/gsl>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <iterator>
#include <list>
#include <utility>

#include "airports/learned_file.h"
#include "airports/park_airports.h"
#include "airports/park_visit.h"
#include "airports/stand_files.h"
#include "airports/stand_list.h"
#include "airports/stand_lookup.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/traffic_time.h"
#include "engine/park_airport.h"
#include "engine/parked_traffic_hooks.h"
#include "engine/parking_renewal.h"
#include "engine/seen_flights_hooks.h"
#include "engine/tick.h"
#include "refdata/download.h"
#include "simlink/sim_user.h"

namespace tlx {
namespace {

// Loads the park airport's stands and decides which of them get a parked aircraft.
// lf_readParkedFile fills the stand list and settles the run's reserved stand, which
// excludeReservedStands reads later, so it must succeed before planStaticParking runs. A plan
// starts with cleared stand flags, takes parked traffic first, fills up from history and is cut to
// the wanted count. The plan, the snapshots and the stand flags are shared state that these steps
// change in turn, so their order matters.
constexpr double kUserStandNm = 55.0 / 1852.0;

// The stand within 55 m of the user's aircraft on the ground (the nearest, the first of
// equals); empty in the air or when there is none.
std::string lf_userStand(const UserSituation& user) {
  if (!user.onGround) return {};
  double best = kUserStandNm;
  std::string name;
  for (const Stand& stand : gf_standList()) {
    const double distance = gf_distanceNm(user.position, {stand.latitude, stand.longitude});
    // The limit itself counts: best starts at 55 m, so a stand at exactly that distance gets in
    // through name.empty(). After that only a nearer one replaces it.
    if (distance <= kUserStandNm && (name.empty() || distance < best)) {
      best = distance;
      name = stand.id;
    }
  }
  return name;
}

// The user's airport first in the park airports list, with the stand the user stands on.
void lf_enterUserAirport(const ActiveParkAirport& park, const std::string& userStand) {
  gf_withParkAirports([&](std::list<ParkAirport>& list) {
    if (list.empty() || list.front().code != park.code) {
      list.push_front({park.code, userStand, park.position, 0.0});
      gf_updateMyParkAirports();
    } else if (!userStand.empty() && userStand != list.front().reservedStand) {
      // An empty userStand, as in the air, leaves the stored stand alone, and an unchanged one
      // skips the update.
      list.front().reservedStand = userStand;
      gf_updateMyParkAirports();
    }
  });
}

// The run's reserved stand: that of the list's first entry when it is the park airport's
// and the airport has that stand; the lamp shows whether it has.
std::string lf_reservedStand(const std::string& code) {
  std::string reserved;
  gf_withParkAirports([&](std::list<ParkAirport>& list) {
    // Without a stored stand for this airport the lamp keeps its last state.
    if (list.empty() || list.front().code != code || list.front().reservedStand.empty()) return;
    const bool exists = gf_findStandByName(list.front().reservedStand) != gf_standList().end();
    displayState.reservedStandFound.set(exists);
    if (exists) reserved = list.front().reservedStand;
  });
  return reserved;
}

void lf_clearPlanFlags(Stand* stand) {
  stand->taken = false;
  stand->excluded = false;
  stand->blocked = false;
}

std::atomic<ParkedTrafficSource> parkedTrafficSource{nullptr};

}  // namespace

std::vector<PlannedPosition> plannedPositions;
CallsignSet liveCallsignSnapshot;
std::unordered_set<int32_t> liveHexidSnapshot;
std::vector<ParkedTrafficRecord> parkedTrafficList;
int32_t lastRealOffset = 0;
int32_t lastSoftOffset = -1;
int32_t parkVisit = 0;

bool gf_ofThisVisit(const SimAircraft& parked) { return parked.parkVisit == parkVisit; }

void gf_setParkedTrafficSource(ParkedTrafficSource source) { parkedTrafficSource.store(source); }

bool gf_fetchParkedTraffic() {
  parkedTrafficList.clear();
  // Loaded once, so that the null test and the call see the same source even if another is
  // installed in between.
  const ParkedTrafficSource source = parkedTrafficSource.load();
  return source != nullptr && source(&parkedTrafficList);
}

std::string lf_readParkedFile(const UserSituation& user) {
  // Emptied before the file is looked up: if there is none, no stands of the last airport remain
  // and gf_placeStaticAircraft does nothing.
  gf_clearStands();
  const auto park = gf_activeParkAirport();
  const std::string standFile =
      gf_isStandFileRefused(park->code) ? std::string() : gf_localStandFile(park->code);
  if (standFile.empty()) return fmt::format("{} {} not found", "lf_readParkedFile", park->code);

  const std::string result = gf_readApf(standFile, park->code, gf_settingsDownloadSite());
  const ParkAirportInfo& info = gf_parkAirportInfo();
  if (result.empty()) {
    // This needs the stands just read, and must come before lf_reservedStand, which reads the
    // front entry that is written here.
    if (user.positionKnown()) lf_enterUserAirport(*park, lf_userStand(user));
    gf_releaseSpareStands();
    ActiveParkAirport loaded = *park;
    loaded.elevationFeet = info.altitude;
    loaded.reservedStand = lf_reservedStand(park->code);
    gf_setActiveParkAirport(std::move(loaded));
  }
  displayState.parkFileRead.set(result.empty());
  displayState.parkFileCode.set(info.airportName);
  gf_setStandHistoryUpdates(0);
  return result;
}

void planStaticParking() {
  const TimeOfWeek time = logPlanHeader();
  gf_disableControlsDuringWork();
  plannedPositions.clear();
  keptStatics.clear();
  liveParkedList.clear();
  displayState.liveParkedHours.set(-1.0F);
  displayState.staticParkedHours.set(-1.0F);
  displayState.softMarker.set(false);
  displayState.weekMarker.set(false);
  gf_rebuildCallsignIndex();
  // Clearing wipes excluded as well, so it has to come before excludeReservedStands.
  for (Stand& stand : gf_standList()) lf_clearPlanFlags(&stand);
  excludeReservedStands();
  const bool parkedOnly = RT_PARKTRAFFIC_ONLY.current;
  if (MAX_PARK_SEL.current > 0) {
    if (gf_fetchParkedTraffic()) mapParkTrafficToStands();
    if (!parkedOnly)
      gf_logLine("{} parking position{} from PT", plannedPositions.size(),
                 gf_pluralSuffix(plannedPositions.size()));
  }
  // With parked traffic only, the wanted count neither fills nor trims the plan.
  if (!parkedOnly) {
    const int64_t wanted = wantedStaticCount();
    if (std::cmp_less(plannedPositions.size(), wanted)) fillPositions(time, wanted, 0);
    // Youngest first, so that the cut below drops the oldest. Ages 5, 0 and 2 with two wanted
    // become 0, 2, 5 and then 0, 2; the last sort turns them to 2, 0, and age 0 is placed first.
    std::stable_sort(plannedPositions.begin(), plannedPositions.end(),
                     [](const PlannedPosition& a, const PlannedPosition& b) { return a.age < b.age; });
    if (std::cmp_greater(plannedPositions.size(), wanted))
      plannedPositions.resize(static_cast<size_t>(wanted));
  }
  const size_t count = plannedPositions.size();
  if (count == 0) {
    gf_logLine("no parking positions found");
    // Only this exit gives the controls back; with positions to place they are not enabled again
    // here.
    gf_enableControlsAfterWork();
    return;
  }
  const size_t stands = gf_standList().size();
  const int32_t percent = stands == 0 ? 0
                                      : gsl::narrow<int32_t>(std::round(static_cast<double>(count) * 100.0 /
                                                                        static_cast<double>(stands)));
  if (parkedOnly) {
    gf_logLine("{} positions from RT parktraffic only\n", count);
  } else {
    gf_logLine("{} positions ({}% vs wanted {}%, with Max fit={:.1F} hours)\n", count, percent,
               parking_percentage.current.load(), MAX_FIT_FL.current.load());
  }
  gf_sortPlanOldestFirst();
}

int64_t wantedStaticCount() {
  const int32_t maxPark = MAX_PARK_SEL.current;
  if (maxPark <= 0) {
    displayState.maxParkCount.set(0);
    displayState.maxParkPercent.set(parking_percentage.current);
    return 0;
  }
  const int32_t custom = CUSTOM_PARKING_PERCENTAGE.current;
  // A negative custom percentage means none is set; a custom 0 counts.
  const int32_t percent = custom < 0 ? parking_percentage.current.load() : custom;
  const auto stands = static_cast<int64_t>(gf_standList().size());
  int32_t count = 1;
  // Very few stands keep a count of 1: 2 stands at 20% would round 0.4 to 0. Otherwise 25% of 30
  // stands is 7.5, rounded to 8, and a MAX_PARK_SEL of 5 then limits it to 5.
  if (!(stands <= 1 || (stands <= 3 && percent < 50)))
    count =
        gsl::narrow<int32_t>(std::round(static_cast<double>(percent) * static_cast<double>(stands) / 100.0));
  const int32_t result = std::min(count, maxPark);
  displayState.maxParkCount.set(result);
  displayState.maxParkPercent.set(gf_percentage(result, stands));
  return result;
}

TimeOfWeek logPlanHeader() {
  static constexpr std::array<std::string_view, 7> dayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const TimeOfWeek time = gf_timeOfWeekFromWord(runState.timeOfWeekWord);
  // Day 1 is Mon; the range test keeps a day outside 1 to 7 from indexing past the names.
  const std::string_view name =
      time.day >= 1 && time.day <= 7 ? dayNames[static_cast<size_t>(time.day - 1)] : "???";
  gf_logLine("\n{} (utc) It is day {} ({}), {:.1F} hours", gf_shiftedClockText(), time.day, name,
             gf_codeToHours(time.slot));
  return time;
}

void gf_rebuildCallsignIndex() {
  liveCallsignSnapshot.clear();
  liveHexidSnapshot.clear();
  SeenFlightLists seen;
  gf_takeSeenFlights(&seen);
  // The taken lists are local, so their strings can be moved out and the hexid set swapped without
  // copying.
  liveCallsignSnapshot.insert(std::make_move_iterator(seen.callsigns.begin()),
                              std::make_move_iterator(seen.callsigns.end()));
  liveHexidSnapshot.swap(seen.hexids);
}

void excludeReservedStands() {
  const std::string reserved = gf_activeParkAirport()->reservedStand;
  if (!reserved.empty()) {
    if (const auto stand = gf_findStandByName(reserved); stand != gf_standList().end())
      stand->excluded = true;
  }
  // This uses userPositionCopy, which the tick renews every 100 ticks, not the situation passed to
  // lf_readParkedFile, so the two stands can differ and both are then excluded.
  const std::string userStand = gf_nearestStandName(
      GeoPoint{userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg}, userOnGround.load());
  if (userStand.empty() || userStand == reserved) return;
  if (const auto stand = gf_findStandByName(userStand); stand != gf_standList().end()) stand->excluded = true;
}

bool gf_isStaticOf(std::string_view text, std::string_view callsign) {
  // AB12 matches AB12* but not AB123*. The size test comes first, so back() is not called on an
  // empty callsign.
  return callsign.size() == text.size() + 1 && callsign.back() == '*' && callsign.starts_with(text);
}

void gf_sortPlanOldestFirst() {
  // Equal ages keep their order, so of these the one furthest back in the plan is placed first.
  std::stable_sort(plannedPositions.begin(), plannedPositions.end(),
                   [](const PlannedPosition& a, const PlannedPosition& b) { return a.age > b.age; });
}

void gf_takeStand(Stand* stand) {
  stand->taken = true;
  // Blocking goes one step only: the neighbours' own conflicts stay untouched, and a number
  // without a stand is skipped.
  for (const int32_t conflict : stand->conflicts) {
    if (Stand* neighbour = gf_findStandByNumber(conflict)) neighbour->blocked = true;
  }
}

// The installed parked traffic source stays, and the stand flags are left to the next
// planStaticParking, which clears them.
void gf_resetStaticPlanner() {
  plannedPositions.clear();
  liveCallsignSnapshot.clear();
  liveHexidSnapshot.clear();
  parkedTrafficList.clear();
  lastRealOffset = 0;
  lastSoftOffset = -1;
  parkVisit = 0;
}


}  // namespace tlx
