// The stand search of a stopped or newborn live aircraft, the drive onto the stand, the
// arrival and the stand's cargo flag.
#include "engine/live_parking.h"

#include <algorithm>
#include <cmath>

#include "airports/stand_history.h"
#include "airports/stand_list.h"
#include "airports/stand_lookup.h"
#include "core/log.h"
#include "engine/client_events.h"
#include "engine/ground_motion.h"
#include "engine/motion_rules.h"
#include "engine/park_limit.h"
#include "engine/stand_competition.h"
#include "engine/stand_learning.h"
#include "engine/traffic_rules.h"
#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Moves a live aircraft from stopped to standing on a stand. try2Park claims a free stand and
// hands over to drive2Stand, which appends the samples the aircraft then follows; arrivedAtStand
// ends the drive and is the step that marks the stand occupied. An aircraft born on the ground
// takes the shorter way through findStandForBirthOnGround, which moves nothing and returns a copy
// of the stand. The paths share the stand list and its occupied flags, which gf_releaseStand
// clears again. Until arrival a claimed stand still counts as free, so arrival has to check it
// once more.
constexpr double kHistoryReachNm = 0.029697624190064796;  // 55 m
constexpr double kPlainReachNm = 0.010799136069114472;    // 20 m
constexpr double kAtStandNm = 0.0010799136069114472;      // 2 m
constexpr double kBirthReachNm = 0.029697624190064796;    // 55 m
constexpr double kStoppedWithinNm = 0.018898488120950324; // 35 m
constexpr double kParkAirportReachNm = 5.0;
constexpr double kStoppedKt = 5.0;
// A floor on the length of the drive: a stand only a metre away would otherwise be reached almost
// at once.
constexpr int32_t kShortestDriveTicks = 100;
constexpr int32_t kStandingAfterTicks = 50;

bool lf_reserved(const Stand& stand, const MotionContext& context) {
  // An empty reservation means that none is set; without this test it would match a stand with an
  // empty id.
  const std::string& reserved = context.parkAirport->reservedStand;
  return !reserved.empty() && reserved == stand.id;
}

// The stand under the user's aircraft (known only while the user is on the ground).
bool lf_usersStand(const Stand& stand, const MotionContext& context) {
  return stand.id == gf_nearestStandName(context.user.position, context.user.onGround);
}

bool lf_refused(const Stand& stand, const MotionContext& context) {
  return lf_reserved(stand, context) || lf_usersStand(stand, context);
}

}  // namespace

void gf_releaseStand(const SimAircraft& aircraft) {
  // Stand number 0 means no stand. Hexids up to maxStaticHexid belong to statics, whose stands are
  // not freed here.
  if (aircraft.standNumber == 0 || aircraft.hexid <= maxStaticHexid) return;
  for (const LiveAircraft& other : liveAircraftList) {
    // The hexid is compared as well as the address because the argument may be a copy of a list
    // entry; its own entry must not keep the stand occupied.
    if (&other == &aircraft || other.hexid == aircraft.hexid) continue;
    // Only a PARKED aircraft that is not being removed holds the stand. One still driving there
    // has not marked it occupied yet, so it does not count.
    if (other.standNumber == aircraft.standNumber && other.phase == MovementPhase::PARKED &&
        other.state != SimState::REMOVINGFROMSIM)
      return;  // that one stands there
  }
  gf_setStandOccupied(aircraft.standNumber, false);
}

