// The park airport's choice and the static parking cycle.
#include "engine/parking_cycle.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>

#include "airports/park_airports.h"
#include "airports/park_visit.h"
#include "airports/stand_files.h"
#include "airports/stand_list.h"
#include "airports/visit_hooks.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/traffic_time.h"
#include "engine/aircraft.h"
#include "engine/aircraft_removal.h"
#include "engine/park_airport.h"
#include "engine/parked_counts.h"
#include "engine/parking_renewal.h"
#include "engine/removal.h"
#include "engine/seen_flights_hooks.h"
#include "engine/static_planner.h"
#include "refdata/airport_database.h"

namespace tlx {
namespace {

// Runs the park airport through a repeating step: finish work that has drained, calculate a
// requested plan, or refresh the distances and then choose or give up the airport. The published
// record decides the last branch: an empty code means choose, a set code means test whether to
// leave. A choice normally takes two steps: one announces the airport and sets
// calculationRequested, the next reads the stand file and plans. Leaving only clears, so the next
// airport is chosen in a later step.
constexpr double kSamePositionDegrees = 1e-8;

struct ListedAirport {
  std::string code;
  GeoPoint position;
};

// Copies the values out under the list's lock, so callers can use them after it is released; an
// empty list gives nullopt.
std::optional<ListedAirport> lf_firstListed() {
  std::optional<ListedAirport> first;
  gf_withParkAirports([&first](std::list<ParkAirport>& list) {
    if (!list.empty()) first = ListedAirport{list.front().code, list.front().position};
  });
  return first;
}

bool lf_inSight(double distanceNm, const UserSituation& user) {
  return distanceNm <= AIRP_RANGE.current && user.heightAboveGroundFt <= AIRP_HEIGHT.current;
}

std::string lf_parkDisplayName(const ActiveParkAirport& park) {
  return gf_airportDisplayName(park.code, park.iataCode);
}

// The first entry's distance on every step; all distances, and the nearest first, when the
// user moved and no DESTINATION keeps the order.
void lf_updateDistances(const UserSituation& user) {
  gf_withParkAirports([&user](std::list<ParkAirport>& list) {
    if (list.empty()) return;
    const bool unmoved =
        std::abs(user.position.latitude - lastCyclePosition.latitude) < kSamePositionDegrees &&
        std::abs(user.position.longitude - lastCyclePosition.longitude) < kSamePositionDegrees;
    if (unmoved) {
      // The front entry can change while the user stands still, as gf_addParkAirportEntry moves
      // entries there, so its distance is refreshed anyway.
      list.front().distance = gf_distanceNm(list.front().position, user.position);
      return;
    }
    lastCyclePosition = user.position;
    if (!DESTINATION.value().empty()) return;
    for (ParkAirport& entry : list) entry.distance = gf_distanceNm(entry.position, user.position);
    list.sort([](const ParkAirport& a, const ParkAirport& b) { return a.distance < b.distance; });
  });
}

// An airport with a stand file that was not refused in this run.
bool lf_hasUsableStandFile(const std::string& code) {
  return !gf_isStandFileRefused(code) && gf_hasStandFile(code);
}

// At a stand, or on the way from it to the runway.
bool lf_atStandOrLeaving(MovementPhase phase) {
  switch (phase) {
    case MovementPhase::PUSHING_BACK:
    case MovementPhase::PUSHED_BACK:
    case MovementPhase::TAXI:
    case MovementPhase::TAKE_OFF:
    case MovementPhase::PARKED:
      return true;
    default:
      return false;
  }
}

Stand* lf_standNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  const auto stand = gf_findStandByName(name);
  return stand == gf_standList().end() ? nullptr : &*stand;
}

}  // namespace

bool calculationRequested = false;
GeoPoint lastCyclePosition;
std::atomic<int32_t> renewalCountdown{20};

