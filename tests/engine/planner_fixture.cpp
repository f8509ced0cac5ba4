// Fixture of the static parking tests.
#include "tests/engine/planner_fixture.h"

#include <algorithm>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/random.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "engine/motion_rules.h"
#include "engine/park_airport.h"
#include "engine/parked_traffic_hooks.h"
#include "engine/parking_renewal.h"
#include "engine/seen_flights_hooks.h"
#include "engine/static_placement.h"
#include "engine/tick.h"
#include "platform/system/clock.h"
#include "simlink/sim_user.h"

namespace tlx::test {

// What the two hooks answer. A test fills these before it starts a renewal; the parked records are
// copied and stay for further requests, while the seen flights are handed out once.
std::vector<ParkedTrafficRecord> parkedReply;
bool parkedReplyOk = true;
int parkedRequests = 0;
SeenFlightLists seenReply;

namespace {

// 600,000,000 steps of 100 ns are 60 seconds.
constexpr int64_t k100nsPerMinute = 600'000'000;

// Gives every setting the planner tests depend on a known value, both before and after a test. A
// test that needs another value, such as a parking percentage of 100, sets it after SetUp.
void lf_resetParkingSettings() {
  MAX_PARK_SEL.current.store(MAX_PARK_SEL.defaultValue);
  parking_percentage.current.store(30);
  CUSTOM_PARKING_PERCENTAGE.current.store(-1);
  WEEK.current.store(false);
  PARK_SOFT.current.store(false);
  MAX_FIT.current.store(47);
  RT_PARKTRAFFIC_ONLY.current.store(false);
  INITIAL_LOAD_ONLY.current.store(false);
  HELICOPTERS.current.store(true);
}

// Empties the stands and the state of planner and renewal and puts the scripted answers back to an
// empty, successful reply. It runs in SetUp and in TearDown, as all of this is global.
void lf_clearParking() {
  gf_clearStands();
  gf_resetStaticPlanner();
  gf_resetParkingRenewal();
  staticHexidCounter = 0;
  displayState.maxParkCount.set(0);
  displayState.softMarker.set(false);
  displayState.weekMarker.set(false);
  parkedReply.clear();
  parkedReplyOk = true;
  parkedRequests = 0;
  seenReply = {};
  workBusy = false;
}

}  // namespace

// The longitude stays the same, so the distance lies along the meridian, and a negative value goes
// south.
GeoPoint northOfPark(double metres) {
  return {kParkPoint.latitude + metres / kMetresPerDegree, kParkPoint.longitude};
}

// The base fixture comes first, then the cleared state, then what the tests build on: a fixed
// time, EHAM at the park point, visit 1 and a user far away. The hooks are installed last.
void PlannerTest::SetUp() {
  BirthTest::SetUp();
  lf_clearParking();
  lf_resetParkingSettings();
  // A fixed seed makes random choices repeat from run to run.
  gf_seedThreadRandom(7);
  // Stops the clock at the current time, so ages worked out from it do not shift while a test
  // runs.
  gf_setTestClock(gf_systemNow());
  // The time of week is set on its own and does not follow the stopped clock, so day and slot are
  // the same whenever the tests run.
  setTime(3, 20);
  gf_setActiveParkAirport({.code = "EHAM", .iataCode = "AMS", .position = kParkPoint});
  parkVisit = 1;
  userPositionCopy = {};
  userPositionCopy.latitudeDeg = 51.0;  // far from every stand
  userPositionCopy.longitudeDeg = 3.0;
  userOnGround = true;
  gf_setParkedTrafficSource([](std::vector<ParkedTrafficRecord>* records) {
    ++parkedRequests;
    *records = parkedReply;
    return parkedReplyOk;
  });
  // The exchange leaves seenReply empty, so a second renewal in the same test gets no flights
  // unless the test fills it again.
  gf_setSeenFlightsTaker([](SeenFlightLists* seen) { *seen = std::exchange(seenReply, {}); });
}

// Hooks and clock are taken out before the state is cleared, and the base fixture ends last, in
// reverse to SetUp.
void PlannerTest::TearDown() {
  gf_setParkedTrafficSource(nullptr);
  gf_setSeenFlightsTaker(nullptr);
  gf_setTestClock(std::nullopt);
  userOnGround = false;
  lf_resetParkingSettings();
  lf_clearParking();
  gf_clearActiveParkAirport();
  BirthTest::TearDown();
}

void PlannerTest::setTime(int32_t day, int32_t slot) {
  runState.timeOfWeekWord = gf_timeOfWeekWord({day, slot});
}

// Options are numbered from 1 in the order given, and the stand gets the next number after those
// already listed. The first stand a test adds is therefore number 1, which is how the tests refer
// to it.
Stand& PlannerTest::addStand(const std::string& id, double metresNorth, std::vector<StandOption> options,
                             std::vector<int32_t> conflicts) {
  const GeoPoint at = northOfPark(metresNorth);
  int32_t number = 0;
  for (StandOption& option : options) option.number = ++number;
  Stand stand = makeStand(id, std::move(options), at.latitude, at.longitude, 0.5, 30.0, true, true, true);
  stand.number = static_cast<int32_t>(gf_standList().size()) + 1;
  stand.conflicts = std::move(conflicts);
  gf_appendStand(std::move(stand));
  return gf_standList().back();
}

// Builds a static as if it had already been placed in this visit. The last character of the
// callsign is cut off for callsign2 whatever it is, so callers pass the form with the star.
SimAircraft& PlannerTest::addStatic(int32_t standNumber, const std::string& callsign, int32_t planKind,
                                    TimeOfWeek parked, std::string airline, std::string type,
                                    std::string registration, SimState state) {
  FlightIdentity flight;
  flight.airline = std::move(airline);
  flight.type = std::move(type);
  flight.callsign = callsign;
  flight.callsign2 = callsign.substr(0, callsign.size() - 1);
  flight.registration = std::move(registration);
  AircraftData data = gf_makeAircraft(flight);
  // Follows from the length of the list, so the ids are unique as long as no static is erased
  // between two calls. The first gets hexid 1 and object id 101.
  data.hexid = static_cast<int32_t>(staticAircraftList.size()) + 1;
  const Stand* stand = gf_findStandByNumber(standNumber);
  // A number without a stand is allowed; the aircraft is then put at the park point.
  const GeoPoint at = stand == nullptr ? kParkPoint : GeoPoint{stand->latitude, stand->longitude};
  staticAircraftList.push_back(gf_initStaticAircraft(data, standNumber, at, 0.5, false));
  SimAircraft& aircraft = staticAircraftList.back();
  aircraft.planKind = planKind;
  aircraft.parkedWeekTime = gf_timeOfWeekWord(parked);
  aircraft.parkVisit = parkVisit;
  aircraft.state = state;
  aircraft.objectId = 100 + data.hexid;
  return aircraft;
}

LiveAircraft& PlannerTest::addParkedLive(int32_t hexid, const std::string& callsign, int32_t standNumber,
                                         int64_t minutesAgo) {
  LiveAircraft& aircraft = addActive(hexid, callsign, 500 + hexid, 0);
  aircraft.phase = MovementPhase::PARKED;
  aircraft.standNumber = standNumber;
  // Counted back from the stopped clock in units of 100 ns: 30 minutes are 18,000,000,000.
  aircraft.parkedSince = gf_parkedClockNow() - minutesAgo * k100nsPerMinute;
  return aircraft;
}

std::vector<std::string> PlannerTest::logLinesWith(const std::string& text) const {
  std::vector<std::string> found;
  for (const std::string& line : log_.lines())
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

// Both ends count, so 10 to 30 marks 21 half hours. A first slot after the last marks none, so a
// stay across midnight needs one option for each day.
StandOption historyOption(std::string callsign, int32_t day, int32_t first, int32_t last,
                          std::string callsign2, std::string registration, std::string airline,
                          std::string type) {
  StandOption option;
  option.airline = std::move(airline);
  option.type = std::move(type);
  option.registration = std::move(registration);
  option.callsign = std::move(callsign);
  option.callsign2 = std::move(callsign2);
  for (int32_t slot = first; slot <= last; ++slot) option.halfHours.set(static_cast<size_t>(slot));
  option.day = day;
  option.hard = true;
  return option;
}

// The age goes into the record's slot, and the stand name is made from the decimal hexid, so
// 0x500005 gives PT5242885.
ParkedTrafficRecord parkedRecord(int32_t hexid, std::string callsign, double metresNorth, int32_t age,
                                 std::string airline, std::string type) {
  ParkedTrafficRecord record;
  record.hexid = hexid;
  record.callsign = std::move(callsign);
  record.airline = std::move(airline);
  record.type = std::move(type);
  const GeoPoint at = northOfPark(metresNorth);
  record.lat = at.latitude;
  record.lon = at.longitude;
  record.slot = age;
  record.stand = "PT" + std::to_string(hexid);
  return record;
}

}  // namespace tlx::test
