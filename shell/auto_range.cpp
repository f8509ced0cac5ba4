// The automatic traffic range.
#include "shell/auto_range.h"

#include <gsl/gsl>

#include <cmath>
#include <list>
#include <mutex>

#include "airports/park_airports.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "engine/tick.h"
#include "platform/gui/window.h"
#include "simlink/sim_user.h"
#include "traffic/traffic_loop.h"

namespace tlx {

// Chooses the traffic range from the user's height and the distance to the first park airport, or
// puts a kept range back when the automatic one is off. A request flag leads through
// gf_serveAutoRangeRequest to gf_applyAutoRange, which in automatic mode has gf_computeAutoRange
// collect the inputs. The choice itself, gf_autoRangeFor, depends on its argument alone.
std::atomic<bool> autoRangeRequest{false};

namespace {

// Far beyond the last distance step, so an empty park airport list gives the range 40.
constexpr double noParkAirportDistanceNm = 10000.0;

std::mutex manualRangeMutex;
std::optional<int32_t> manualRange;  // made at the first gf_applyAutoRange

int32_t lf_rangeByDistance(double distanceNm) {
  if (distanceNm <= 7.0) return 10;
  if (distanceNm >= 37.0) return 40;
  const auto rounded = gsl::narrow<int32_t>(std::lround(distanceNm));
  struct Step {
    int32_t atLeast;
    int32_t range;
  };
  // Must stay in descending order, since the first step reached wins. A distance of 21.3 rounds to
  // 21, passes over 23 and stops at 19, giving 20; 7.4 rounds to 7, reaches no step and gives 8.
  constexpr Step steps[] = {{33, 35}, {28, 30}, {23, 25}, {19, 20}, {17, 18},
                            {15, 16}, {13, 14}, {11, 12}, {9, 10}};
  for (const Step& step : steps)
    if (rounded >= step.atLeast) return step.range;
  return 8;
}

std::optional<GeoPoint> lf_firstParkAirport() {
  std::optional<GeoPoint> first;
  gf_withParkAirports([&first](std::list<ParkAirport>& list) {
    if (!list.empty()) first = list.front().position;
  });
  return first;
}

}  // namespace

int32_t gf_autoRangeFor(const AutoRangeInput& input) {
  if (input.onGround) return 10;
  if (input.altitudeFt > input.aboveHeightFt) return 100;
  if (input.altitudeFt > input.airportHeightFt) return 40;
  const double distance = input.firstParkAirport ? gf_distanceNm(input.position, *input.firstParkAirport)
                                                 : noParkAirportDistanceNm;
  return lf_rangeByDistance(distance);
}

void gf_computeAutoRange() {
  AutoRangeInput input;
  input.onGround = userOnGround;
  input.altitudeFt = userPositionCopy.altitudeFt;
  input.position = GeoPoint{userPositionCopy.latitudeDeg, userPositionCopy.longitudeDeg};
  input.firstParkAirport = lf_firstParkAirport();
  input.aboveHeightFt = AR_ABOVE_HEIGHT.current;
  input.airportHeightFt = AIRP_HEIGHT.current;
  const int32_t before = RANGE.current;
  gf_setRange(gf_autoRangeFor(input));
  if (RANGE.current != before) gf_updateQueryBox();
}

void gf_applyAutoRange() {
  {
    std::lock_guard lock(manualRangeMutex);
    // Ensures a value for the manual branch below, which dereferences manualRange without a test.
    if (!manualRange) manualRange = RANGE.defaultValue;
    if (AUTO_RANGE.current) manualRange = RANGE.current.load();
  }
  if (AUTO_RANGE.current) {
    gf_computeAutoRange();
  } else {
    int32_t range = 0;
    {
      std::lock_guard lock(manualRangeMutex);
      range = *manualRange;
    }
    gf_setRange(range);
    gf_clearStatusText();
  }
  gf_mainWindow().enableControl(RANGE.controlId, !AUTO_RANGE.current);
}

bool gf_serveAutoRangeRequest() {
  // The flag is cleared before the work, so a request made while the range is being applied stays
  // set for the next call.
  if (!autoRangeRequest.exchange(false)) return false;
  gf_applyAutoRange();
  return true;
}

void gf_forgetManualRange() {
  autoRangeRequest = false;
  std::lock_guard lock(manualRangeMutex);
  manualRange.reset();
}

}  // namespace tlx
