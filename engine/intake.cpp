// Dispatch of traffic records to known aircraft and the creation of new live aircraft.
#include "engine/intake.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>

#include "core/log.h"
#include "core/settings_table.h"
#include "engine/buffered_dispatch_hooks.h"
#include "engine/live_update.h"
#include "engine/park_airport.h"
#include "engine/respawn.h"
#include "engine/traffic_mailbox.h"
#include "liveries/category_liveries.h"
#include "refdata/aircraft_types.h"
#include "refdata/flight_texts.h"
#include "refdata/registrations.h"

namespace tlx {

namespace {

// Filters traffic records and routes them by hexid. A known aircraft gets the report decoded into
// its samples unless its state, the thinning or a respawn stops it; an unknown one passes type,
// category and elevation checks before it is appended to liveAircraftList. Thinning compares a
// report with the newest sample and with lastDataTime, which moves only when a report is accepted.
// Batches go through a wrapper that catches exceptions per record.
constexpr double kMinReportGapSeconds = 1.0;
constexpr double kSteadyAirSpeedKt = 120.0;
constexpr double kSteadyAirTrackDeg = 1.0;
constexpr double kSteadyAirNm = 0.2429805615550756;  // 450 m
constexpr double kSteadyGroundSpeedKt = 30.0;
constexpr double kSteadyGroundTrackDeg = 2.0;
constexpr double kSteadyGroundNm = 0.010799136069114472;  // 20 m
constexpr double kSteadyGroundMaxSeconds = 15.0;
constexpr double kNoAirportElevation = -1000.0;
constexpr double kNearElevationFt = 108.0;
constexpr double kLowAltitudeFt = 10000.0;

// Rows are picked by the numeric value of the category, so their order must follow the enum; a new
// category needs its row in the same place.
struct CategoryValues {
  double maxClimbPerTick;
  double standSpeed;
};

// Keyed by AircraftCategory.
constexpr std::array<CategoryValues, aircraftCategoryCount> kCategoryValues{{
    {0.5, 5.0},   // Light
    {0.75, 4.5},  // Buzjets
    {0.6, 4.0},   // Large
    {0.5, 3.0},   // Heavy
    {1.0, 4.5},   // HighPerf
    {0.75, 5.0},  // Rotorcraft
}};

std::optional<size_t> lf_findByHexid(int32_t hexid) {
  for (size_t i = 0; i < liveAircraftList.size(); ++i) {
    if (liveAircraftList[i].hexid == hexid) return i;
  }
  return std::nullopt;
}

// Takes the short way round the compass: 359 and 1 differ by 358, which becomes 2.
double lf_trackDifference(double a, double b) {
  const double difference = std::fmod(std::fabs(a - b), 360.0);
  return difference > 180.0 ? 360.0 - difference : difference;
}

// Seconds to travel the distance at the ground speed.
double lf_secondsFor(double nm, double groundSpeedKt) { return nm / (groundSpeedKt / 3600.0); }

// Symmetric in both speeds. From 6 to 60 kt is a jump by the factor of ten; at 5 kt or less the
// factor would be too touchy, so 3 to 40 kt passes and 3 to 80 kt does not.
bool lf_isSpeedJump(double g, double f) {
  return (f > 5 && g >= 10 * f) || (g > 5 && f >= 10 * g) || (f <= 5 && g >= 80) || (g <= 5 && f >= 80);
}

// A straight, steady report that adds nothing the newest sample does not already say.
bool lf_isSteady(const LiveAircraft& aircraft, const PositionSample& newest, const PositionSample& report, double dt) {
  // While the aircraft is being extrapolated, even an uneventful report is wanted.
  if (aircraft.extrapolationCount > 0) return false;
  const double g = report.groundSpeed;
  const double trackDifference = lf_trackDifference(report.track, newest.track);
  if (report.airborne) {
    // At 240 kt the 450 m take about 3.6 s, so a straight report arriving sooner than that is
    // dropped.
    return g > kSteadyAirSpeedKt && trackDifference <= kSteadyAirTrackDeg && dt <= lf_secondsFor(kSteadyAirNm, g);
  }
  if (g > kSteadyGroundSpeedKt || trackDifference > kSteadyGroundTrackDeg) return false;
  // Standing still is handled apart to avoid dividing by zero. At 10 kt the 20 m take about 3.9 s;
  // at 2 kt they would take 19 s, so the cap of 15 s applies.
  const double limit = g == 0.0 ? kSteadyGroundMaxSeconds
                                : std::min(lf_secondsFor(kSteadyGroundNm, g), kSteadyGroundMaxSeconds);
  return dt <= limit;
}

bool lf_isThinnedOut(const LiveAircraft& aircraft, const LiveTrafficRecord& record) {
  if (aircraft.samples.empty()) return false;
  const PositionSample& newest = aircraft.samples.back();
  const double dt = record.dataTime - aircraft.lastDataTime;
  // Repeated and older data times give a gap of zero or less and are dropped here too.
  if (dt <= kMinReportGapSeconds) return true;
  if (lf_isSpeedJump(record.sample.groundSpeed, newest.groundSpeed)) return true;
  return lf_isSteady(aircraft, newest, record.sample, dt);
}

// Low reports just above the park airport: the ground there as the service sees it, not a
// flight.
bool lf_isNearAirportElevation(double altitude) {
  if (!(altitude > 0.0 && altitude < kLowAltitudeFt)) return false;
  const auto airport = gf_activeParkAirport();
  // Without an active airport the reference of -1000 ft is more than 108 ft from every altitude
  // let through above, so the answer is false. With an elevation of 364 ft, 450 ft counts as near
  // and 500 ft does not.
  const double reference = airport->code.empty() ? kNoAirportElevation : airport->elevationFeet;
  return std::fabs(altitude - reference) <= kNearElevationFt;
}

// Keeps a flight already listed under another hexid from being created twice. An empty callsign
// identifies nothing and so matches nothing.
bool lf_isSameFlightKnown(const LiveTrafficRecord& record) {
  if (record.callsign.empty()) return false;
  for (const LiveAircraft& aircraft : liveAircraftList) {
    if (aircraft.callsign == record.callsign && aircraft.type == record.type) return true;
  }
  return false;
}

}  // namespace

void dispatchTrafficRecord(const LiveTrafficRecord& record) {
  // By index: the record's aircraft is never held by reference across an append.
  const std::optional<size_t> found = lf_findByHexid(record.hexid);
  if (!found) {
    if (!lf_isSameFlightKnown(record)) prepareNewRecord(record);
    return;
  }
  const size_t index = *found;
  LiveAircraft& aircraft = liveAircraftList[index];
  if (aircraft.state == SimState::LIVERYRESPAWN || aircraft.state == SimState::REMOVINGFROMSIM) return;
  if (lf_isThinnedOut(aircraft, record)) return;
  if (aircraft.state == SimState::BUFFER && lf_isNearAirportElevation(record.sample.altitude)) return;
  if (!respawnIfChanged(&aircraft, record)) return;
  // Set only once the report has passed the checks. Dropped reports leave it alone, so the gap
  // keeps growing until a steady report exceeds its limit and gets through.
  aircraft.lastDataTime = record.dataTime;
  gf_decodeReport(&aircraft, record.sample);
}

// One failing record is logged and skipped, so the rest of its batch is still processed.
void gf_dispatchCaught(const LiveTrafficRecord& record) {
  try {
    dispatchTrafficRecord(record);
  } catch (const std::exception& error) {
    gf_logError("dispatchTrafficRecord: {} dropped: {}", gf_aircraftText(record), error.what());
  }
}

void gf_dispatchTrafficBatch(std::vector<LiveTrafficRecord>* batch) {
  for (const LiveTrafficRecord& record : *batch) gf_dispatchCaught(record);
  batch->clear();
}

void gf_installEngineDispatch() { gf_setBufferedDispatch(&gf_dispatchTrafficBatch); }

// The type registered for the airframe overrides the reported one before the type check, so a
// record with an unknown reported type can still produce an aircraft.
void prepareNewRecord(LiveTrafficRecord record) {
  if (!record.registration.empty()) {
    const auto registration = gf_findRegistration(record.registration);
    if (registration && !registration->type.empty()) record.type = registration->type;
  }
  if (gf_isKnownAircraftType(record.type)) newLiveAircraft(std::move(record));
}

void newLiveAircraft(LiveTrafficRecord record) {
  const AircraftCategory category = gf_aircraftCategory(record.type);
  if (!gf_categoryEnabled(category)) return;
  if (lf_isNearAirportElevation(record.sample.altitude)) return;
  record.callsign2 = record.callsign;
  record.callsign3.clear();
  record.marked = false;
  AircraftData data = gf_makeAircraft(record);
  data.hexid = record.hexid;
  data.turnRate = data.maxTurnRate;
  // at() throws for a category outside the table instead of reading past it.
  const CategoryValues& values = kCategoryValues.at(static_cast<size_t>(data.category));
  data.maxClimbPerTick = values.maxClimbPerTick;
  data.standSpeed = values.standSpeed;
  liveAircraftList.emplace_back(data, record.sample, record.dataTime);
}

}  // namespace tlx
