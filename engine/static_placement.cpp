// Placing the plan's positions as static aircraft.
#include "engine/static_placement.h"

#include <fmt/format.h>

#include <algorithm>

#include "airports/stand_list.h"
#include "core/log.h"
#include "core/run_state.h"
#include "engine/aircraft.h"
#include "engine/parked_counts.h"
#include "engine/spawn_queues.h"
#include "engine/static_planner.h"
#include "engine/traffic_rules.h"
#include "liveries/livery_matcher.h"

namespace tlx {
namespace {

// Turns the plan's last position into a parked aircraft, one per call of gf_placeStaticAircraft.
// The position leaves the plan first and is then checked against the live and static aircraft
// around its stand. If it passes, it gets a hexid and a callsign label, joins the static list and
// must find a livery there or leave again. What remains is stamped with the plan's figures and
// queued for creation under the same hexid.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Neighbours come from the conflicts of the position's own stand; the other stand's list is not
// consulted. With first null, only equal numbers count.
bool lf_atOrNextTo(int32_t standNumber, int32_t stand, const Stand* first) {
  if (standNumber == stand) return true;
  return first != nullptr &&
         std::find(first->conflicts.begin(), first->conflicts.end(), standNumber) != first->conflicts.end();
}

// A live aircraft parking or parked at the stand or next to it refuses the position.
bool lf_liveInTheWay(const PlannedPosition& position, const Stand* first) {
  const std::string name = gf_standLabel(position.stand);
  for (const LiveAircraft& live : liveAircraftList) {
    if (live.phase != MovementPhase::PARKING && live.phase != MovementPhase::PARKED) continue;
    if (!lf_atOrNextTo(live.standNumber, position.stand, first)) continue;
    if (live.standNumber == position.stand) {
      gf_logLine("{:8}: no static parking for {}, live aircraft {} standing here", name, position.callsign,
                 live.callsign);
    } else {
      gf_logLine("{:8}: no static parking for {}, live aircraft {} is adjacent at {}, possibly colliding",
                 name, position.callsign, live.callsign, gf_standLabel(live.standNumber));
    }
    return true;
  }
  return false;
}

// A static of this visit, in any state, at the stand or next to it refuses the position.
bool lf_staticInTheWay(const PlannedPosition& position, const Stand* first) {
  for (const SimAircraft& parked : staticAircraftList) {
    // Stand numbers are compared bare, so without the visit test a static left from an earlier
    // airport could refuse a stand here that has the same number.
    if (!gf_ofThisVisit(parked) || !lf_atOrNextTo(parked.standNumber, position.stand, first)) continue;
    gf_logLine("{:8}: no static parking for {}, static aircraft {} is adjacent at {}, possibly colliding",
               gf_standLabel(position.stand), position.callsign, parked.callsign,
               gf_standLabel(parked.standNumber));
    return true;
  }
  return false;
}

// An aircraft that stays on shows callsign, one about to leave shows callsign2; if the chosen one
// is empty, the other serves. With callsign AB12, callsign2 AB34 and staysNextSlot false the label
// is AB34*.
std::string lf_detcs(const PlannedPosition& position, int32_t hexid) {
  const std::string& shown = position.staysNextSlot ? position.callsign : position.callsign2;
  const std::string& other = position.staysNextSlot ? position.callsign2 : position.callsign;
  std::string label = callsignLabel(shown.empty() ? other : shown);
  // No static may be called "*" alone: the link recognises statics by callsign.
  if (label.empty()) label = fmt::format("{}{}{}", position.airline, hexid, '*');
  return label;
}

}  // namespace

int32_t staticHexidCounter = 0;

void gf_resetStaticHexids() { staticHexidCounter = 0; }

bool gf_staticPlanPending() { return !plannedPositions.empty(); }

std::string callsignLabel(std::string_view text) {
  while (text.ends_with('_')) text.remove_suffix(1);
  // Underscores go first, so AB12*_ becomes AB12* and gets no second star.
  if (text.empty() || text.ends_with('*')) return std::string(text);
  return fmt::format("{}{}", text, '*');
}

void gf_placeStaticAircraft() {
  if (plannedPositions.empty() || gf_standList().empty()) return;
  const PlannedPosition position = std::move(plannedPositions.back());
  plannedPositions.pop_back();
  // May be null: the two checks then compare stand numbers only, and the missing stand is logged
  // after them.
  const Stand* stand = gf_findStandByNumber(position.stand);
  if (lf_liveInTheWay(position, stand) || lf_staticInTheWay(position, stand)) return;
  if (stand == nullptr) {
    gf_logError("stand with id {} not found", gf_standLabel(position.stand));
    return;
  }
  staticHexidCounter = (staticHexidCounter + 1) % maxStaticHexid;
  // The static's callsigns sit one place later than the plan's: its first is the label, its second
  // the position's callsign, its third the position's callsign2.
  FlightIdentity flight{.airline = position.airline,
                        .type = position.type,
                        .origin = {},
                        .destination = {},
                        .callsign = lf_detcs(position, staticHexidCounter),
                        .callsign2 = position.callsign,
                        .callsign3 = position.callsign2,
                        .registration = position.registration,
                        .marked = false};
  AircraftData data = gf_makeAircraft(flight);
  data.hexid = staticHexidCounter;
  // It joins the list before the livery match, so a failed match must take it off again; the hexid
  // stays used.
  staticAircraftList.push_back(gf_initStaticAircraft(data, stand->number, {stand->latitude, stand->longitude},
                                                     stand->heading, stand->cargo));
  SimAircraft& parked = staticAircraftList.back();
  if (!gf_matchLiveryForStaticAc(&parked, StandView{stand->id, stand->cargo})) {
    staticAircraftList.pop_back();
    return;
  }
  parked.planKind = position.kind;
  parked.parkedWeekTime = gf_weekTimeBefore(runState.timeOfWeekWord, position.age);
  parked.planHexid = position.hexid;
  // Without this stamp lf_staticInTheWay could pass over the new static and let a neighbouring
  // stand be filled.
  parked.parkVisit = parkVisit;
  parked.state = SimState::ADDING2SIM;
  SpawnRequest request;
  // Stand headings are in radians: 1.5708 times 57.29578 gives 90 degrees.
  request.position = {.latitudeDeg = stand->latitude,
                      .longitudeDeg = stand->longitude,
                      .altitudeFt = 0,
                      .pitchDeg = 0,
                      .bankDeg = 0,
                      .headingDeg = stand->heading * kDegreesPerRadian,
                      .onGround = true,
                      .airspeedKt = 0};
  request.callsign = parked.callsign;
  request.liveryTitle = std::string(parked.liveryTitle);
  request.hexid = parked.hexid;
  // paceSimObjects takes from this queue before it places the next static, so the request waits
  // for a later creation slot.
  staticSpawnQueue.push_back(std::move(request));
}

}  // namespace tlx
