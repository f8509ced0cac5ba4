// The motion test helper: category data, the one-aircraft run and the generated streams.
#include "tests/engine/motion_harness.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/geodesy.h"
#include "engine/air_motion.h"
#include "engine/samples.h"

namespace tlx::test {
namespace {

struct CategoryRow {
  double halfSpan;  // nm
  double takeOffPitchDeg;
  double climbPitchDeg;
  double maxTurnRate;
  int32_t flareTicks;
  int32_t touchdownTicks;
  int32_t rotationTicks;
  int32_t climbTransitionTicks;
  double maxClimbPerTick;
  double standSpeed;
};

// The rows are found by the numeric value of AircraftCategory, so their order must follow the
// enum. A row left out at the end would still compile and give zeros.
constexpr std::array<CategoryRow, aircraftCategoryCount> rows = {{
    {0.0058, -9.0, -15.0, 0.002617993877991494, 250, 250, 100, 200, 0.5, 5.0},
    {0.0088, -8.0, -18.0, 0.0017453292519943294, 300, 300, 200, 250, 0.75, 4.5},
    {0.0097, -6.0, -16.5, 0.0012217304763960306, 400, 350, 200, 300, 0.6, 4.0},
    {0.0324, -5.0, -12.5, 0.0008726646259971647, 450, 450, 250, 400, 0.5, 3.0},
    {0.0057, -6.0, -20.0, 0.0017453292519943294, 150, 150, 100, 200, 1.0, 4.5},
    {0.0059, -20.0, -30.0, 0.0034906585039886587, 100, 100, 100, 100, 0.75, 5.0},
}};

}  // namespace

AircraftData motionData(AircraftCategory category, int32_t hexid) {
  // A value outside the table throws std::out_of_range; a negative one becomes a huge size_t and
  // is caught the same way.
  const CategoryRow& row = rows.at(static_cast<size_t>(category));
  AircraftData data;
  data.callsign = "KLM1234";
  data.registration = "PH-BXA";
  data.airline = "KLM";
  data.type = "B738";
  data.hexid = hexid;
  data.category = category;
  data.halfSpan = row.halfSpan;
  data.staticCgHeight = 10.0;
  data.staticPitch = 0.7 * kDegreesToRadians;
  data.takeOffPitch = row.takeOffPitchDeg * kDegreesToRadians;
  data.climbPitch = row.climbPitchDeg * kDegreesToRadians;
  data.maxTurnRate = row.maxTurnRate;
  data.turnRate = row.maxTurnRate;
  data.maxClimbPerTick = row.maxClimbPerTick;
  data.standSpeed = row.standSpeed;
  data.flareTicks = row.flareTicks;
  data.touchdownTicks = row.touchdownTicks;
  data.rotationTicks = row.rotationTicks;
  data.climbTransitionTicks = row.climbTransitionTicks;
  return data;
}

// The pose is copied from the first sample, so a run starts on its path without a gap to close.
LiveAircraft activeAircraft(AircraftCategory category, const PositionSample& first, MovementPhase phase) {
  LiveAircraft aircraft(motionData(category), first, 1.7e9);
  aircraft.state = SimState::ACTIVE;
  aircraft.objectId = 4711;
  aircraft.phase = phase;
  aircraft.onGround = !first.airborne;
  aircraft.pose.latitude = first.lat;
  aircraft.pose.longitude = first.lon;
  aircraft.pose.altitude = first.altitude;
  // The added full turn keeps small negative tracks in range: -10 degrees becomes 350, and 360
  // becomes 0.
  aircraft.pose.heading = std::fmod(first.track * kDegreesToRadians + kFullTurn, kFullTurn);
  aircraft.pose.pitch = gf_pitchForVerticalRate(first.verticalRate);
  aircraft.pose.trueAirspeed = first.airspeed;
  return aircraft;
}

// Ground and air speed are the same, so there is no wind. An altitude of exactly 0 means on the
// ground; a test with higher terrain must set airborne itself.
PositionSample airSample(double lat, double lon, double altitude, double knots, double trackDeg,
                         int32_t time) {
  PositionSample sample;
  sample.lat = lat;
  sample.lon = lon;
  sample.altitude = altitude;
  sample.groundSpeed = knots;
  sample.airspeed = knots;
  sample.track = trackDeg;
  sample.time = time;
  sample.airborne = altitude > 0;
  return sample;
}

PositionSample sampleAt(const GeoPoint& where, double altitude, double knots, int32_t time) {
  return airSample(where.latitude, where.longitude, altitude, knots, 0, time);
}

GeoPoint offsetNm(const GeoPoint& from, double bearingDeg, double nm) {
  return gf_destinationPoint(from, bearingDeg * kDegreesToRadians, nm * kFeetPerNm);
}

GeoPoint offsetMetres(const GeoPoint& from, double bearingDeg, double metres) {
  return offsetNm(from, bearingDeg, metres / 1852.0);
}

MotionRun::MotionRun(LiveAircraft aircraft, int32_t firstTick, double groundElevationFt)
    : aircraft_(std::move(aircraft)), groundElevationFt_(groundElevationFt) {
  context_.now = firstTick;
  // The parameter has been moved from by now, so the member is read. Without this first height,
  // tick would judge its first low-level segment by the default.
  if (!aircraft_.onGround) aircraft_.heightAboveGround = aircraft_.pose.altitude - groundElevationFt_;
}

void MotionRun::deliver(PositionSample sample) {
  // Requests left from the last tick must go first, or carryOut would record them twice. Those
  // made by the decoding are carried out at once, because the next tick clears them.
  gf_clearRequests(&context_);
  decodeExisting(&aircraft_, sample, &context_);
  carryOut();
}

// What is needed from before the step (pose, due sample, height) is read before updateLiveAc,
// which changes it. The tick count advances last, because carryOut stamps requests with it.
void MotionRun::tick() {
  TickRecord record;
  record.tick = context_.now;
  record.before = aircraft_.pose;
  const bool reaching = aircraft_.state == SimState::ACTIVE && !aircraft_.samples.empty() &&
                        aircraft_.samples.front().time <= context_.now;
  const bool frontAirborne = reaching && aircraft_.samples.front().airborne;
  const bool lowBefore = aircraft_.heightAboveGround <= 1000 && !aircraft_.onApproach;
  gf_clearRequests(&context_);
  updateLiveAc(&aircraft_, &context_);
  record.sent = context_.requests.sendPose;
  carryOut();
  record.reached = reaching;
  // The flag changes only in a tick that reaches a sample and holds until the next one. By now the
  // front sample is the new target, so both ends of the segment are known.
  if (reaching && !removed_) {
    const bool targetAirborne = !aircraft_.samples.empty() && aircraft_.samples.front().airborne;
    lowLevelSegment_ = lowBefore && frontAirborne && targetAirborne;
  }
  record.lowLevelSegment = lowLevelSegment_;
  record.after = aircraft_.pose;
  record.phase = aircraft_.phase;
  record.landingStage = aircraft_.landingStage;
  record.onApproach = aircraft_.onApproach;
  record.touchedDown = aircraft_.touchedDown;
  ticks_.push_back(record);
  // The height follows after the step, so the next tick works with the height of this pose:
  // altitude 850 over ground at 150 gives 700. On the ground both heights stay as they are.
  if (!aircraft_.onGround) {
    aircraft_.previousHeightAboveGround = aircraft_.heightAboveGround;
    aircraft_.heightAboveGround = aircraft_.pose.altitude - groundElevationFt_;
  }
  ++context_.now;
}

// The given tick itself is not run: from 97, runUntil(100) runs 97, 98 and 99. The parameter hides
// the method's name, hence this->tick().
void MotionRun::runUntil(int32_t tick) {
  while (context_.now < tick) this->tick();
}

std::vector<int32_t> MotionRun::requestTicks(AircraftRequestKind kind, int32_t value) const {
  std::vector<int32_t> found;
  for (const TimedRequest& timed : requests_) {
    // Any negative value matches all requests of the kind, so a negative request value cannot be
    // searched for.
    if (timed.request.kind == kind && (value < 0 || timed.request.value == value))
      found.push_back(timed.tick);
  }
  return found;
}

std::vector<int32_t> MotionRun::requestValues(AircraftRequestKind kind) const {
  std::vector<int32_t> values;
  for (const TimedRequest& timed : requests_)
    if (timed.request.kind == kind) values.push_back(timed.request.value);
  return values;
}

void MotionRun::carryOut() {
  for (const AircraftRequest& request : context_.requests.controls) {
    if (request.kind == AircraftRequestKind::Throttle) {
      // A repeated step is skipped before it is recorded: with step 2 remembered, requests for 2,
      // 3 and 3 leave a single entry, 3.
      if (request.value == aircraft_.throttleIndex) continue;
      aircraft_.throttleIndex = request.value;
    } else if (request.kind == AircraftRequestKind::Flaps) {
      if (request.value == aircraft_.flapsIndex || aircraft_.category == AircraftCategory::Rotorcraft)
        continue;
      aircraft_.flapsIndex = request.value;
    }
    requests_.push_back({context_.now, request});
  }
  // Only the first removal counts, so removedAt_ keeps its tick. An aircraft still in BUFFER is
  // marked dropped; in other states it goes to REMOVINGFROMSIM.
  if (context_.requests.removeAircraft && !removed_) {
    removed_ = true;
    removedAt_ = context_.now;
    if (aircraft_.state == SimState::BUFFER) {
      aircraft_.dropped = true;
    } else {
      aircraft_.state = SimState::REMOVINGFROMSIM;
    }
  }
}

// Every draw comes from the one generator in a fixed order, so a seed repeats its flight. An added
// or moved draw changes all that follows it.
std::vector<Report> generateFlight(std::mt19937* random, const StreamOptions& options, int32_t firstTick) {
  std::uniform_real_distribution<double> interval(3.0, 8.0);
  std::uniform_real_distribution<double> turnRates(-3.0, 3.0);     // degrees per second
  std::uniform_real_distribution<double> climbRates(-2500, 2500);  // ft/min
  std::uniform_real_distribution<double> speedChange(-8.0, 8.0);   // knots per report
  std::uniform_int_distribution<int32_t> latency(20, 150);
  std::uniform_int_distribution<int32_t> jitter(-5, 5);  // tenths of a second
  std::uniform_int_distribution<int32_t> holdFor(1, 6);

  GeoPoint position{options.startLat, options.startLon};
  double altitude = options.altitudeFt;
  double knots = options.knots;
  double track =
      options.trackDeg >= 0 ? options.trackDeg : std::uniform_real_distribution<double>(0, 360)(*random);
  double turnRate = 0;
  double climbRate = 0;
  int32_t holdLeft = 0;
  double seconds = 0;
  const double lowest = options.terrainFt + 300;
  const double highest = options.keepLow ? options.terrainFt + 900 : 40000;

  std::vector<Report> reports;
  for (int32_t index = 0; index < options.reports; ++index) {
    // A drawn hold of N keeps the rates for N + 1 reports: with 1, they are drawn at report 0,
    // kept at report 1 and drawn again at report 2.
    if (holdLeft-- <= 0) {
      holdLeft = holdFor(*random);
      turnRate = turnRates(*random);
      climbRate = options.keepLow ? climbRates(*random) / 4 : climbRates(*random);
    }
    if (index > 0) {
      const double step = interval(*random);
      seconds += step;
      // The leg is flown along the mean track of the turn: 3 degrees per second for 8 s turns 24
      // degrees, so the leg points 12 degrees off the old track.
      const double midTrack = track + turnRate * step / 2;
      position =
          gf_destinationPoint(position, midTrack * kDegreesToRadians, knots * step / 3600 * kFeetPerNm);
      track = std::fmod(track + turnRate * step + 360.0, 360.0);
      altitude += climbRate * step / 60;
      if (altitude < lowest || altitude > highest) {
        altitude = std::clamp(altitude, lowest, highest);
        // At a limit the climb turns round at half the rate, so a climb of 500 ft/min goes on as a
        // descent of 250.
        climbRate = -climbRate / 2;
      }
      knots = std::clamp(knots + speedChange(*random), 80.0, 520.0);
    }
    // The running sum is rounded, not each step, so rounding errors do not add up.
    const int32_t reportTick = firstTick + static_cast<int32_t>(std::lround(seconds * 100));
    // The jitter is at most 50 ticks either way and reports are at least 3 s apart, so due times
    // stay in order.
    PositionSample sample = airSample(position.latitude, position.longitude, altitude, knots, track,
                                      reportTick + 3000 + 10 * jitter(*random));
    sample.verticalRate = climbRate;
    if (options.reportBank) {
      // The bank of a level turn, with the speed in m/s; a right turn is negative. At 3 degrees
      // per second and 300 kt it is about -39.5 degrees.
      sample.bank = -std::atan(turnRate * kDegreesToRadians * knots * 0.5144 / 9.81);
      sample.trueHeading = track == 0 ? kFullTurn : track * kDegreesToRadians;
      sample.adsbHeading = true;
    }
    reports.push_back({reportTick + latency(*random), sample});
  }
  return reports;
}

std::vector<Report> fuzzFlight(std::mt19937* random, std::vector<Report> reports) {
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int32_t> lateBy(100, 1500);
  std::vector<Report> fuzzed;
  for (size_t index = 0; index < reports.size(); ++index) {
    Report report = reports[index];
    // The first report starts the aircraft; the faults come after it.
    if (index > 0) {
      if (chance(*random) < 0.1) report.sample.groundSpeed = 0;
      if (chance(*random) < 0.04) {
        report.sample.lat = 0;
        report.sample.lon = 0;
      }
      // Up to 15 s late is more than the longest interval of 8 s, so a report can arrive after
      // newer ones.
      if (chance(*random) < 0.1) report.deliverAt += lateBy(*random);
      if (chance(*random) < 0.1 && index + 1 < reports.size()) {
        // The swap also changes the next entry before the loop copies it, so that report takes
        // over this one's time, with any delay added above.
        std::swap(report.deliverAt, reports[index + 1].deliverAt);  // arrives after the next one
      }
      if (chance(*random) < 0.1) fuzzed.push_back({report.deliverAt + 40, report.sample});  // duplicate
    }
    fuzzed.push_back(report);
  }
  // Duplicates are pushed before their originals and delays break the order, so the list is sorted
  // by arrival; entries for the same tick keep the order in which they were pushed.
  std::stable_sort(fuzzed.begin(), fuzzed.end(),
                   [](const Report& a, const Report& b) { return a.deliverAt < b.deliverAt; });
  return fuzzed;
}

}  // namespace tlx::test
