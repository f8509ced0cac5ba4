// Scenario flights moving along their tracks, the scenario checks, the scenario file and
// the built-in scenario.
#include "tools/local_service/scenario.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/temp_folder.h"
#include "tools/local_service/geo.h"

namespace tlx::local_service {
namespace {

// Checks how scenario flights move, which scenarios are refused and how they are read from JSON.
// lf_testFlight serves twice: its simple legs north and then east give positions that can be
// worked out by hand, and the check cases take it as a sound flight and spoil one thing at a time.
// Flight times count in seconds from the scenario's epoch, so the tests pass small numbers and not
// clock times.
const GeoPoint origin{52.0, 4.0};

// Difference of two headings in degrees, 0 to 180.
double lf_angleBetween(double a, double b) {
  // Headings of 350 and 10 differ by 340, which is folded to 20. Without this, a track a hair west
  // of north would look almost a full turn away from 0.
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

Waypoint lf_wp(GeoPoint at, double altitude, double groundSpeed, double hold = 0) {
  return {at.lat, at.lon, altitude, groundSpeed, hold};
}

// Stands 20 s, accelerates to 120 kt over 1 nm north (60 s), climbs to 3000 ft over 10 nm
// (300 s), then turns east and speeds up to 240 kt over 10 nm (200 s): 580 s in all,
// from 100 s after the epoch.
ScenarioFlight lf_testFlight() {
  ScenarioFlight flight;
  flight.hexid = "abc123";
  flight.type = "C172";
  flight.start = 100;
  const GeoPoint rotate = gf_pointAt(origin, 0, 1);
  const GeoPoint top = gf_pointAt(origin, 0, 11);
  // A leg takes its length divided by the mean of its two end speeds: 1 nm at a mean of 60 kt is
  // 60 s, 10 nm at 120 kt is 300 s, and 10 nm at a mean of 180 kt is 200 s. With the hold of 20 s
  // that makes 580 s. Changing a waypoint changes the numbers in the tests below.
  flight.track = {lf_wp(origin, 0, 0, 20), lf_wp(rotate, 0, 120), lf_wp(top, 3000, 120),
                  lf_wp(gf_pointAt(top, 90, 10), 3000, 240)};
  return flight;
}

// The flight exists from 100 s to 680 s, both ends included, and has no state outside that span.
// While it stands at the first waypoint it already points along the leg to come, which is why the
// heading check holds for those rows too.
TEST(FlightMotion, FollowsTheTrackInTime) {
  const ScenarioFlight flight = lf_testFlight();
  EXPECT_NEAR(gf_flightDuration(flight), 580, 1e-6);
  struct Case {
    double time;
    bool present;
    double fromOrigin;  // nm
    double altitude;
    double groundSpeed;
    double verticalRate;
  };
  // At 330 s the climb has run 150 of its 300 s: 1 + 5 = 6 nm out, 1500 ft high, and 3000 ft in
  // five minutes is 600 ft/min. At 480 s, where climb and turn meet, the state still belongs to
  // the climb, with its rate and its heading north.
  const std::vector<Case> cases = {
      {99.9, false, 0, 0, 0, 0},  {100, true, 0, 0, 0, 0},      // standing at the first waypoint
      {119.9, true, 0, 0, 0, 0},  {150, true, 0.25, 0, 60, 0},  // half-way through the acceleration: a
                                                                // quarter of the leg
      {180, true, 1, 0, 120, 0},  {330, true, 6, 1500, 120, 600}, {480, true, 11, 3000, 120, 600},
      {680.1, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    const std::optional<FlightState> state = gf_flightStateAt(flight, c.time);
    ASSERT_EQ(state.has_value(), c.present);
    // Rows without a state have nothing more to compare; their zeros are fillers.
    if (!state) continue;
    EXPECT_NEAR(gf_distanceNm(origin, {state->lat, state->lon}), c.fromOrigin, 1e-6);
    EXPECT_NEAR(state->altitude, c.altitude, 1e-6);
    EXPECT_NEAR(state->groundSpeed, c.groundSpeed, 1e-6);
    EXPECT_NEAR(state->verticalRate, c.verticalRate, 1e-6);
    // Compared as an angle, since a heading just below 360 is as good as 0 here.
    EXPECT_NEAR(lf_angleBetween(state->track, 0), 0, 1e-6);
  }
  // The last leg heads east (the great circle bends a little at 52 degrees north).
  const std::optional<FlightState> east = gf_flightStateAt(flight, 680);
  ASSERT_TRUE(east);
  EXPECT_NEAR(east->groundSpeed, 240, 1e-6);
  EXPECT_NEAR(east->track, 90, 0.2);
  EXPECT_NEAR(gf_distanceNm(gf_pointAt(origin, 0, 11), {east->lat, east->lon}), 10, 1e-6);
}

TEST(FlightMotion, ARepeatingFlightStartsAgain) {
  ScenarioFlight flight = lf_testFlight();
  // The period counts from start to start. With a flight of 580 s it leaves a gap of 20 s, and 590
  // s after the start falls into it.
  flight.repeat = 600;
  const std::optional<FlightState> first = gf_flightStateAt(flight, 330);
  // Three whole periods later the flight must be at the same point of its track.
  const std::optional<FlightState> again = gf_flightStateAt(flight, 330 + 3 * 600);
  ASSERT_TRUE(first && again);
  EXPECT_NEAR(again->lat, first->lat, 1e-9);
  EXPECT_NEAR(again->altitude, first->altitude, 1e-9);
  EXPECT_FALSE(gf_flightStateAt(flight, 100 + 590));  // the gap between two runs
  EXPECT_FALSE(gf_flightStateAt(flight, 50));         // never before the first start
}

TEST(FlightMotion, LiveFieldsCarryTheIdentityAndTheState) {
  ScenarioFlight flight = lf_testFlight();
  flight.callsign = "PH-ABC";
  flight.category = "A1";
  // The values are latitude, longitude, altitude, ground speed, track and vertical rate. The entry
  // takes its airspeed from the ground speed and its true heading from the track, as the checks
  // below show.
  const FlightState state{52.1, 4.1, 1500, 120, 359.5, 600};
  const LiveEntryFields adsb = gf_liveFields(flight, state, 1797311364);
  EXPECT_EQ(adsb.hexid, "abc123");
  EXPECT_EQ(adsb.type, "C172");
  EXPECT_EQ(adsb.callsign, "PH-ABC");
  EXPECT_EQ(adsb.category, "A1");
  EXPECT_EQ(adsb.time, 1797311364);
  EXPECT_EQ(adsb.altitude, 1500);
  EXPECT_EQ(adsb.airspeed, 120);
  EXPECT_EQ(adsb.trueHeading, 359.5);
  flight.source = "mlat";
  EXPECT_EQ(gf_liveFields(flight, state, 0).trueHeading, -1);  // a heading only from ADS-B
}

// gf_checkScenario throws invalid_argument with a message that starts with the place of the fault,
// such as "flights[0].track[1]". The cases give just part of the text and look for it, so the rest
// of the wording may change.
TEST(ScenarioCheck, NamesTheFirstFault) {
  struct Case {
    const char* name;
    void (*spoil)(Scenario*);
    const char* message;
  };
  // A leg needs a speed at one of its ends at least. The test flight starts at 0 kt, so setting
  // the second waypoint to 0 as well gives the first leg a mean speed of 0, and it would never
  // end. A repeat of 500 s is refused because the flight itself takes 580 s.
  const std::vector<Case> cases = {
      {"bad hexid", [](Scenario* s) { s->flights[0].hexid = "12345g"; }, "flights[0]: hexid '12345g'"},
      {"long hexid", [](Scenario* s) { s->flights[0].hexid = "1234567"; }, "flights[0]: hexid"},
      {"hexid twice", [](Scenario* s) { s->flights.push_back(s->flights[0]); },
       "flights[1]: hexid 'abc123' is used twice"},
      {"no type", [](Scenario* s) { s->flights[0].type.clear(); }, "flights[0]: no type"},
      {"no waypoints", [](Scenario* s) { s->flights[0].track.clear(); }, "flights[0]: no waypoints"},
      {"same place", [](Scenario* s) { s->flights[0].track[2] = s->flights[0].track[1]; },
       "flights[0].track[1]: the next"},
      {"no speed", [](Scenario* s) { s->flights[0].track[1].groundSpeed = 0; },
       "flights[0].track[0]: the leg"},
      {"negative hold", [](Scenario* s) { s->flights[0].track[3].holdSeconds = -1; },
       "flights[0].track[3]: negative"},
      {"off the globe", [](Scenario* s) { s->flights[0].track[3].lat = 91; },
       "flights[0].track[3]: position"},
      {"repeat too short", [](Scenario* s) { s->flights[0].repeat = 500; }, "flights[0]: repeat 500 s"},
      {"one point, no hold",
       [](Scenario* s) {
         // A single waypoint has no leg, so its hold is the whole duration; with a hold of 0
         // nothing is left.
         s->flights[0].track.resize(1);
         s->flights[0].track[0].holdSeconds = 0;
       },
       "flights[0]: takes no time"},
      {"parked without stand", [](Scenario* s) { s->parked[0].stand.clear(); }, "parked[0]: no stand"},
      {"station without code", [](Scenario* s) { s->stations[0].icao.clear(); }, "stations[0]: no icao code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario scenario;
    scenario.flights = {lf_testFlight()};
    scenario.parked = {{"4840d6", 52.3, 4.7, "D7", "B738", "null", "null", 0}};
    scenario.stations = {{"EHAM", 52.3, 4.7, 1013, ""}};
    // The scenario must pass before it is spoiled, otherwise a fault in the base data could be
    // taken for the one under test.
    EXPECT_NO_THROW(gf_checkScenario(scenario));
    c.spoil(&scenario);
    try {
      gf_checkScenario(scenario);
      // Reached just when the check let the spoiled scenario through.
      ADD_FAILURE() << "no fault found";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The epoch comes from the caller and not from the file. Text members left out become the word
// "null", which is what the traffic entries carry for an unknown value, and a missing hold is 0. A
// negative start puts a flight under way before the epoch.
TEST(ScenarioFile, ReadsEveryMemberWithItsDefaults) {
  test::TempFolder folder;
  test::writeFile(folder / "traffic.json", R"({
    "flights": [ {"hexid": "484a1b", "type": "B738", "callsign": "KLM1234", "start": -120, "repeat": 600,
                  "track": [ {"lat": 52.56, "lon": 4.71, "alt": 3500, "gs": 170},
                             {"lat": 52.36, "lon": 4.71, "alt": -11, "gs": 20, "hold": 30} ] } ],
    "parked": [ {"hexid": "4840d6", "lat": 52.309, "lon": 4.761, "stand": "D7", "type": "B738",
                 "reportedSecondsAgo": 3600} ],
    "stations": [ {"icao": "EHAM", "lat": 52.3086, "lon": 4.7639, "qnh": "Q1009"} ]
  })");
  const Scenario scenario = gf_readScenarioFile(folder / "traffic.json", 1797311364);
  EXPECT_EQ(scenario.epoch, 1797311364);
  ASSERT_EQ(scenario.flights.size(), 1u);
  const ScenarioFlight& flight = scenario.flights[0];
  EXPECT_EQ(flight.callsign, "KLM1234");
  EXPECT_EQ(flight.registration, "null");
  EXPECT_EQ(flight.source, "adsb_icao");
  EXPECT_EQ(flight.start, -120);
  EXPECT_EQ(flight.repeat, 600);
  ASSERT_EQ(flight.track.size(), 2u);
  EXPECT_EQ(flight.track[1].altitude, -11);
  EXPECT_EQ(flight.track[1].holdSeconds, 30);
  EXPECT_EQ(flight.track[0].holdSeconds, 0);
  ASSERT_EQ(scenario.parked.size(), 1u);
  EXPECT_EQ(scenario.parked[0].stand, "D7");
  EXPECT_EQ(scenario.parked[0].callsign, "null");
  EXPECT_EQ(scenario.parked[0].reportedSecondsAgo, 3600);
  ASSERT_EQ(scenario.stations.size(), 1u);
  // The pressure setting is kept in the form the file gives it: a text here, a plain number in
  // other scenarios.
  EXPECT_EQ(scenario.stations[0].qnh, "Q1009");
}

// Faults of the JSON text, of its members and of the finished scenario all arrive as
// runtime_error. The "takes no time" case shows that the file is run through the scenario checks
// as well, and that their fault comes out under this type too.
TEST(ScenarioFile, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  // An unknown member is refused and not skipped, so a misspelt "alitude" cannot pass unnoticed.
  // Numbers written as texts are not converted either: "52" is a fault.
  const std::vector<Case> cases = {
      {"{", "traffic.json: not valid JSON"},
      {"[]", "traffic.json: scenario: must be an object"},
      {R"({"flight": []})", "scenario: unknown member 'flight'"},
      {R"({"flights": {}})", "scenario: 'flights' must be an array"},
      {R"({"flights": [{"type": "B738", "track": []}]})", "flights[0]: 'hexid' is missing"},
      {R"({"flights": [{"hexid": "abc", "type": "B738", "track": [{"lat": "52", "lon": 4, "alt": 0, "gs": 10}]}]})",
       "flights[0].track[0]: 'lat' must be a number"},
      {R"({"flights": [{"hexid": "abc", "type": "B738", "track": [{"lat": 52, "lon": 4, "alt": 0, "gs": 10, "alitude": 1}]}]})",
       "flights[0].track[0]: unknown member 'alitude'"},
      {R"({"flights": [{"hexid": "abc", "type": "B738", "track": [{"lat": 52, "lon": 4, "alt": 0, "gs": 10}]}]})",
       "flights[0]: takes no time"},
      {R"({"stations": [{"icao": 5, "lat": 52, "lon": 4}]})", "stations[0]: 'icao' must be a text"},
  };
  test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::writeFile(folder / "traffic.json", c.text);
    try {
      gf_readScenarioFile(folder / "traffic.json", 0);
      ADD_FAILURE() << "read without a fault";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(gf_readScenarioFile(folder / "missing.json", 0), std::runtime_error);
}

TEST(ExampleScenario, HasEveryKindOfTrafficUnderWayAtItsEpoch) {
  const Scenario scenario = gf_exampleScenario(1797311364);
  EXPECT_NO_THROW(gf_checkScenario(scenario));
  ASSERT_EQ(scenario.flights.size(), 4u);
  // approach, departure, taxi, overflight, in that order
  std::vector<FlightState> states;
  for (const ScenarioFlight& flight : scenario.flights) {
    SCOPED_TRACE(flight.callsign);
    const std::optional<FlightState> state = gf_flightStateAt(flight, 0);
    // Leaves the test if a flight is not under way, so the indexes into states below stay within
    // range and match the order of the flights.
    ASSERT_TRUE(state);
    states.push_back(*state);
  }
  EXPECT_LT(states[0].verticalRate, 0);  // descending on final
  EXPECT_GT(states[0].altitude, 0);
  EXPECT_EQ(states[1].altitude, -11);  // rolling for take-off
  EXPECT_GT(states[1].groundSpeed, 0);
  EXPECT_EQ(states[2].altitude, -11);    // taxiing
  EXPECT_EQ(states[3].altitude, 35000);  // cruising
  // The departure is climbing a minute and a half later.
  const std::optional<FlightState> climbing = gf_flightStateAt(scenario.flights[1], 90);
  ASSERT_TRUE(climbing);
  EXPECT_GT(climbing->verticalRate, 0);
  EXPECT_EQ(scenario.parked.size(), 4u);
  EXPECT_EQ(scenario.stations.size(), 2u);
}

}  // namespace
}  // namespace tlx::local_service
