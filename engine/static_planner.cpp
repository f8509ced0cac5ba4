// Reading the park airport's stands for a plan, and preparing the plan.
#include "engine/static_planner.h"

#include <fmt/format.h>

#include <list>
#include <utility>

#include "airports/learned_file.h"
#include "airports/park_airports.h"
#include "airports/park_visit.h"
#include "airports/stand_files.h"
#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/setting_controls.h"
#include "engine/park_airport.h"
#include "engine/seen_flights_hooks.h"
#include "refdata/download.h"

namespace tlx {
namespace {

constexpr double kUserStandNm = 55.0 / 1852.0;

// The stand within 55 m of the user's aircraft on the ground (the nearest, the first of
// equals); empty in the air or when there is none.
std::string lf_userStand(const UserSituation& user) {
  if (!user.onGround) return {};
  double best = kUserStandNm;
  std::string name;
  for (const Stand& stand : gf_standList()) {
    const double distance = gf_distanceNm(user.position, {stand.latitude, stand.longitude});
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
    if (list.empty() || list.front().code != code || list.front().reservedStand.empty()) return;
    const bool exists = gf_findStandByName(list.front().reservedStand) != gf_standList().end();
    displayState.reservedStandFound.set(exists);
    if (exists) reserved = list.front().reservedStand;
  });
  return reserved;
}

}  // namespace

std::vector<PlannedPosition> plannedPositions;
bool anyDayUsed = false;

std::string lf_readParkedFile(const UserSituation& user) {
  gf_clearStands();
  const auto park = gf_activeParkAirport();
  const std::string standFile =
      gf_isStandFileRefused(park->code) ? std::string() : gf_localStandFile(park->code);
  if (standFile.empty()) return fmt::format("{} {} not found", "lf_readParkedFile", park->code);

  const std::string result = gf_readApf(standFile, park->code, gf_settingsDownloadSite());
  const ParkAirportInfo& info = gf_parkAirportInfo();
  if (result.empty()) {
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
  gf_disableControlsDuringWork();
  plannedPositions.clear();
  gf_collectSeenFlights(false);
  gf_logLine("no parking positions found");
}

void gf_clearStaticPlan() { plannedPositions.clear(); }

}  // namespace tlx