void gf_staticParkingCycle(bool calculateNow, const UserSituation& user) {
  if (workBusy && plannedPositions.empty()) {
    // The last calculation or renewal has been placed.
    gf_enableControlsAfterWork();
    gf_clearStatusText();
    gf_averageStaticParkedHours(true);
    gf_countLiveParked(true);
  }
  if (calculationRequested) {
    gf_clearStatusText();
    // Cleared before the calculation, so a failed one is not repeated by the flag.
    calculationRequested = false;
    calculateStaticParking(user);
    return;
  }
  if (!user.positionKnown()) return;
  lf_updateDistances(user);
  if (!gf_activeParkAirport()->code.empty()) {
    switchParkAirport(user);
  } else {
    chooseParkAirportOnGround(user, calculateNow);
  }
}

// Announces the airport only after the other tests have passed, because announcing publishes the
// record and from then on the cycle takes the switchParkAirport branch. Returning early leaves no
// park airport, and a later step tries again.
void chooseParkAirportOnGround(const UserSituation& user, bool calculateNow) {
  if (user.onGround) {
    const Airport* airport = gf_findClosestAirport(user.position);
    if (airport == nullptr) {
      gf_setStatusText("User aircraft on the ground, no RT supported airport in sight", true);
      return;
    }
    const std::string code = airport->code;
    if (!lf_hasUsableStandFile(code)) {
      gf_setStatusText(fmt::format("User aircraft on the ground at {}, no airport file found", code), true);
      return;
    }
    gf_logLine("User aircraft on the ground at {}", code);
    if (!announceParkAirport(code)) return;
    // Plans at once, without the seen-flight recording that startStaticCalculation begins. This
    // holds on the ground only; the air branch takes no notice of calculateNow.
    if (calculateNow) {
      calculationRequested = false;
      calculateStaticParking(user);
      return;
    }
  } else {
    gf_enableControl(DESTINATION);
    const auto first = lf_firstListed();
    if (!first) return;
    const double distance = gf_distanceNm(user.position, first->position);
    // The order matters: announceParkAirport changes the visit and the record, so it must run only
    // for an airport in sight.
    if (!lf_inSight(distance, user) || !announceParkAirport(first->code)) return;
    gf_setStatusText(fmt::format("{} in sight at {:.1F} nm", first->code, distance), true);
  }
  // Both branches end here; the next cycle step finds the flag and calculates.
  calculationRequested = true;
  startStaticCalculation();
}

void switchParkAirport(const UserSituation& user) {
  if (user.onGround) return;
  const auto park = gf_activeParkAirport();
  const double distance = gf_distanceNm(user.position, park->position);
  if (!lf_inSight(distance, user)) {
    gf_logLine("\n{} {} is out of sight ({:.1F} nm), parked aircraft will be removed", gf_shiftedClockText(),
               lf_parkDisplayName(*park), distance);
    gf_clearStaticParking();
    return;
  }
  const auto first = lf_firstListed();
  if (!first || first->code == park->code) return;
  const double firstDistance = gf_distanceNm(user.position, first->position);
  // With the first listed airport at 9 nm, a park airport at 12 nm is given up and one at 7 nm is
  // kept; equal distances give it up.
  if (!lf_inSight(firstDistance, user) || distance < firstDistance) return;
  gf_logLine("\n{} {} is in sight ({:.1F} nm), parked aircraft at {} will be removed first",
             gf_shiftedClockText(), first->code, firstDistance, lf_parkDisplayName(*park));
  gf_clearStaticParking();
}

// An unknown code leaves the current record and visit number alone and only clears the shown text.
// A known one starts with no reserved stand.
bool announceParkAirport(std::string_view code) {
  const Airport* airport = gf_findAirport(code);
  if (airport == nullptr) {
    displayState.parkAirportText.set("");
    return false;
  }
  ++parkVisit;  // statics of the last airport still draining are no longer this airport's
  gf_setActiveParkAirport({.code = airport->code,
                           .iataCode = airport->iata,
                           .position = airport->position,
                           .elevationFeet = airport->altitude,
                           .reservedStand = {}});
  const std::string name = gf_airportDisplayName(*airport);
  gf_logLine("\nThe park airport is {}", name);
  displayState.parkAirportText.set(name);
  return true;
}

void startStaticCalculation() {
  gf_disableControlsDuringWork();
  gf_collectSeenFlights(true);
}

