// The engine's aircraft records: a static parked aircraft is a SimAircraft, a live one (a
// flight the traffic service reports) a LiveAircraft, which extends it. With the life and
// movement states and their log names, the engine's two aircraft lists, their one-time
// reservation and the erase of a live aircraft by swapping in the last one.
//
// Call order: gf_reserveEngineContainers at the start of every main run (it acts once per
// process); records are built with gf_initStaticAircraft and the LiveAircraft constructor.
// Threads: THE LISTS AND THEIR RECORDS BELONG TO THE WORKER THREAD that runs the engine tick
// (the Traffic Reader's buffered start alone touches them before the tick starts). The name
// functions may be called from any thread.
//
// A static aircraft has a hexid of at most maxStaticHexid (10000) and every live aircraft
// one above; code that handles both kinds tells them apart by that split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "core/geodesy.h"
#include "engine/ai_position.h"
#include "engine/traffic_records.h"
#include "refdata/aircraft_data.h"

namespace tlx {

enum class SimState : int32_t {
  BUFFER = 0,           // collects samples
  ADDING2SIM = 1,       // livery chosen, creation queued
  ACTIVE = 2,           // object created and configured
  LIVERYRESPAWN = 3,    // object being removed to come back with another livery
  REMOVINGFROMSIM = 4,  // removal sent
};

enum class MovementPhase : int32_t {
  PUSHING_BACK = 0,
  PUSHED_BACK = 1,
  TAXI = 2,
  TAKE_OFF = 3,
  FLYING = 4,
  PARKING = 5,
  PARKED = 6,
  BIRTH = 7,
};

// "buffer", "adding2sim", ... and "pushing_back", ..., "birth"; std::out_of_range for a
// value outside the enumeration.
std::string_view gf_simStateName(SimState state);
std::string_view gf_movementPhaseName(MovementPhase phase);

// A position in a local metric frame, metres east and north of its origin.
struct MetricPoint {
  double east = 0.0;
  double north = 0.0;
};

struct SimAircraft : AircraftData {
  int32_t objectId = 0;        // simulator object; 0 while none exists
  GeoPoint standPosition{};    // the stand it stands on: static its planned one, live where it parks
  double standHeading = 0.0;   // radians
  int64_t parkedWeekTime = 0;  // time-of-week word (core/run_state.h) when it was parked
  int32_t planHexid = 0;       // static from parked traffic: that entry's hexid
  int32_t standNumber = 0;     // 0 = none
  SimState state = SimState::BUFFER;
  int32_t throttleIndex = 5;       // last throttle step sent 0..4; 5 = none yet
  int32_t flapsIndex = 4;          // last flaps step sent 0..4
  bool standCargo = false;         // cargo stand: no cabin lights
  int32_t planKind = 1;            // 0 = static from parked traffic, 1 = any other origin
  int32_t parkVisit = 0;           // static: the park-airport visit it was placed for
  bool removeWhenCreated = false;  // removal asked while the creation was with the simulator
  bool dropped = false;            // to be erased without any simulator call (never reached it)
  bool unqueued = false;           // creation taken back out of a spawn queue; to be erased
};

// The pending reports of a live aircraft: the front is due next, the back is the newest.
using SampleDeque = std::deque<PositionSample>;

inline constexpr double kNoCurve = std::numeric_limits<double>::quiet_NaN();

struct LiveAircraft : SimAircraft {
  // The aircraft's data with every SimAircraft field at its live initial value, the first
  // sample in samples and its report time (seconds since 1970) in lastDataTime.
  LiveAircraft(const AircraftData& data, const PositionSample& firstSample, double reportTime);

