// Birth of live aircraft: the gates, the spawn with livery and phase, and the ghosts.
#include "engine/births.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "core/geodesy.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "engine/created_config.h"
#include "engine/initial_attitude.h"
#include "engine/live_parking.h"
#include "engine/motion_rules.h"
#include "engine/park_limit.h"
#include "engine/removal.h"
#include "engine/samples.h"
#include "engine/spawn_queues.h"
#include "engine/stand_learning.h"
#include "engine/traffic_rules.h"
#include "liveries/livery_indexes.h"
#include "liveries/livery_matcher.h"
#include "refdata/flight_texts.h"
#include "refdata/registrations.h"

namespace tlx {

// Takes a waiting live aircraft from its buffered reports to a queued creation. processNewSamples
// runs the gates in order and stops at the first that fails, dropping the aircraft, shedding its
// oldest report or leaving it for a later tick. spawnLiveAc then settles livery and phase, sets
// the first pose and pushes the hexid onto addingStack. Between gf_openBirthLoop and
// gf_closeBirthLoop ghost searches use an index of list positions; outside they walk the list.
// liveryMemory and ghostCallsigns carry decisions over to later births until gf_resetBirths.
std::unordered_map<int32_t, std::string_view> liveryMemory;
std::vector<std::string> ghostCallsigns;

namespace {

constexpr int32_t kGroundMovingLeadTicks = 300;
constexpr int32_t kOtherLeadTicks = 100;

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Inside the update loop: the list positions of the aircraft with a suffixed callsign, by the
// callsign's base, in list order; built at the first search of the loop.
struct GhostIndex {
  bool open = false;
  bool built = false;
  std::unordered_map<std::string, std::vector<size_t>, NameHash, std::equal_to<>> byBase;
};
GhostIndex ghostIndex;

void lf_forgetGhostIndex() {
  ghostIndex.built = false;
  ghostIndex.byBase.clear();
}

// For callsign "ABC12" the aircraft "ABC12_" matches: six characters against five, a final '_' and
// the same start.
bool lf_isGhostOf(const LiveAircraft& live, std::string_view callsign) {
  const std::string& own = live.callsign;
  return own.size() == callsign.size() + 1 && own.back() == '_' && own.starts_with(callsign) &&
         live.state != SimState::REMOVINGFROMSIM;
}

LiveAircraft* lf_findGhostByWalk(std::string_view callsign) {
  for (LiveAircraft& live : liveAircraftList)
    if (lf_isGhostOf(live, callsign)) return &live;
  return nullptr;
}

// Positions are filed once and checked again at each hit, because a ghost may have been removed or
// renamed since the index was built. An aircraft that gains a suffixed callsign later is missing
// until lf_forgetGhostIndex forces a rebuild.
LiveAircraft* lf_findGhostIndexed(std::string_view callsign) {
  if (!ghostIndex.built) {
    for (size_t i = 0; i < liveAircraftList.size(); ++i) {
      const std::string& own = liveAircraftList[i].callsign;
      if (gf_isSuffixedCallsign(own)) ghostIndex.byBase[own.substr(0, own.size() - 1)].push_back(i);
    }
    ghostIndex.built = true;
  }
  const auto found = ghostIndex.byBase.find(callsign);
  if (found == ghostIndex.byBase.end()) return nullptr;
  for (const size_t i : found->second)
    if (i < liveAircraftList.size() && lf_isGhostOf(liveAircraftList[i], callsign))
      return &liveAircraftList[i];
  return nullptr;
}

void lf_drop(LiveAircraft* aircraft) { aircraft->dropped = true; }

bool lf_isGhostCallsign(std::string_view callsign) {
  return std::find(ghostCallsigns.begin(), ghostCallsigns.end(), callsign) != ghostCallsigns.end();
}

bool lf_mixesAirborne(const SampleDeque& samples) {
  const bool airborne = samples.front().airborne;
  return std::any_of(samples.begin(), samples.end(),
                     [airborne](const PositionSample& sample) { return sample.airborne != airborne; });
}

// True when the limit leaves no room: nobody farther from the user could make way.
bool lf_overLimit(const LiveAircraft& aircraft, const MotionContext& context, int32_t maxLive) {
  // The distance is worked out only once the limit is reached; gf_removeFarthest then decides, and
  // true drops the newcomer.
  if (gf_liveBelowLimit(maxLive)) return false;
  UserPositionData user;
  user.latitudeDeg = context.user.position.latitude;
  user.longitudeDeg = context.user.position.longitude;
  const double distance = gf_distanceNm(context.user.position, gf_positionOf(aircraft.samples.front()));
  return gf_removeFarthest(distance, user);
}

void lf_applyRegistration(LiveAircraft* aircraft) {
  if (aircraft->registration.empty()) return;
  const auto found = gf_findRegistration(aircraft->registration);
  if (!found) return;
  aircraft->airline = found->airline;
  aircraft->type = found->type;
  if (!found->operatorCode.empty()) aircraft->airline = found->operatorCode;
  aircraft->cargo = found->cargo;
  if (gf_hasValidCallsign(*aircraft)) return;
  aircraft->callsign = aircraft->registration;
  if (gf_isSuffixedCallsign(aircraft->callsign)) lf_forgetGhostIndex();  // a ghost it did not list
}

// The second sample decides whether the aircraft stands, so at least two are needed. If it does,
// leftover speeds are zeroed in the first two samples, and in the third when that is parked too.
void lf_markStanding(SampleDeque* samples) {
  SampleDeque& s = *samples;
  if (!s[1].parked) {
    s[0].parked = false;
    return;
  }
  s[0].parked = true;
  s[0].groundSpeed = 0;
  s[1].groundSpeed = 0;
  if (s.size() >= 3 && s[2].parked) s[2].groundSpeed = 0;
}

// False when the aircraft was dropped for want of a livery.
bool lf_chooseLivery(LiveAircraft* aircraft) {
  // A title already on the aircraft wins, then the one remembered for its hexid; the matcher comes
  // last. The title survives a postponed birth, so a retry does not match again.
  if (!aircraft->liveryTitle.empty()) return true;
  const std::string_view remembered = lf_respawnLiveryOf(aircraft->hexid);
  if (!remembered.empty()) {
    aircraft->liveryTitle = remembered;
    return true;
  }
  gf_matchLiveryForLiveAc(aircraft);
  if (aircraft->liveryTitle.empty()) {
    // Only a flight with a registration is listed; processNewSamples looks for this text to turn
    // it away before spawnLiveAc.
    if (!aircraft->registration.empty()) unmatchedLiveryTexts.insert(gf_airlineTypeRegText(*aircraft));
    lf_drop(aircraft);
    return false;
  }
  liveryMemory[aircraft->hexid] = aircraft->liveryTitle;
  return true;
}

void lf_parkAtStand(LiveAircraft* aircraft, const Stand& stand, MotionContext* context) {
  aircraft->standPosition = {stand.latitude, stand.longitude};
  aircraft->standHeading = stand.heading;
  aircraft->standNumber = stand.number;
  aircraft->standCargo = stand.cargo;
  gf_changePhase(aircraft, MovementPhase::PARKED);
  gf_setStandOccupied(stand.number, true);
  aircraft->parkedSince = gf_parkedClockNow();
  aircraft->maxStandDistance = 0;
  aircraft->recedingCount = 0;
  clearStandCargoAttribute(aircraft);
  SampleDeque& samples = aircraft->samples;
  // The reports give way to the stand's own place: one sample remains, with the stand's position
  // and its heading turned from radians to degrees, so pi/2 becomes 90. Code that follows must not
  // read samples[1].
  samples.resize(1);
  samples.front().lat = stand.latitude;
  samples.front().lon = stand.longitude;
  samples.front().track = stand.heading * kRadiansToDegrees;
  gf_requestStandUse(context, stand.number, kStandUseBorn);
  enforceMaxPark(1);
}

// False when the birth waits for a later tick or the aircraft was dropped.
bool lf_choosePhase(LiveAircraft* aircraft, MotionContext* context) {
  if (aircraft->samples.front().airborne) {
    gf_changePhase(aircraft, MovementPhase::FLYING);
    return true;
  }
  const std::optional<Stand> stand = findStandForBirthOnGround(aircraft, context);
  if (aircraft->dropped) return false;
  if (stand) {
    lf_parkAtStand(aircraft, *stand, context);
    return true;
  }
  if (aircraft->samples[1].parked) {
    // Standing, but not at a stand it could be found on: a later report may place it.
    aircraft->samples.pop_front();
    // The phase is still BIRTH, so a later tick tries again from the next report; once a single
    // due report is left, processNewSamples drops the aircraft.
    return false;
  }
  gf_changePhase(aircraft, MovementPhase::TAXI);
  return true;
}

}  // namespace

void gf_resetBirths() {
  liveryMemory.clear();
  ghostCallsigns.clear();
  pendingStaticConfigurations.clear();
}

bool gf_isSuffixedCallsign(std::string_view callsign) { return !callsign.empty() && callsign.back() == '_'; }

void processNewSamples(LiveAircraft* aircraft, MotionContext* context) {
  SampleDeque& samples = aircraft->samples;
  if (samples.empty()) return lf_drop(aircraft);
  const PositionSample& front = samples.front();
  // The birth may start this many ticks ahead of the front report. With front.time 5000, an
  // aircraft moving on the ground is considered from 4700, an airborne or standing one from 4900.
  const int32_t lead = front.airborne || front.groundSpeed == 0 ? kOtherLeadTicks : kGroundMovingLeadTicks;
  if (static_cast<int64_t>(context->now) < static_cast<int64_t>(front.time) - lead) return;
  // Tested after the lead, so a lone report has until then to be joined by a second.
  if (samples.size() == 1) return lf_drop(aircraft);
  const bool suffixed = gf_isSuffixedCallsign(aircraft->callsign);
  if (suffixed && lf_isGhostCallsign(aircraft->callsign)) return lf_drop(aircraft);
  // One report is shed per tick until the rest agree: ground, air, air loses the first and passes
  // this gate next time.
  if (lf_mixesAirborne(samples)) {
    samples.pop_front();
    return;
  }
  if (dropSamplesNearUser(aircraft, *context)) return;
  // While the queue stays this long the aircraft loses a report per tick, and may run down to one
  // and be dropped.
  if (liveSpawnQueue.size() > kMaxWaitingCreations && aircraft->phase == MovementPhase::BIRTH) {
    samples.pop_front();
    return;
  }
  const int32_t maxLive = MAX_LIVE_SEL.current.load();
  if (maxLive == 0) return lf_drop(aircraft);
  if (lf_overLimit(*aircraft, *context, maxLive)) return lf_drop(aircraft);
  const std::string blocked = BLOCK_CALLSIGN.value();
  if (!blocked.empty() && blocked == aircraft->callsign) return lf_drop(aircraft);
  // Comes before the airline fallback and the callsign check because it can supply both.
  lf_applyRegistration(aircraft);
  if (aircraft->airline.empty() && !gf_setAirlineFromCallsign(aircraft)) aircraft->airline = "PVT";
  if (!gf_hasValidCallsign(*aircraft)) return lf_drop(aircraft);
  // The text is formatted only when some flight has been listed.
  if (!unmatchedLiveryTexts.empty() && unmatchedLiveryTexts.contains(gf_airlineTypeRegText(*aircraft)))
    return lf_drop(aircraft);
  // The plain callsign wins over its suffixed twin: here the twin is refused, in spawnLiveAc it is
  // removed.
  if (suffixed && unsuffixedCallsignIsLive(aircraft->callsign)) return lf_drop(aircraft);
  spawnLiveAc(aircraft, context);
}

void spawnLiveAc(LiveAircraft* aircraft, MotionContext* context) {
  SampleDeque& samples = aircraft->samples;
  if (samples.size() < 2) {
    gf_logError("{} sz:{}", "spawnLiveAc", samples.size());
    return;
  }
  lf_markStanding(&samples);
  if (aircraft->phase == MovementPhase::BIRTH) {
    if (!lf_chooseLivery(aircraft)) return;
    if (!lf_choosePhase(aircraft, context)) return;
  }
  // lf_choosePhase returns true after parking without looking at the flag again, so a drop made
  // meanwhile is caught here.
  if (aircraft->dropped) return;
  initialAttitude(aircraft);
  aircraft->state = SimState::ADDING2SIM;
  gf_noteBornTowardLimit();
  // Cleared so that gf_expireStaleCreations cannot count from an earlier creation's hand-over.
  aircraft->creationSentTick.reset();
  addingStack.push_back(aircraft->hexid);
  // A suffixed aircraft skips this, as it would search for a callsign with two underscores.
  if (!gf_isSuffixedCallsign(aircraft->callsign)) removeGhost(aircraft->callsign);
}

std::string_view lf_respawnLiveryOf(int32_t hexid) {
  const auto found = liveryMemory.find(hexid);
  if (found == liveryMemory.end()) return {};
  if (gf_isRefusedTitle(found->second)) {
    liveryMemory.erase(found);
    return {};
  }
  return found->second;
}

LiveAircraft* gf_findGhost(std::string_view callsign) {
  return ghostIndex.open ? lf_findGhostIndexed(callsign) : lf_findGhostByWalk(callsign);
}

void gf_openBirthLoop() {
  gf_openLimitBound();
  lf_forgetGhostIndex();
  ghostIndex.open = true;
}

void gf_closeBirthLoop() {
  gf_closeLimitBound();
  ghostIndex.open = false;
  // The positions mean nothing once the list may change, so the index is emptied at the close too.
  lf_forgetGhostIndex();
}

void removeGhost(std::string_view callsign) {
  LiveAircraft* ghost = gf_findGhost(callsign);
  if (ghost == nullptr) return;
  if (ghost->phase == MovementPhase::PARKED) {
    gf_logLine("{:8}: {:8} is a ghost and will be removed, continue with {}",
               gf_standLabel(ghost->standNumber), ghost->callsign, callsign);
  } else {
    gf_logLine("          {:8} is a ghost and will be removed, continue with {}", ghost->callsign, callsign);
  }
  // Recorded so that lf_isGhostCallsign turns later reports of it away; the text is copied before
  // the ghost's removal begins.
  ghostCallsigns.push_back(ghost->callsign);
  removeAircraftFromSim(ghost);
}

bool unsuffixedCallsignIsLive(std::string_view suffixedCallsign) {
  if (!gf_isSuffixedCallsign(suffixedCallsign)) return false;
  const std::string_view base = suffixedCallsign.substr(0, suffixedCallsign.size() - 1);
  return std::any_of(liveAircraftList.begin(), liveAircraftList.end(), [base](const LiveAircraft& live) {
    // Aircraft leaving or dropped do not count, so the suffixed one may then be born.
    return live.callsign == base && live.state != SimState::REMOVINGFROMSIM && !live.dropped;
  });
}

}  // namespace tlx
