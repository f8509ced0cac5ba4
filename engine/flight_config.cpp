// configByHeight and the approach or clean configuration.
#include "engine/flight_config.h"

#include "engine/motion_rules.h"

namespace tlx {
namespace {

// Chooses lights, gear, flaps and throttle from height above ground and vertical rate.
// configByHeight handles the band above the approach height itself and passes lower aircraft to
// setApproachOrCleanConfig, which either opens an approach or cleans up after a climb-away. Flags
// on the aircraft keep the one-time requests from repeating, and both methods read
// samples.front(), so at least one sample must be there.
constexpr double kApproachRadiusNm = 10.0;

// Rotorcraft get step 4 whatever step is asked for.
int32_t lf_throttleStep(const LiveAircraft& aircraft, int32_t step) {
  return aircraft.category == AircraftCategory::Rotorcraft ? 4 : step;
}

}  // namespace

double gf_approachHeightFt(AircraftCategory category) {
  switch (category) {
    case AircraftCategory::Buzjets:
    case AircraftCategory::Large:
    case AircraftCategory::Heavy:
      return 2050.0;
    default:
      return 625.0;
  }
}

void configByHeight(LiveAircraft* aircraft, MotionContext* context) {
  const PositionSample& reached = aircraft->samples.front();
  if (!aircraft->lowLightsSent) {
    // The two flags work against each other: sending the low lights clears the mark of the cruise
    // configuration.
    aircraft->lowLightsSent = true;
    aircraft->cruiseConfigSent = false;
    gf_requestLights(context, kAllLights);
  }
  if (aircraft->heightAboveGround <= gf_approachHeightFt(aircraft->category)) {
    setApproachOrCleanConfig(aircraft, context);
    return;
  }
  gf_relaxLeads(aircraft);
  gf_requestCabinLights(context, true);
  aircraft->takeOffRun = false;
  aircraft->onApproach = false;
  // The current index is tested too, so the step goes from 3 to 2 in a descent and from 4 to 3 in
  // a climb, and other settings are left alone.
  if (reached.verticalRate <= -250 && aircraft->throttleIndex == 3) {
    gf_requestThrottle(context, lf_throttleStep(*aircraft, 2));
  } else if (reached.verticalRate > 400 && aircraft->throttleIndex == 4) {
    gf_requestThrottle(context, lf_throttleStep(*aircraft, 3));
  }
  if (aircraft->heightAboveGround >= 2400) {
    gf_requestGear(context, false);
    gf_requestFlaps(context, 0);
    return;
  }
  if (reached.verticalRate > 100) return;
  if (aircraft->flapsIndex == 0) {
    gf_requestFlaps(context, 1);
  } else if (aircraft->flapsIndex == 1 && aircraft->heightAboveGround < 2000) {
    // Reached only by categories with the 625 ft approach height; those with 2050 ft have already
    // returned above.
    gf_requestFlaps(context, 2);
  }
}

void setApproachOrCleanConfig(LiveAircraft* aircraft, MotionContext* context) {
  const PositionSample& reached = aircraft->samples.front();
  gf_requestCabinLights(context, false);
  // Without an active park airport this is false, so no approach can begin.
  const bool near =
      gf_parkAirportActive(*context) &&
      gf_distanceNm(context->parkAirport->position, gf_positionOf(aircraft->pose)) <= kApproachRadiusNm;
  if (reached.verticalRate <= -250 && !aircraft->onApproach && near) {
    gf_requestThrottle(context, lf_throttleStep(*aircraft, 1));
    gf_requestFlaps(context, 3);
    gf_requestGear(context, true);
    context->requests.duplicateCheck = true;
    aircraft->onApproach = true;
    // Re-arms the clean-up below for a go-around; the stand fields are emptied so that no earlier
    // stand carries over.
    aircraft->configured = false;
    aircraft->standPosition = {};
    aircraft->standHeading = 0.0;
    aircraft->standNumber = 0;
    aircraft->standCargo = false;
    aircraft->groundContactCount = 1;
    gf_restartLeads(aircraft);
    return;
  }
  // Example: on approach but beyond 10 nm at -100 ft per minute cleans up, while -300 keeps the
  // approach configuration.
  const bool climbingAway = reached.verticalRate > 600 || (aircraft->onApproach && !near);
  if (reached.verticalRate > -250 && climbingAway && !aircraft->configured) {
    gf_relaxLeads(aircraft);
    gf_requestThrottle(context, 4);
    gf_requestGear(context, false);
    gf_requestFlaps(context, 0);
    aircraft->configured = true;
    aircraft->landingStage = 0;
    aircraft->onApproach = false;
  }
}

}  // namespace tlx
