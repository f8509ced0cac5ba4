// The scenario file: a JSON document read into a Scenario, with errors that name the place.
#include <fmt/format.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tools/local_service/scenario.h"

namespace tlx::local_service {
namespace {

using nlohmann::json;

// Throws "where: what", for example "flights[0].track[1]: 'lat' must be a number". The readers
// below pass their place down, and gf_readScenarioFile puts the file name in front. Being
// [[noreturn]], it lets lf_number and its like end a branch here without returning a value.
[[noreturn]] void lf_fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(fmt::format("{}: {}", where, what));
}

// Hands back the same value by reference once it is an object with only known names, so the result
// lives no longer than the caller's document. A member that a reader starts to read must also join
// its list of names, or files that use it are refused.
const json& lf_object(const json& value, const std::string& where,
                      std::initializer_list<std::string_view> known) {
  if (!value.is_object()) lf_fail(where, "must be an object");
  for (const auto& [name, member] : value.items()) {
    bool isKnown = false;
    for (std::string_view k : known) isKnown = isKnown || name == k;
    if (!isKnown) lf_fail(where, fmt::format("unknown member '{}'", name));
  }
  return value;
}

// A fallback of nullopt makes the member required. The fallback stands in for an absent member
// only: an explicit null is found, is not a number, and fails.
double lf_number(const json& object, const std::string& where, const char* name,
                 std::optional<double> fallback) {
  const auto it = object.find(name);
  if (it == object.end()) {
    if (fallback) return *fallback;
    lf_fail(where, fmt::format("'{}' is missing", name));
  }
  if (!it->is_number()) lf_fail(where, fmt::format("'{}' must be a number", name));
  return it->get<double>();
}

std::string lf_text(const json& object, const std::string& where, const char* name,
                    std::optional<std::string> fallback) {
  const auto it = object.find(name);
  if (it == object.end()) {
    if (fallback) return *fallback;
    lf_fail(where, fmt::format("'{}' is missing", name));
  }
  if (!it->is_string()) lf_fail(where, fmt::format("'{}' must be a text", name));
  return it->get<std::string>();
}

// The result refers either into the object or to the caller's empty array, so that array must
// outlive every use of the result. This is why callers keep it as a named local.
const json& lf_array(const json& object, const std::string& where, const char* name, const json& empty) {
  const auto it = object.find(name);
  if (it == object.end()) return empty;
  if (!it->is_array()) lf_fail(where, fmt::format("'{}' must be an array", name));
  return *it;
}

Waypoint lf_waypoint(const json& value, const std::string& where) {
  const json& object = lf_object(value, where, {"lat", "lon", "alt", "gs", "hold"});
  Waypoint w;
  w.lat = lf_number(object, where, "lat", std::nullopt);
  w.lon = lf_number(object, where, "lon", std::nullopt);
  w.altitude = lf_number(object, where, "alt", std::nullopt);
  w.groundSpeed = lf_number(object, where, "gs", std::nullopt);
  w.holdSeconds = lf_number(object, where, "hold", 0.0);
  return w;
}

ScenarioFlight lf_flight(const json& value, const std::string& where) {
  const json& object = lf_object(value, where,
                                 {"hexid", "type", "callsign", "registration", "origin", "destination",
                                  "category", "source", "start", "repeat", "track"});
  ScenarioFlight flight;
  flight.hexid = lf_text(object, where, "hexid", std::nullopt);
  flight.type = lf_text(object, where, "type", std::nullopt);
  flight.callsign = lf_text(object, where, "callsign", "null");
  flight.registration = lf_text(object, where, "registration", "null");
  flight.origin = lf_text(object, where, "origin", "null");
  flight.destination = lf_text(object, where, "destination", "null");
  flight.category = lf_text(object, where, "category", "null");
  flight.source = lf_text(object, where, "source", "adsb_icao");
  flight.start = lf_number(object, where, "start", 0.0);
  flight.repeat = lf_number(object, where, "repeat", 0.0);
  const json empty = json::array();
  const json& track = lf_array(object, where, "track", empty);
  // The index in the place counts from 0, so a fault in the second waypoint of the first flight
  // reads "flights[0].track[1]".
  for (size_t i = 0; i < track.size(); ++i) {
    flight.track.push_back(lf_waypoint(track[i], fmt::format("{}.track[{}]", where, i)));
  }
  return flight;
}

ParkedAircraft lf_parked(const json& value, const std::string& where) {
  const json& object =
      lf_object(value, where,
                {"hexid", "lat", "lon", "stand", "type", "registration", "callsign", "reportedSecondsAgo"});
  ParkedAircraft parked;
  parked.hexid = lf_text(object, where, "hexid", std::nullopt);
  parked.lat = lf_number(object, where, "lat", std::nullopt);
  parked.lon = lf_number(object, where, "lon", std::nullopt);
  parked.stand = lf_text(object, where, "stand", std::nullopt);
  parked.type = lf_text(object, where, "type", std::nullopt);
  parked.registration = lf_text(object, where, "registration", "null");
  parked.callsign = lf_text(object, where, "callsign", "null");
  // The default 0 gives a report time equal to the time asked for, since the service subtracts
  // this value from it.
  parked.reportedSecondsAgo = lf_number(object, where, "reportedSecondsAgo", 0.0);
  return parked;
}

WeatherStation lf_station(const json& value, const std::string& where) {
  const json& object = lf_object(value, where, {"icao", "lat", "lon", "qnh", "metar"});
  WeatherStation station;
  station.icao = lf_text(object, where, "icao", std::nullopt);
  station.lat = lf_number(object, where, "lat", std::nullopt);
  station.lon = lf_number(object, where, "lon", std::nullopt);
  // The value is copied whatever its JSON type, so a text or null replaces the default 1013; only
  // an absent member keeps it.
  if (const auto it = object.find("qnh"); it != object.end()) station.qnh = *it;
  // A station without a METAR is accepted and carries an empty text.
  station.metar = lf_text(object, where, "metar", "");
  return station;
}

}  // namespace

