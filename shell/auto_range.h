// The automatic traffic range: small on the ground and near the park airport, wider in the
// air and far from it; and the switch between the automatic and the manual range.
//
// Call order: the main run computes it once before the log-in and every 30 s when
// AUTO_RANGE is on; gf_applyAutoRange when AUTO_RANGE changes or a learned airport file asks.
// Threads: the worker thread. The window's AUTO_RANGE box only sets autoRangeRequest, which
// the main run, the second tick and the reduced pass serve within a second: the range
// reads the engine's copy of the user's position and writes what the worker and the reader
// use.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "core/geodesy.h"

namespace tlx {

// The user's situation the range is chosen from; firstParkAirport is none when the park
// airports list is empty.
struct AutoRangeInput {
  bool onGround = false;
  double altitudeFt = 0.0;
  GeoPoint position;
  std::optional<GeoPoint> firstParkAirport;
  int32_t aboveHeightFt = 0;    // AR_ABOVE_HEIGHT
  int32_t airportHeightFt = 0;  // AIRP_HEIGHT
};

// The range in nautical miles for the situation.
int32_t gf_autoRangeFor(const AutoRangeInput& input);

// The range for the run's current situation becomes RANGE; the query box follows a change.
void gf_computeAutoRange();

// AUTO_RANGE on: the manual range is kept and the automatic one computed; off: the manual
// range comes back. The RANGE combo is usable only while AUTO_RANGE is off.
void gf_applyAutoRange();

// Set by the window when AUTO_RANGE changes; kept over a restart, so a change made while
// one run ends still reaches the next.
extern std::atomic<bool> autoRangeRequest;

// Worker thread: gf_applyAutoRange when the window asked for it. True when it did.
bool gf_serveAutoRangeRequest();

// Tests only: forgets the kept manual range and any request, as if AUTO_RANGE had never
// been applied in this process (the run reset keeps both).
void gf_forgetManualRange();

}  // namespace tlx