// The countdown restarts only on success. On failure resetParkAirport empties the record, so the
// next cycle step goes back to choosing.
void calculateStaticParking(const UserSituation& user) {
  const std::string error = lf_readParkedFile(user);
  if (error.empty()) {
    renewalCountdown = 20;
    planStaticParking();
  } else {
    gf_enableControlsAfterWork();
    gf_setStatusText(error, true);
    resetParkAirport();
  }
  gf_enableControl(DESTINATION);
  gf_flushLog();
}

void gf_clearStaticParking() {
  plannedPositions.clear();
  gf_removeAllStatics();
  // The stand data is wiped for each matching aircraft, including those in a state that is not
  // removed below.
  for (LiveAircraft& aircraft : liveAircraftList) {
    if (!lf_atStandOrLeaving(aircraft.phase)) continue;
    aircraft.standPosition = {};
    aircraft.standHeading = 0.0;
    aircraft.standNumber = 0;
    aircraft.standCargo = false;
    if (aircraft.state == SimState::ACTIVE || aircraft.state == SimState::ADDING2SIM)
      removeAircraftFromSim(&aircraft);
  }
  // Erased after the loop, because erasing inside it would invalidate the iterator the loop stands
  // on.
  std::erase_if(liveAircraftList, [](const LiveAircraft& aircraft) { return aircraft.unqueued; });
  resetParkAirport();
}

// Reached from gf_clearStaticParking and from a failed calculation, so it clears the plan and the
// removal queue itself. With the plan emptied, a cycle step that still finds workBusy set treats
// the work as finished.
void resetParkAirport() {
  gf_restoreSettingsSnapshot();
  gf_clearActiveParkAirport();
  displayState.parkAirportText.set("");
  gf_publishParkElevation(std::nullopt);
  displayState.standUpdateCount.set(0);
  plannedPositions.clear();
  staticRemovals.clear();
  gf_clearStands();
  displayState.parkFileRead.set(false);
  displayState.parkFileCode.set("");
  displayState.parkPublisherText.set("");
  displayState.qualityText.set("");
  displayState.handmadeFile.set(false);
  displayState.reservedStandFound.set(false);
}

bool gf_checkParkAirports(bool checkReservedStand, const UserSituation& user, std::string* text) {
  if (!lf_readMyParkAirports()) return false;
  const auto park = gf_activeParkAirport();
  if (checkReservedStand && user.positionKnown() && !workBusy && !park->code.empty() &&
      displayState.userStandText.empty()) {
    // Copied out under the lock; only the first entry counts, and only when it is the park
    // airport.
    std::string listed;
    gf_withParkAirports([&](std::list<ParkAirport>& list) {
      if (!list.empty() && list.front().code == park->code) listed = list.front().reservedStand;
    });
    if (!listed.empty() && listed != park->reservedStand) {
      *text = fmt::format("reserved stand changed from '{}' to '{}'", park->reservedStand, listed);
      // The snapshot still holds the old name, so the old stand is freed through it before the new
      // record is published.
      if (Stand* old = lf_standNamed(park->reservedStand)) old->excluded = false;
      // Readers may hold the published record, so a changed copy replaces it.
      ActiveParkAirport changed = *park;
      changed.reservedStand = listed;
      gf_setActiveParkAirport(std::move(changed));
      gf_removeAtReservedStand();
      Stand* reserved = lf_standNamed(listed);
      if (reserved != nullptr) reserved->excluded = true;
      displayState.reservedStandFound.set(reserved != nullptr);
    }
  }
  // The caller must pass *text empty: anything already in it stays and hides this message.
  if (text->empty()) *text = "park airports and stands are okay";
  return true;
}

void gf_addParkAirportEntry(std::string_view code, const GeoPoint& position) {
  gf_withParkAirports([&](std::list<ParkAirport>& list) {
    const auto listed = std::find_if(list.begin(), list.end(),
                                     [code](const ParkAirport& entry) { return entry.code == code; });
    if (listed != list.end()) {
      // Splicing moves the node itself, so A, B, C with C given becomes C, A, B and the entry
      // keeps its reserved stand; the position passed in is not used.
      list.splice(list.begin(), list, listed);
      return;
    }
    list.push_front({std::string(code), {}, position, 0.0});
    gf_updateMyParkAirports();
  });
}

void gf_resetParkingCycle() { calculationRequested = false; }

}  // namespace tlx