  AiPositionData pose;  // the pose last computed for the simulator
  SampleDeque samples;
  double lastDataTime = 0.0;       // report time of the last accepted report
  GeoPoint lastCheckPosition;      // pose at the last collision check against statics
  int64_t parkedSince = 0;         // system clock, 100-ns units, when it last came to rest at a stand
  int32_t extrapolationCount = 0;  // >0 on made-up samples, -1 when that allowance is spent
  int32_t holdingSinceTick = 0;
  // engineTick when its creation was handed to the simulator link; none while it waits in the
  // engine's queues.
  std::optional<int32_t> creationSentTick;
  MovementPhase phase = MovementPhase::BIRTH;
  MovementPhase previousPhase = MovementPhase::BIRTH;
  bool standChecked = false;
  bool onGround = false;
  bool flightPlanWritten = false;
  bool nearUser = false;  // first samples conflicted with the user's aircraft
  bool holding = false;
  double latStep = 0.0;  // degrees per tick toward the next sample
  double lonStep = 0.0;
  double pitchRate = 0.0;  // radians per tick
  double bankRate = 0.0;
  double headingRate = 0.0;
  double climbPerTick = 0.0;    // feet
  double verticalRate = 0.0;    // of the next sample, feet per minute
  double targetAirspeed = 0.0;  // knots; the ground speed on the ground, negative pushing back
  GeoPoint curveOrigin;         // origin of the current ground path's metric frame
  double curveStartParameter = 0.0;
  MetricPoint curveEnd;
  double curveEndParameter = 0.0;
  MetricPoint curveControl{kNoCurve, kNoCurve};  // NaN while no path is set
  double curveParameter = 0.0;
  double curveStep = 0.0;       // per tick
  double curveTurnAngle = 0.0;  // degrees
  PositionSample pushbackEndSample;
  GeoPoint lastStandSearchPosition;
  int32_t earliestLead = 1000;  // ticks around now within which the next sample's time is kept
  int32_t latestLead = 1000;
  int32_t groundContactCount = 1;  // 1 on ground contact; counts rotation ticks down on take-off
  int32_t pushbackStage = 0;
  int32_t recedingCount = 0;          // reports in a row that moved 3 m or more away from the stand
  double groundHeading = 0.0;         // radians
  double heightAboveGround = 2500.0;  // feet, as the simulator reports it
  double previousHeightAboveGround = 0.0;
  double touchdownHeading = 0.0;  // radians
  double trackDeviationLimit = 0.0;
  double firstStandDistance = 0.0;
  double maxStandDistance = 0.0;
  double turnAngle = 0.0;  // degrees of the current ground turn
  std::optional<double> respawnHeading;
  std::optional<bool> pushbackTurnRight;
  std::optional<double> landingReferenceAltitude;
  int32_t landingStage = 0;
  bool onApproach = false;
  bool towDecisionPending = false;
  bool towed = false;
  bool configured = false;
  bool takeOffRun = false;
  bool cruiseConfigSent = false;
  bool lowLightsSent = false;
  bool touchedDown = false;
  bool landingRoll = false;
  bool pullingOut = false;
  bool sharpTurn = false;
};

// A static aircraft of the data on a stand: the stand's number, position, heading (radians)
// and cargo flag; every other SimAircraft field at its initial value.
SimAircraft gf_initStaticAircraft(const AircraftData& data, int32_t standNumber,
                                  const GeoPoint& standPosition, double standHeading, bool standCargo);

// The engine's aircraft lists (worker thread).
extern std::vector<LiveAircraft> liveAircraftList;
extern std::vector<SimAircraft> staticAircraftList;

inline constexpr size_t liveAircraftReserve = 512;
// Both at least the largest MAX_LIVE_SEL and MAX_PARK_SEL (500).
inline constexpr size_t staticAircraftReserve = 512;

// Reserves the capacities of the engine's lists; only the first call in a process acts,
// so no list reallocates during normal operation.
void gf_reserveEngineContainers();

// Run reset: empties both lists and keeps their capacities.
void gf_clearAircraftLists();

// Erases the live aircraft at the index by moving the last record into its place: constant
// time, order not kept. Raises std::out_of_range for an index past the end.
void eraseLiveAircraft(size_t index);

}  // namespace tlx
