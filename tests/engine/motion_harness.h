// Test helper for the motion of live aircraft: aircraft of each category, a run that
// delivers reports and ticks one ACTIVE aircraft the way the engine tick does (requests
// carried out, the simulator's height above a flat ground), and generated report streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/aircraft.h"
#include "engine/motion_context.h"

namespace tlx::test {

// Sets a setting's current value for one scope.
template <typename T>
class ScopedSetting {
 public:
  ScopedSetting(std::atomic<T>& setting, T value) : setting_(setting), saved_(setting.load()) {
    setting_ = value;
  }
  ~ScopedSetting() { setting_ = saved_; }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  std::atomic<T>& setting_;
  T saved_;
};

// The values of the category as the engine gives them (pitches without the random spread).
AircraftData motionData(AircraftCategory category, int32_t hexid = 0x4840d6);

// An ACTIVE aircraft with an object, standing at its first sample with the heading of its
// track, in the phase given.
LiveAircraft activeAircraft(AircraftCategory category, const PositionSample& first, MovementPhase phase);

PositionSample airSample(double lat, double lon, double altitude, double knots, double trackDeg,
                         int32_t time);
// A sample at the place with track 0 (airborne when the altitude is above 0).
PositionSample sampleAt(const GeoPoint& where, double altitude, double knots, int32_t time);

GeoPoint offsetNm(const GeoPoint& from, double bearingDeg, double nm);
GeoPoint offsetMetres(const GeoPoint& from, double bearingDeg, double metres);

struct TickRecord {
  int32_t tick = 0;
  AiPositionData before{};
  AiPositionData after{};
  bool sent = false;
  bool reached = false;          // a sample was reached in this tick
  bool lowLevelSegment = false;  // the segment planned last was airborne at both ends, low, not on approach
  MovementPhase phase = MovementPhase::BIRTH;
  int32_t landingStage = 0;
  bool onApproach = false;
  bool touchedDown = false;
};

struct TimedRequest {
  int32_t tick = 0;
  AircraftRequest request;
};

// One aircraft ticked like the update loop ticks it. Throttle and flaps requests that repeat
// the remembered step are not recorded, as the client-event functions skip them.
class MotionRun {
 public:
  MotionRun(LiveAircraft aircraft, int32_t firstTick, double groundElevationFt = 0.0);

  void deliver(PositionSample sample);  // decodeExisting at the current tick
  void tick();
  void runUntil(int32_t tick);

  LiveAircraft& aircraft() { return aircraft_; }
  MotionContext& context() { return context_; }
  int32_t now() const { return context_.now; }
  bool removed() const { return removed_; }
  int32_t removedAt() const { return removedAt_; }
  const std::vector<TickRecord>& ticks() const { return ticks_; }
  const std::vector<TimedRequest>& requests() const { return requests_; }
  // The ticks at which a request of the kind (and, unless -1, the value) was made.
  std::vector<int32_t> requestTicks(AircraftRequestKind kind, int32_t value = -1) const;
  // The values of the requests of the kind, in their order.
  std::vector<int32_t> requestValues(AircraftRequestKind kind) const;

 private:
  void carryOut();

  LiveAircraft aircraft_;
  MotionContext context_;
  double groundElevationFt_;
  bool removed_ = false;
  int32_t removedAt_ = -1;
  bool lowLevelSegment_ = false;
  std::vector<TickRecord> ticks_;
  std::vector<TimedRequest> requests_;
};

// A generated flight: reports every 3 to 8 s of an aircraft that turns, climbs, descends and
// changes speed at random, each due 30 s after it was reported (as the intake makes it).
struct StreamOptions {
  double startLat = 52.0;
  double startLon = 4.5;
  double altitudeFt = 12000;
  double knots = 300;
  double trackDeg = -1;  // the first track; below 0 a random one
  double terrainFt = 0.0;
  int32_t reports = 40;
  bool reportBank = false;
  bool keepLow = false;  // stays between 300 and 900 ft above the ground
};

struct Report {
  int32_t deliverAt = 0;  // tick at which the report reaches the engine
  PositionSample sample;
};

std::vector<Report> generateFlight(std::mt19937* random, const StreamOptions& options, int32_t firstTick);

// The faults of a real feed, at random: speeds of 0, duplicate reports, a position glitch
// at 0°N 0°E, reports that arrive late or after a newer one.
std::vector<Report> fuzzFlight(std::mt19937* random, std::vector<Report> reports);

}  // namespace tlx::test