void try2Park(LiveAircraft* aircraft, bool withHistory, MotionContext* context) {
  if (aircraft->samples.empty()) {
    gf_logError("{} empty sz?", "try2Park");
    return;
  }
  const PositionSample& newest = aircraft->samples.back();
  const GeoPoint at = gf_positionOf(newest);
  const GeoPoint& searched = aircraft->lastStandSearchPosition;
  // The tolerance of 1e-8 degrees is about a millimetre of latitude, so in effect this asks
  // whether the aircraft has moved at all since the last search.
  if (std::abs(at.latitude - searched.latitude) < 1e-8 && std::abs(at.longitude - searched.longitude) < 1e-8)
    return;  // searched here already
  // Stored before the search, so that a search that finds nothing, or a refused stand, is not
  // repeated until the aircraft moves.
  aircraft->lastStandSearchPosition = at;
  const auto found = gf_findFreeStandNear(at, *aircraft, withHistory ? kHistoryReachNm : kPlainReachNm, withHistory);
  if (found == gf_standList().end() || lf_refused(*found, *context)) return;
  const Stand& stand = *found;
  // Runs only after the last early return: nobody is displaced for a stand that is then refused.
  removeStandOccupant(stand.number, *aircraft);
  for (const int32_t number : stand.conflicts) removeAtAdjacentStand(number, *aircraft, stand);
  makeWayForArrival(*aircraft, stand);
  aircraft->standPosition = {stand.latitude, stand.longitude};
  aircraft->standHeading = stand.heading;
  // From here gf_releaseStand and arrivedAtStand find the stand through this number. The occupied
  // flag stays clear until the aircraft arrives.
  aircraft->standNumber = stand.number;
  aircraft->standCargo = stand.cargo;
  // Only the front sample stays, so drive2Stand sees the same sample as front and newest and ends
  // with three: the start, the arrival and the standing one. The reference newest may point into
  // the erased part and must not be used after this line.
  aircraft->samples.erase(aircraft->samples.begin() + 1, aircraft->samples.end());
  gf_changePhase(aircraft, MovementPhase::PARKING);
  drive2Stand(aircraft, aircraft->standPosition, aircraft->standHeading, context);
}

void drive2Stand(LiveAircraft* aircraft, const GeoPoint& standPosition, double standHeading,
                 MotionContext* /*context*/) {
  SampleDeque& samples = aircraft->samples;
  if (samples.empty()) {
    gf_logError("{} empty sz?", "drive2Stand");
    return;
  }
  PositionSample& newest = samples.back();
  // Taken from the sample's position, not the pose. When it holds, the first appended sample is
  // already flagged parked.
  const bool atStand = std::abs(newest.lat - standPosition.latitude) < 1e-8 &&
                       std::abs(newest.lon - standPosition.longitude) < 1e-8;
  const double distance = gf_distanceNm(gf_positionOf(newest), standPosition);
  // A distance of 0 gives 0 ticks and is raised to 100. A stand speed of 0 gives
  // kLongestPlannedTicks, since gf_ticksToCover does not divide by it.
  const int32_t ticks = std::max(gf_ticksToCover(distance, aircraft->standSpeed), kShortestDriveTicks);
  newest.groundSpeed = aircraft->standSpeed;
  const PositionSample& front = samples.front();
  PositionSample onStand;
  onStand.lat = standPosition.latitude;
  onStand.lon = standPosition.longitude;
  onStand.altitude = aircraft->pose.altitude;
  onStand.groundSpeed = aircraft->standSpeed;
  onStand.airspeed = aircraft->standSpeed;
  // Samples carry the track in degrees, while the stand heading is in radians.
  onStand.track = standHeading / kDegreesToRadians;
  // Times count from the front sample, not from the current tick. With front.time 1000 and 100
  // ticks the aircraft is at the stand at 1100, and the standing sample follows at 1150.
  onStand.time = gf_tickAfter(front.time, ticks);
  onStand.parked = atStand;
  onStand.adsbHeading = front.adsbHeading;
  onStand.bank = aircraft->pose.bank;
  PositionSample standing = onStand;
  standing.groundSpeed = 0;
  standing.airspeed = 0;
  standing.parked = true;
  standing.time = gf_tickAfter(int64_t{front.time} + kStandingAfterTicks, ticks);
  samples.push_back(onStand);
  samples.push_back(standing);
  aircraft->groundHeading = standHeading;
  // A count above 0 makes scheduleNextSampleTime ignore the lead windows. The new samples are a
  // real plan again, so the count is cleared and the windows start afresh.
  if (aircraft->extrapolationCount > 0) {
    aircraft->extrapolationCount = 0;
    gf_restartLeads(aircraft);
  }
}

