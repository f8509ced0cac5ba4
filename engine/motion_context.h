// MotionContext: what the motion code of a live aircraft reads besides the aircraft (the
// engine tick, the QNH, the user's aircraft, the park airport) and what it asks of the rest
// of the engine (client events, stand history, removal, the pose for the simulator).
//
// Call order: the tick fills one context per tick (gf_makeMotionContext); for each aircraft
// it calls gf_clearRequests, then a motion function (updateLiveAc, decodeExisting, ...), then
// carries the requests out: `controls` in their order through the client-event functions,
// `engineStart` as ENGINE_AUTO_START, `zeroAiControls` by setting the AI-controls block to 0,
// StandUse through the stand history, `duplicateCheck` onto duplicateCheckHexids,
// `removeAircraft` through removeAircraftFromSim, and with `sendPose` it appends
// PositionUpdate{pose, objectId} to the fill list.
// Threads: the worker thread (the Traffic Reader thread for the buffered start, before any tick).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geodesy.h"
#include "engine/park_airport.h"

namespace tlx {

struct LiveAircraft;

enum class AircraftRequestKind : int32_t {
  Throttle,     // value: step 0..5
  Flaps,        // value: step 0..4
  Spoilers,     // value: 1 out, 0 in
  Gear,         // value: 1 down, 0 up
  Lights,       // value: the light bits below
  CabinLights,  // value: 1 on, 0 off
  StandUse,     // value: the stand-history use kind; standNumber: the stand
};

// Lights of a Lights request, in the order the simulator link sends them.
inline constexpr int32_t kNavLight = 1;
inline constexpr int32_t kBeaconLight = 2;
inline constexpr int32_t kLandingLight = 4;
inline constexpr int32_t kTaxiLight = 8;
inline constexpr int32_t kStrobeLight = 16;
inline constexpr int32_t kLogoLight = 32;
inline constexpr int32_t kCabinLight = 64;
inline constexpr int32_t kAllLights = 127;

struct AircraftRequest {
  AircraftRequestKind kind = AircraftRequestKind::Throttle;
  int32_t value = 0;
  int32_t standNumber = 0;
  bool operator==(const AircraftRequest&) const = default;
};

struct MotionRequests {
  std::vector<AircraftRequest> controls;
  bool removeAircraft = false;  // removeAircraftFromSim for this aircraft
  bool duplicateCheck = false;  // its hexid goes onto duplicateCheckHexids
  bool sendPose = false;        // its pose goes onto the fill list
  bool engineStart = false;     // ENGINE_AUTO_START for its object
  bool zeroAiControls = false;  // its AI controls (spoilers handle, both throttle levers) set to 0
};

// The engine's copy of the user's aircraft.
struct UserView {
  GeoPoint position{};
  double headingRad = 0.0;
  double altitudeFt = 0.0;
  double heightAboveGroundFt = 0.0;
  double groundSpeedKt = 0.0;
  bool onGround = false;
};

struct MotionContext;
using BirthStep = void (*)(LiveAircraft* aircraft, MotionContext* context);

struct MotionContext {
  int32_t now = 0;    // engineTick
  double qnh = 1013;  // hPa
  UserView user{};
  std::shared_ptr<const ActiveParkAirport> parkAirport = std::make_shared<ActiveParkAirport>();
  BirthStep birth = nullptr;  // the birth logic run on a BUFFER aircraft; none: it waits
  MotionRequests requests{};
};

// A context for the tick `now` with the active park airport.
MotionContext gf_makeMotionContext(int32_t now, double qnh, const UserView& user, BirthStep birth);

// Empties the requests and keeps their storage.
void gf_clearRequests(MotionContext* context);

inline bool gf_parkAirportActive(const MotionContext& context) { return !context.parkAirport->code.empty(); }

// The user's position is known once either coordinate is larger than 0.0001 in magnitude.
bool gf_userPositionKnown(const MotionContext& context);

void gf_requestThrottle(MotionContext* context, int32_t step);
void gf_requestFlaps(MotionContext* context, int32_t step);
void gf_requestSpoilers(MotionContext* context, bool out);
void gf_requestGear(MotionContext* context, bool down);
void gf_requestLights(MotionContext* context, int32_t lightBits);
void gf_requestCabinLights(MotionContext* context, bool on);
void gf_requestStandUse(MotionContext* context, int32_t standNumber, int32_t useKind);
void gf_requestRemoval(MotionContext* context);
void gf_requestEngineStart(MotionContext* context);
void gf_requestZeroAiControls(MotionContext* context);

}  // namespace tlx
