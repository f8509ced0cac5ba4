// Test helper: what an AI object's poses in the emulated simulator show: motion over windows
// of time, a landing with a taxi, a push-back with a take-off, faults of smoothness, and the
// lag behind the service's track of its flight. Pure functions; any thread.
//
// Heights are taken against the airport's elevation: on the ground means less than 60 ft
// above it (the model's centre of gravity stands a few feet up), airborne more than 300 ft.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/sim_trace.h"
#include "tools/local_service/scenario.h"

namespace tlx::test {

struct Motion {
  double timeS = 0;
  double heightFt = 0;    // above the airport
  double headingDeg = 0;  // where the nose points
  double speedKt = 0;     // over the window that starts here
  double courseDeg = 0;   // direction of that motion
};

// One entry per pose that has a later pose at least windowS after it.
std::vector<Motion> gf_motions(const std::vector<TracePose>& poses, double elevationFt, double windowS);

// Airborne, then on the ground rolling faster than 60 kt, then taxiing at 2 to 35 kt.
bool gf_landsAndTaxis(const std::vector<Motion>& motions);

// On the ground moving tail first (course more than 120 degrees off the heading, 0.5 to 10
// kt), then rolling faster than 80 kt, then airborne.
bool gf_pushesBackAndTakesOff(const std::vector<Motion>& motions);

// Every non-finite value, and every step between two poses that jumps: more than 30 m
// beyond what 650 kt would cover, a height change above 150 ft/s, a pitch or bank beyond
// 60 degrees. Texts for the test's messages.
std::vector<std::string> gf_smoothnessFaults(const TraceObject& object);

// For poses about every second while the flight moves faster than 40 kt: the lag L (0 to
// 90 s) at which the flight's service state at (service time - L) lies closest to the pose,
// kept when that closest distance is under 0.1 nm. serviceOffsetS turns simulator time into
// the scenario's time.
std::vector<double> gf_trackLags(const TraceObject& object, const local_service::ScenarioFlight& flight,
                                 double serviceOffsetS);

}  // namespace tlx::test
