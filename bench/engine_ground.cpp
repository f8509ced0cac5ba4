// The update loop's ground motion on the 10 ms tick: a mix of 200 aircraft at the park
// airport, 100 taxiing round a loop through curves, 50 pushing back from their stands and 50
// stopping near a stand, looking for it and driving onto it. An aircraft whose pushback or
// parking is done starts it again, so every tick has its share of each.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "airports/park_visit.h"
#include "airports/stand.h"
#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "engine/air_motion.h"
#include "engine/motion_context.h"
#include "engine/motion_rules.h"

namespace {

using namespace tlx;

// Times updateLiveAc on a fleet in which an aircraft's index fixes its role: 0 to 99 taxi, 100 to
// 149 push back, 150 to 199 park. lf_fleet fills the global stand list and places the aircraft;
// lf_tick then feeds or restarts each one before its motion update. The stand index is the
// aircraft index less 100, so pushbacks use stands 0 to 49 and parkings 50 to 99 and never compete
// for one. BM_GroundTick warms the fleet up, times the ticks and checks that the mix really ran.
constexpr size_t kTaxiing = 100;
constexpr size_t kPushing = 50;
constexpr size_t kParking = 50;
constexpr size_t kAircraft = kTaxiing + kPushing + kParking;
constexpr size_t kCorners = 8;  // 45° turns: each one a curve
// The loop's radius, 200 m in feet (about 656).
constexpr double kLoopFeet = 200 / 0.3048;
constexpr double kTaxiKt = 15;
const GeoPoint kApron{52.3, 4.76};

enum class Role { Taxi, Pushback, Parking };

// The four vectors run in parallel under one aircraft index. Loops and corners are stored for
// every role to keep them aligned, though only taxiing aircraft use them.
struct GroundFleet {
  std::vector<LiveAircraft> aircraft;
  std::vector<Role> roles;
  std::vector<std::array<PositionSample, kCorners>> loops;
  std::vector<size_t> nextCorner;
  int64_t pushbacksDone = 0;
  int64_t parkingsDone = 0;
};

PositionSample lf_sample(const GeoPoint& at, double knots, int32_t time, bool parked = false) {
  PositionSample sample;
  sample.lat = at.latitude;
  sample.lon = at.longitude;
  sample.groundSpeed = knots;
  sample.airspeed = knots;
  sample.time = time;
  sample.parked = parked;
  return sample;
}

// A row running due east, 60 m apart: index 3 lies 180 m from kApron.
GeoPoint lf_standPosition(size_t index) {
  return gf_destinationPoint(kApron, kFullTurn / 4, static_cast<double>(index) * 60 / 0.3048);
}

LiveAircraft lf_groundAircraft(size_t index, const PositionSample& first) {
  AircraftData data;
  data.callsign = "GND" + std::to_string(index);
  data.type = "A320";
  data.hexid = 30000 + static_cast<int32_t>(index);
  data.category = AircraftCategory::Large;
  data.halfSpan = 0.0097;
  data.standSpeed = 4;
  data.turnRate = data.maxTurnRate = 0.0012217304763960306;
  LiveAircraft aircraft(data, first, 1.7e9);
  aircraft.state = SimState::ACTIVE;
  aircraft.onGround = true;
  aircraft.objectId = static_cast<int32_t>(index) + 10;
  aircraft.pose.latitude = first.lat;
  aircraft.pose.longitude = first.lon;
  return aircraft;
}

// Parked on its stand, released toward a report behind it: a pushback.
void lf_startPushback(LiveAircraft* aircraft, size_t stand, int32_t now) {
  // The aircraft is replaced as a whole, so nothing of its previous round survives; the fields
  // below must be set after that assignment.
  const GeoPoint at = lf_standPosition(stand);
  *aircraft = lf_groundAircraft(stand, lf_sample(at, 0, now, true));
  aircraft->phase = MovementPhase::PARKED;
  aircraft->previousPhase = MovementPhase::PARKING;
  aircraft->standNumber = static_cast<int32_t>(stand) + 1;
  aircraft->standPosition = at;
  aircraft->pullingOut = true;
  // Even stands turn right and odd ones left, so both directions are timed.
  aircraft->pushbackTurnRight = stand % 2 == 0;
  aircraft->samples.push_back(lf_sample(gf_destinationPoint(at, kFullTurn / 2, 130), 3, now + 3000));
}

// Taxiing toward its stand, stopping 10 m short of it.
void lf_startParking(LiveAircraft* aircraft, size_t stand, int32_t now) {
  const GeoPoint at = lf_standPosition(stand);
  // From 40 m to 10 m south of the stand is 30 m in 1400 ticks of 10 ms, about 4.2 kt on average,
  // which fits the reported 6 kt slowing to 3.
  const GeoPoint from = gf_destinationPoint(at, kFullTurn / 2, 40 / 0.3048);
  const GeoPoint stop = gf_destinationPoint(at, kFullTurn / 2, 10 / 0.3048);
  *aircraft = lf_groundAircraft(stand, lf_sample(from, 6, now));
  aircraft->phase = MovementPhase::TAXI;
  aircraft->previousPhase = MovementPhase::FLYING;
  aircraft->samples.push_back(lf_sample(stop, 3, now + 1400));
  // The same place 500 ticks later, now at 0 kt and parked: the reports end short of the stand,
  // and the motion code has to find the rest of the way.
  aircraft->samples.push_back(lf_sample(stop, 0, now + 1900, true));
  // A completed earlier round may have left the stand occupied, so it is freed for this one.
  gf_setStandOccupied(static_cast<int32_t>(stand) + 1, false);
}

GroundFleet lf_fleet(int32_t now) {
  // The stand list is global and must be rebuilt before the aircraft are placed, since
  // lf_startParking addresses its stand by number.
  gf_clearStands();
  for (size_t index = 0; index < kPushing + kParking; ++index) {
    const GeoPoint at = lf_standPosition(index);
    Stand stand =
        makeStand("S" + std::to_string(index), {}, at.latitude, at.longitude, 0.0, 20.0, true, true, true);
    // Numbers are the index plus one, as lf_startPushback and lf_startParking compute them.
    stand.number = static_cast<int32_t>(index) + 1;
    gf_appendStand(stand);
  }
  parkAirportLoaded = true;
  GroundFleet fleet;
  fleet.aircraft.reserve(kAircraft);
  for (size_t index = 0; index < kAircraft; ++index) {
    const Role role =
        index < kTaxiing ? Role::Taxi : (index < kTaxiing + kPushing ? Role::Pushback : Role::Parking);
    std::array<PositionSample, kCorners> loop{};
    // Ten centres to a column, 0.004° (about 445 m) apart north to south and 0.006° (about 408 m)
    // east to west, so loops 400 m across do not overlap.
    const GeoPoint centre{52.31 + 0.004 * static_cast<double>(index % 10),
                          4.77 + 0.006 * static_cast<double>(index / 10)};
    for (size_t corner = 0; corner < kCorners; ++corner) {
      const double bearing = kFullTurn * static_cast<double>(corner) / kCorners;
      // Time 0 is only a filler; the real time is set when the sample is used.
      loop[corner] = lf_sample(gf_destinationPoint(centre, bearing, kLoopFeet), kTaxiKt, 0);
    }
    // For the pushback and parking roles this is a placeholder that the start functions overwrite.
    // The reserve above keeps references to earlier elements valid.
    fleet.aircraft.push_back(lf_groundAircraft(index, loop[0]));
    LiveAircraft& aircraft = fleet.aircraft.back();
    if (role == Role::Taxi) {
      aircraft.phase = MovementPhase::TAXI;
      aircraft.samples.front().time = now;
      // Faces the second corner, so the first leg starts without a turn.
      aircraft.pose.heading = gf_bearingRad(gf_positionOf(loop[0]), gf_positionOf(loop[1]));
    } else if (role == Role::Pushback) {
      lf_startPushback(&aircraft, index - kTaxiing, now);
    } else {
      lf_startParking(&aircraft, index - kTaxiing, now);
    }
    fleet.roles.push_back(role);
    fleet.loops.push_back(loop);
    // Corner 0 is the starting position, so corner 1 is fed first.
    fleet.nextCorner.push_back(1);
  }
  return fleet;
}

// Needs at least one queued sample, as the new one is timed from the last. Neighbouring corners
// are about 502 ft apart, 0.0827 nm, which at 15 kt takes about 1,984 ticks. The corner counter
// only grows and the remainder wraps it: 8 gives corner 0 again.
void lf_feedLoop(GroundFleet* fleet, size_t index) {
  LiveAircraft& aircraft = fleet->aircraft[index];
  const PositionSample& last = aircraft.samples.back();
  PositionSample next = fleet->loops[index][fleet->nextCorner[index]++ % kCorners];
  const double feet = gf_distanceNm(gf_positionOf(last), gf_positionOf(next)) * kFeetPerNm;
  next.time = last.time + static_cast<int32_t>(std::lround(feet / kFeetPerNm * kTicksPerHour / kTaxiKt));
  aircraft.samples.push_back(next);
}

void lf_tick(GroundFleet* fleet, MotionContext* context) {
  for (size_t index = 0; index < kAircraft; ++index) {
    LiveAircraft& aircraft = fleet->aircraft[index];
    const size_t stand = index >= kTaxiing ? index - kTaxiing : 0;
    switch (fleet->roles[index]) {
      // Topping up to three samples before the update keeps corners queued ahead, so the aircraft
      // does not run out of route.
      case Role::Taxi:
        while (aircraft.samples.size() < 3) lf_feedLoop(fleet, index);
        break;
      case Role::Pushback:
        // An aircraft that is no longer ACTIVE is restarted as well, but only a finished pushback
        // is counted.
        if (aircraft.phase == MovementPhase::PUSHED_BACK || aircraft.state != SimState::ACTIVE) {
          fleet->pushbacksDone += aircraft.phase == MovementPhase::PUSHED_BACK ? 1 : 0;
          lf_startPushback(&aircraft, stand, context->now);
        }
        break;
      case Role::Parking:
        // A non-zero extrapolationCount means that it has gone past its reports without parking;
        // that round is restarted uncounted.
        if (aircraft.phase == MovementPhase::PARKED || aircraft.extrapolationCount != 0 ||
            aircraft.state != SimState::ACTIVE) {
          fleet->parkingsDone += aircraft.phase == MovementPhase::PARKED ? 1 : 0;
          lf_startParking(&aircraft, stand, context->now);
        }
        break;
    }
    // The context is shared by the fleet, so one aircraft's requests must not be read as the next
    // one's.
    gf_clearRequests(context);
    benchmark::DoNotOptimize(updateLiveAc(&aircraft, context));
    // Carries out the removal request here. Next tick a pushback or parking aircraft starts
    // afresh, while a taxiing one stays out and fails the final check.
    if (context->requests.removeAircraft) aircraft.state = SimState::REMOVINGFROMSIM;
    benchmark::DoNotOptimize(context->requests.sendPose);
  }
  // Advanced after the whole fleet, so its aircraft share one time per tick.
  ++context->now;
}

void BM_GroundTick(benchmark::State& state) {
  MotionContext context;
  context.now = 100000;
  GroundFleet fleet = lf_fleet(context.now);
  context.requests.controls.reserve(64);
  for (int32_t warmUp = 0; warmUp < 1000; ++warmUp) lf_tick(&fleet, &context);
  // Drops the warm-up's completions, so the rates below cover timed ticks only.
  fleet.pushbacksDone = fleet.parkingsDone = 0;
  for (auto _ : state) lf_tick(&fleet, &context);
  // The taxiing aircraft still taxiing, and the other two kinds completing theirs.
  bool taxiing = true;
  for (size_t index = 0; index < kTaxiing; ++index) {
    const LiveAircraft& aircraft = fleet.aircraft[index];
    taxiing = taxiing && aircraft.state == SimState::ACTIVE && aircraft.phase == MovementPhase::TAXI;
  }
  // A pushback's report is due after 3000 ticks and a parking's last after 1900, so a short trial
  // run may complete none; completions are demanded from 10,000 ticks on.
  const bool completing = state.iterations() < 10000 || (fleet.pushbacksDone > 0 && fleet.parkingsDone > 0);
  if (!taxiing || !completing)
    state.SkipWithError(
        "the mix did not run: a taxiing aircraft stopped, or no pushback or parking completed");
  // How much of the mix ran: completed pushbacks and parkings per 1000 ticks.
  const double thousands = static_cast<double>(state.iterations()) / 1000;
  // For example, 40 pushbacks in 20,000 ticks give 2 per 1000.
  state.counters["pushbacks_per_1000_ticks"] = static_cast<double>(fleet.pushbacksDone) / thousands;
  state.counters["parkings_per_1000_ticks"] = static_cast<double>(fleet.parkingsDone) / thousands;
  // Items are aircraft: the time per item is the cost per aircraft per tick.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kAircraft));
  // Empties the global list so that no stands remain for whatever runs next in the process.
  gf_clearStands();
}

}  // namespace

BENCHMARK(BM_GroundTick)->Unit(benchmark::kMicrosecond);