void arrivedAtStand(LiveAircraft* aircraft, MotionContext* context) {
  const Stand* stand = gf_findStandByNumber(aircraft->standNumber);
  // The flag can have been set during the drive, because the claim in try2Park does not set it. A
  // stand number that is no longer in the list counts as not occupied.
  if (stand != nullptr && stand->occupied) {
    // Someone else got there first; the removal leaves that one's stand occupied.
    aircraft->extrapolationCount = 1;
    gf_requestRemoval(context);
    return;
  }
  // More than 2 m off, the aircraft goes back to taxiing and the stand is left unoccupied, so a
  // later search can choose again.
  if (gf_distanceNm(gf_positionOf(aircraft->pose), aircraft->standPosition) > kAtStandNm) {
    gf_changePhase(aircraft, MovementPhase::TAXI);
    return;
  }
  gf_changePhase(aircraft, MovementPhase::PARKED);
  if (aircraft->towed) gf_logLine("          towed aircraft {} parks", gf_aircraftText(*aircraft));
  // Needs at least one sample; the deque is not tested here.
  aircraft->samples.front().parked = true;
  aircraft->parkedSince = gf_parkedClockNow();
  aircraft->maxStandDistance = 0.0;
  aircraft->recedingCount = 0;
  // The stand search must no longer offer this stand.
  gf_setStandOccupied(aircraft->standNumber, true);
  clearStandCargoAttribute(aircraft);
  setParkedConfiguration(aircraft);
  gf_logLine("{:8}: {:8} arrived at stand", gf_standLabel(aircraft->standNumber), aircraft->callsign);
  // Both requests are only noted in the context; gf_carryOutRequests acts on them after the motion
  // function has returned.
  context->requests.duplicateCheck = true;
  gf_requestStandUse(context, aircraft->standNumber, kStandUseArrived);
  enforceMaxPark(0);
}

std::optional<Stand> findStandForBirthOnGround(LiveAircraft* aircraft, MotionContext* context) {
  // Born again (a respawn) the aircraft no longer holds the stand it stood on.
  gf_releaseStand(*aircraft);
  if (gf_standList().empty() || !gf_parkAirportActive(*context) || aircraft->samples.empty()) return std::nullopt;
  PositionSample& front = aircraft->samples.front();
  if (gf_distanceNm(gf_positionOf(front), context->parkAirport->position) > kParkAirportReachNm)
    return std::nullopt;
  GeoPoint query = gf_positionOf(front);
  // A front sample flagged parked is searched from directly and with the history. Otherwise the
  // samples must first show that the aircraft has stopped.
  const bool withHistory = front.parked;
  if (!front.parked) {
    const PositionSample& newest = aircraft->samples.back();
    // With a single sample there is no second speed to test, and the distance below is 0, so the
    // aircraft counts as stopped.
    if (aircraft->samples.size() >= 2 && aircraft->samples[1].groundSpeed > kStoppedKt) return std::nullopt;
    if (gf_distanceNm(gf_positionOf(newest), query) > kStoppedWithinNm) return std::nullopt;
    // The newest position is nearest to where the aircraft came to rest, at most 35 m from the
    // front.
    query = gf_positionOf(newest);
  }
  const auto found = gf_findFreeStandNear(query, *aircraft, kBirthReachNm, withHistory);
  if (found == gf_standList().end() || lf_refused(*found, *context)) return std::nullopt;
  const Stand& stand = *found;
  if (!standCompetition(stand.number, aircraft->callsign, aircraft) || liveAtAdjacentStands(stand, *aircraft)) {
    // Tells the caller that a stand was found but lost to another aircraft, unlike the plain empty
    // results above, after which the aircraft can be born taxiing.
    aircraft->dropped = true;
    return std::nullopt;
  }
  makeWayForArrival(*aircraft, stand);
  // Changed only once the stand is won, so that a failed search leaves the samples as they were.
  if (!front.parked) {
    front.parked = true;
    front.groundSpeed = 0;
  }
  return stand;
}

void clearStandCargoAttribute(LiveAircraft* aircraft) {
  // standCargo is the flag as recorded when the stand was taken. If it was set then, the cargo
  // aircraft agrees with the stand and nothing is corrected.
  if (aircraft->standCargo || !aircraft->cargo) return;
  Stand* stand = gf_findStandByNumber(aircraft->standNumber);
  if (stand == nullptr || !stand->cargo) return;
  // With the flag cleared, a second call returns at the test above, so one correction is counted
  // and logged once.
  stand->cargo = false;
  stand->cargoChanged = true;
  gf_countStandHistoryUpdate();
  gf_logLine("{} stand: {}, cargo attribute set to false, {} parked here", gf_activeParkAirport()->code,
             stand->id, gf_aircraftText(*aircraft));
}

}  // namespace tlx
