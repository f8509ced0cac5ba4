// The built-in scenario: one flight of each kind around Amsterdam, parked aircraft and two
// METAR stations.
#include "tools/local_service/geo.h"
#include "tools/local_service/scenario.h"

namespace tlx::local_service {
namespace {

// Builds a fixed Scenario from constants, with only the epoch coming from the caller. Each flight
// function takes the shared fields from lf_flight and then lays out its own track with lf_wp;
// gf_exampleScenario gathers the flights and adds the parked aircraft and stations. Each start is
// negative, so the four flights are already under way at the epoch.
constexpr double elevation = -11;  // feet
// Has to be at least as long as the longest track, or gf_checkScenario rejects the flight. The
// approach takes about 417 s (legs of 180, 99, 7, 47 and 54 s and a 30 s hold), so it is absent
// for the remaining 183 s of each loop.
constexpr double loop = 600;       // seconds: every flight repeats this often

Waypoint lf_wp(GeoPoint at, double altitude, double groundSpeed, double hold = 0) {
  return {at.lat, at.lon, altitude, groundSpeed, hold};
}

ScenarioFlight lf_flight(std::string hexid, std::string type, std::string callsign, std::string registration,
                         std::string origin, std::string destination, double start) {
  ScenarioFlight flight;
  flight.hexid = std::move(hexid);
  flight.type = std::move(type);
  flight.callsign = std::move(callsign);
  flight.registration = std::move(registration);
  flight.origin = std::move(origin);
  flight.destination = std::move(destination);
  flight.category = "A3";
  flight.start = start;
  flight.repeat = loop;
  return flight;
}

// Straight-in to runway 18R from 12 nm out, landing, rolling out and vacating.
ScenarioFlight lf_approach() {
  const GeoPoint threshold{52.3627, 4.7113};
  constexpr double runway = 180.9;
  ScenarioFlight flight = lf_flight("484a1b", "B738", "KLM1234", "PH-BXA", "EGLL", "EHAM", -120);
  // Adding 180 to the bearing leads back up the approach, so the first two points lie before the
  // threshold and the later ones along the runway. The last point lies 0.3 nm east of the end of
  // the roll-out.
  flight.track = {
      lf_wp(gf_pointAt(threshold, runway + 180, 12), 3500, 170),
      lf_wp(gf_pointAt(threshold, runway + 180, 4), 1300, 150),
      lf_wp(threshold, 50, 140),
      lf_wp(gf_pointAt(threshold, runway, 0.25), elevation, 135),
      lf_wp(gf_pointAt(threshold, runway, 1.3), elevation, 25),
      lf_wp(gf_pointAt(gf_pointAt(threshold, runway, 1.3), 90, 0.3), elevation, 15, 30),
  };
  return flight;
}

// Lined up on runway 24, a take-off roll, and a climb straight out.
ScenarioFlight lf_departure() {
  const GeoPoint threshold{52.3045, 4.7777};
  constexpr double runway = 233.8;
  ScenarioFlight flight = lf_flight("4ca7b4", "A320", "EZY71KP", "OE-INE", "EHAM", "LFPG", -30);
  // Speed 0 at the first point still gives a valid leg, because a leg's time comes from the mean
  // of its two speeds: 0.8 nm at 75 kt takes 38.4 s.
  flight.track = {
      lf_wp(threshold, elevation, 0, 20),
      lf_wp(gf_pointAt(threshold, runway, 0.8), elevation, 150),
      lf_wp(gf_pointAt(threshold, runway, 3), 1200, 180),
      lf_wp(gf_pointAt(threshold, runway, 8), 4000, 230),
      lf_wp(gf_pointAt(threshold, runway, 15), 7000, 260),
  };
  return flight;
}

// From the apron to the holding point of runway 24, with a stop on the way.
ScenarioFlight lf_taxi() {
  ScenarioFlight flight = lf_flight("485789", "E190", "KLM57B", "PH-EZX", "EHAM", "EGCC", -60);
  flight.track = {
      lf_wp({52.3090, 4.7610}, elevation, 8),
      lf_wp({52.3072, 4.7668}, elevation, 15, 45),
      lf_wp({52.3058, 4.7730}, elevation, 15),
      lf_wp({52.3049, 4.7766}, elevation, 5, 60),
  };
  return flight;
}

// High over the area from north-west to south-east.
ScenarioFlight lf_overflight() {
  ScenarioFlight flight = lf_flight("3c6444", "B77W", "DLH8XA", "D-ABTK", "KJFK", "EDDF", -200);
  // About 51 nm at a steady 460 kt takes some 402 s, so the start of -200 puts the aircraft near
  // the middle of its track at the epoch.
  flight.track = {
      lf_wp({52.60, 4.30}, 35000, 460),
      lf_wp({52.00, 5.30}, 35000, 460),
  };
  return flight;
}

ParkedAircraft lf_parked(std::string hexid, GeoPoint at, std::string stand, std::string type,
                         std::string registration, std::string callsign, double ago) {
  return {std::move(hexid),    at.lat, at.lon, std::move(stand), std::move(type), std::move(registration),
          std::move(callsign), ago};
}

}  // namespace

Scenario gf_exampleScenario(double epoch) {
  Scenario scenario;
  scenario.epoch = epoch;
  scenario.flights = {lf_approach(), lf_departure(), lf_taxi(), lf_overflight()};
  scenario.parked = {
      lf_parked("4840d6", {52.3105, 4.7619}, "D7", "B738", "PH-BGA", "KLM1591", 3600),
      lf_parked("484cb8", {52.3083, 4.7581}, "E18", "B772", "PH-BQA", "KLM601", 5400),
      lf_parked("4d2228", {52.3089, 4.7672}, "C9", "A320", "9H-AEK", "null", 1200),
      lf_parked("485d4e", {52.3067, 4.7599}, "F4", "B744", "PH-CKA", "MPH8352", 7200),
  };
  // The fourth value repeats the Q group of the report, so change both together. The time inside
  // the report is fixed text and does not follow the epoch.
  scenario.stations = {
      {"EHAM", 52.3086, 4.7639, 1018, "EHAM 121225Z 24012KT 9999 FEW030 12/07 Q1018 NOSIG"},
      {"EHRD", 51.9569, 4.4372, 1017, "EHRD 121225Z 23010KT 9999 SCT025 12/08 Q1017"},
  };
  return scenario;
}

}  // namespace tlx::local_service
