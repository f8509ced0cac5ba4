// The motion context and the requests of the motion code.
#include "engine/motion_context.h"

#include <cmath>

namespace tlx {
namespace {

// Builds the context that motion code reads and collects what that code asks for. Control requests
// are appended to one list and keep their order, repeats included, whereas removal, engine start
// and similar requests are flags, so asking twice equals asking once. Nothing takes effect here:
// the caller carries the requests out and clears them before the next aircraft.
void lf_request(MotionContext* context, AircraftRequestKind kind, int32_t value) {
  context->requests.controls.push_back({kind, value, 0});
}

}  // namespace

MotionContext gf_makeMotionContext(int32_t now, double qnh, const UserView& user, BirthStep birth) {
  MotionContext context;
  context.now = now;
  context.qnh = qnh;
  context.user = user;
  // The shared pointer keeps this airport alive and the same for the life of the context, even if
  // another becomes active meanwhile.
  context.parkAirport = gf_activeParkAirport();
  context.birth = birth;
  return context;
}

// Resets field by field to keep the vector's capacity. A field added to MotionRequests needs a
// line here, or its value carries over to the next aircraft.
void gf_clearRequests(MotionContext* context) {
  context->requests.controls.clear();
  context->requests.removeAircraft = false;
  context->requests.duplicateCheck = false;
  context->requests.sendPose = false;
  context->requests.engineStart = false;
  context->requests.zeroAiControls = false;
}

bool gf_userPositionKnown(const MotionContext& context) {
  // Position 0/0 stands for not known yet. One coordinate is enough: latitude 0 with longitude 10
  // counts as known.
  return std::abs(context.user.position.latitude) > 0.0001 ||
         std::abs(context.user.position.longitude) > 0.0001;
}

void gf_requestThrottle(MotionContext* context, int32_t step) {
  lf_request(context, AircraftRequestKind::Throttle, step);
}
void gf_requestFlaps(MotionContext* context, int32_t step) {
  lf_request(context, AircraftRequestKind::Flaps, step);
}
void gf_requestSpoilers(MotionContext* context, bool out) {
  lf_request(context, AircraftRequestKind::Spoilers, out ? 1 : 0);
}
void gf_requestGear(MotionContext* context, bool down) {
  lf_request(context, AircraftRequestKind::Gear, down ? 1 : 0);
}
void gf_requestLights(MotionContext* context, int32_t lightBits) {
  lf_request(context, AircraftRequestKind::Lights, lightBits);
}
void gf_requestCabinLights(MotionContext* context, bool on) {
  lf_request(context, AircraftRequestKind::CabinLights, on ? 1 : 0);
}
void gf_requestStandUse(MotionContext* context, int32_t standNumber, int32_t useKind) {
  // Built directly because lf_request sets the stand number to 0.
  context->requests.controls.push_back({AircraftRequestKind::StandUse, useKind, standNumber});
}
void gf_requestRemoval(MotionContext* context) { context->requests.removeAircraft = true; }
void gf_requestEngineStart(MotionContext* context) { context->requests.engineStart = true; }
void gf_requestZeroAiControls(MotionContext* context) { context->requests.zeroAiControls = true; }

}  // namespace tlx
