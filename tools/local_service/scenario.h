// The traffic the local live-traffic service serves: flights moving along tracks, parked
// aircraft and METAR stations, with the scenario file that describes them. Plain records
// and pure functions; any thread.
//
// Time: a flight's times are seconds after the scenario's epoch (epoch seconds, chosen by
// whoever loads the scenario: a test's fixed clock, or the program's start). The service
// asks gf_flightStateAt for the state at its clock time, so a test that moves its clock
// moves every flight, deterministically.
//
// Motion along a track: the aircraft stands at a waypoint for its "hold" seconds (ground
// speed 0), then flies the great circle to the next waypoint, its ground speed changing
// evenly from this waypoint's speed to the next one's and its altitude evenly with the
// distance flown. After the last waypoint (and its hold) the flight is gone; with "repeat"
// it starts again every that many seconds.
//
// Scenario file (JSON; every array optional, unknown members are an error):
//   {
//     "flights": [ {
//       "hexid": "484a1b", "type": "B738",                       (required)
//       "callsign": "KLM1234", "registration": "PH-BXA",         (optional texts, as written
//       "origin": "EGLL", "destination": "EHAM",                  into the entries; default
//       "category": "A3", "source": "adsb_icao",                  "null", source "adsb_icao")
//       "start": -120, "repeat": 600,                             (seconds; default 0)
//       "track": [ {"lat": 52.56, "lon": 4.71, "alt": 3500, "gs": 170},
//                  {"lat": 52.36, "lon": 4.71, "alt": -11, "gs": 20, "hold": 30} ] } ],
//     "parked": [ {
//       "hexid": "4840d6", "lat": 52.309, "lon": 4.761, "stand": "D7", "type": "B738",
//       "registration": "PH-BGA", "callsign": "KLM1591",         (optional, default "null")
//       "reportedSecondsAgo": 3600 } ],                           (optional, default 0)
//     "stations": [ {
//       "icao": "EHAM", "lat": 52.3086, "lon": 4.7639,
//       "qnh": 1018,                                              (any JSON value, sent as is)
//       "metar": "EHAM 121225Z 24012KT 9999 FEW030 12/07 Q1018" } ]
//   }
// Units: degrees, feet, knots, seconds.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/local_service/traffic_builder.h"

namespace tlx::local_service {

struct Waypoint {
  double lat = 0;
  double lon = 0;
  double altitude = 0;     // feet, barometric
  double groundSpeed = 0;  // knots on arrival here and on leaving after the hold
  double holdSeconds = 0;  // standing here before going on
};

struct ScenarioFlight {
  std::string hexid;  // hexadecimal address, unique in the scenario
  std::string type;
  std::string callsign = "null";
  std::string registration = "null";
  std::string origin = "null";
  std::string destination = "null";
  std::string category = "null";
  std::string source = "adsb_icao";
  double start = 0;   // seconds after the epoch at which it is at the first waypoint
  double repeat = 0;  // above 0: starts again every this many seconds (at least its duration)
  std::vector<Waypoint> track;
};

struct ParkedAircraft {
  std::string hexid;
  double lat = 0;
  double lon = 0;
  std::string stand;
  std::string type;
  std::string registration = "null";
  std::string callsign = "null";
  double reportedSecondsAgo = 0;  // report time = service time - this
};

struct WeatherStation {
  std::string icao;
  double lat = 0;
  double lon = 0;
  nlohmann::json qnh = 1013;  // sent as is: a number, or a text to try a reader with
  std::string metar;
};

struct Scenario {
  double epoch = 0;  // epoch seconds that flight times count from
  std::vector<ScenarioFlight> flights;
  std::vector<ParkedAircraft> parked;
  std::vector<WeatherStation> stations;
};

struct FlightState {
  double lat = 0;
  double lon = 0;
  double altitude = 0;
  double groundSpeed = 0;
  double track = 0;         // degrees [0, 360)
  double verticalRate = 0;  // feet per minute
};

// Raises std::invalid_argument naming the first fault: an empty or non-hex or repeated
// hexid, a flight without type or waypoints, a leg of zero length or without speed, a
// negative hold, a repeat shorter than the flight, a parked aircraft without stand, a
// station without code, a position off the globe.
void gf_checkScenario(const Scenario& scenario);

// Seconds from the first waypoint to the end of the last hold.
double gf_flightDuration(const ScenarioFlight& flight);

// The state at a time (seconds after the epoch); none before the start and after the end.
std::optional<FlightState> gf_flightStateAt(const ScenarioFlight& flight, double secondsAfterEpoch);

// The live entry fields of a flight in a state, reported at a time (epoch seconds).
LiveEntryFields gf_liveFields(const ScenarioFlight& flight, const FlightState& state, double reportTime);

// Reads a scenario file (format above). Raises std::runtime_error naming the file and the
// place of the fault ("scenario.json: flights[0].track[1]: 'lat' must be a number").
Scenario gf_readScenarioFile(const std::filesystem::path& path, double epoch);
Scenario gf_scenarioFromJson(const nlohmann::json& document, double epoch);

// Traffic around Amsterdam (EHAM, the default query box of the client): an approach, a
// departure, a taxi, an overflight, each repeating every 600 s and under way at the epoch;
// four parked aircraft; METAR stations EHAM and EHRD.
Scenario gf_exampleScenario(double epoch);

}  // namespace tlx::local_service