// Works in two stages: the readers check the shape and type of the members, then gf_checkScenario
// checks the values of the finished scenario.
Scenario gf_scenarioFromJson(const json& document, double epoch) {
  const json& root = lf_object(document, "scenario", {"flights", "parked", "stations"});
  const json empty = json::array();
  Scenario scenario;
  scenario.epoch = epoch;
  const json& flights = lf_array(root, "scenario", "flights", empty);
  for (size_t i = 0; i < flights.size(); ++i)
    scenario.flights.push_back(lf_flight(flights[i], fmt::format("flights[{}]", i)));
  const json& parked = lf_array(root, "scenario", "parked", empty);
  for (size_t i = 0; i < parked.size(); ++i)
    scenario.parked.push_back(lf_parked(parked[i], fmt::format("parked[{}]", i)));
  const json& stations = lf_array(root, "scenario", "stations", empty);
  for (size_t i = 0; i < stations.size(); ++i) {
    scenario.stations.push_back(lf_station(stations[i], fmt::format("stations[{}]", i)));
  }
  try {
    // This has to wait until everything is read, because a rule such as "no repeated hexid" spans
    // entries.
    gf_checkScenario(scenario);
  } catch (const std::invalid_argument& e) {
    // std::invalid_argument is not a std::runtime_error, so without this change of type it would
    // pass by the handler in gf_readScenarioFile and lose the file name.
    throw std::runtime_error(e.what());
  }
  return scenario;
}

Scenario gf_readScenarioFile(const std::filesystem::path& path, double epoch) {
  const std::string name = path.filename().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("{}: cannot be opened", path.string()));
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns off parse exceptions: bad text, an empty file included, gives a
  // discarded value, which the next line tests.
  const json document = json::parse(text.str(), nullptr, false);
  if (document.is_discarded()) throw std::runtime_error(fmt::format("{}: not valid JSON", name));
  try {
    return gf_scenarioFromJson(document, epoch);
  } catch (const std::runtime_error& e) {
    // Only here is the file name known, so gf_scenarioFromJson can also serve documents that come
    // from no file.
    throw std::runtime_error(fmt::format("{}: {}", name, e.what()));
  }
}

}  // namespace tlx::local_service
