// The motion of live aircraft as the engine runs it: the context and the requests.
#include "engine/live_update.h"

#include "core/log.h"
#include "engine/air_motion.h"
#include "engine/births.h"
#include "engine/client_events.h"
#include "engine/initial_attitude.h"
#include "engine/removal.h"
#include "engine/samples.h"
#include "engine/stand_learning.h"
#include "engine/tick.h"
#include "engine/traffic_mailbox.h"
#include "refdata/flight_texts.h"
#include "simlink/sim_queues.h"
#include "simlink/sim_requests.h"

namespace tlx {
namespace {

// Joins the motion code to the rest of the engine. The motion functions only write requests into a
// MotionContext; gf_carryOutRequests turns these into client events, stand-history entries,
// removals and poses for the simulator. gf_updateLive does this for a tick, with one context
// reused from aircraft to aircraft, and gf_decodeReport does it for a single report with a context
// of its own. Either way the motion function must have returned before its requests are carried
// out.
constexpr double kStandardQnh = 1013;

int32_t lf_bit(int32_t bits, int32_t light) { return (bits & light) != 0 ? 1 : 0; }

// Unpacks the bit set of a Lights request into separate 0 or 1 fields. For example, 9 is 8 + 1, so
// taxi and nav become 1 and the rest 0.
AiLights lf_lightsOf(int32_t bits) {
  AiLights lights;
  lights.nav = lf_bit(bits, kNavLight);
  lights.beacon = lf_bit(bits, kBeaconLight);
  lights.landing = lf_bit(bits, kLandingLight);
  lights.taxi = lf_bit(bits, kTaxiLight);
  lights.strobes = lf_bit(bits, kStrobeLight);
  lights.logo = lf_bit(bits, kLogoLight);
  lights.cabin = lf_bit(bits, kCabinLight);
  return lights;
}

// The meaning of value depends on the kind: a step for throttle and flaps, zero or not for
// spoilers, gear and cabin lights, a bit set for lights and the use kind for a stand use.
void lf_carryOut(LiveAircraft* aircraft, const AircraftRequest& request) {
  switch (request.kind) {
    case AircraftRequestKind::Throttle:
      gf_setThrottle(aircraft, request.value);
      break;
    case AircraftRequestKind::Flaps:
      gf_setFlaps(aircraft, request.value);
      break;
    case AircraftRequestKind::Spoilers:
      gf_setSpoilers(*aircraft, request.value != 0);
      break;
    case AircraftRequestKind::Gear:
      gf_setGear(*aircraft, request.value != 0);
      break;
    case AircraftRequestKind::Lights:
      gf_queueLights(aircraft->objectId, lf_lightsOf(request.value));
      break;
    case AircraftRequestKind::CabinLights:
      gf_queueCabinLights(aircraft->objectId, request.value != 0 ? 1 : 0);
      break;
    case AircraftRequestKind::StandUse:
      lf_addRealStandOption(request.standNumber, *aircraft, request.value);
      break;
  }
}

bool lf_needsNoObject(const AircraftRequest& request) {
  return request.kind == AircraftRequestKind::StandUse;  // the stand history needs no object
}

}  // namespace

UserView gf_userViewOf(const UserPositionData& user, bool onGround) {
  UserView view;
  view.position = {user.latitudeDeg, user.longitudeDeg};
  view.headingRad = user.headingRad;
  view.altitudeFt = user.altitudeFt;
  view.heightAboveGroundFt = user.altAboveGroundFt;
  view.groundSpeedKt = user.groundSpeedKt;
  view.onGround = onGround;
  return view;
}

MotionContext gf_engineMotionContext() {
  // A value of 0 or less means that no QNH is known yet, and the standard pressure is used
  // instead.
  const int32_t qnh = engineQnh.load(std::memory_order_relaxed);
  return gf_makeMotionContext(engineTick.load(std::memory_order_relaxed), qnh > 0 ? qnh : kStandardQnh,
                              gf_userViewOf(userPositionCopy, userOnGround.load()), &processNewSamples);
}

// The order matters: controls go out before the removal, while the aircraft still has its object,
// and the pose comes last.
void gf_carryOutRequests(LiveAircraft* aircraft, const MotionRequests& requests) {
  for (const AircraftRequest& request : requests.controls) {
    // Client events need the object; before it exists there is nothing to configure.
    if (aircraft->objectId == 0 && !lf_needsNoObject(request)) continue;
    lf_carryOut(aircraft, request);
  }
  if (aircraft->objectId != 0) {
    if (requests.engineStart) gf_queueEngineStart(aircraft->objectId);
    if (requests.zeroAiControls) gf_setAiControls(aircraft->objectId, 0, 0);
  }
  // Noted by hexid and without regard to the object, so an aircraft still waiting for its object
  // is checked too.
  if (requests.duplicateCheck) duplicateCheckHexids.push_back(aircraft->hexid);
  if (requests.removeAircraft) removeAircraftFromSim(aircraft);
  if (requests.sendPose && aircraft->objectId != 0) {
    // A NaN or infinite coordinate must not reach the simulator; the aircraft is removed instead
    // of being sent with a bad pose.
    if (gf_poseIsFinite(aircraft->pose)) {
      poseFillList->push_back({aircraft->pose, aircraft->objectId});
    } else {
      gf_logError("{} pose not finite {}", "gf_carryOutRequests", gf_aircraftText(*aircraft));
      removeAircraftFromSim(aircraft);
    }
  }
}

bool gf_updateLive(LiveAircraft* aircraft, MotionContext* context) {
  // An aircraft already marked for erasure is not moved again, and its requests are not carried
  // out.
  if (aircraft->dropped || aircraft->unqueued) return true;
  // The context still holds the requests of the aircraft before this one; without the clearing
  // they would be carried out for this one as well.
  gf_clearRequests(context);
  updateLiveAc(aircraft, context);
  gf_carryOutRequests(aircraft, context->requests);
  // Tested again because the motion or a carried-out request may have set either flag during this
  // call.
  return aircraft->dropped || aircraft->unqueued;
}

void gf_decodeReport(LiveAircraft* aircraft, PositionSample sample) {
  // A fresh context starts with empty requests, so no clearing is needed, and the requests of a
  // running tick stay untouched.
  MotionContext context = gf_engineMotionContext();
  decodeExisting(aircraft, sample, &context);
  gf_carryOutRequests(aircraft, context.requests);
}

}  // namespace tlx
