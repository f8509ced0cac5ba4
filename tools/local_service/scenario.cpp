// Scenario checks and the motion of scenario flights along their tracks.
#include "tools/local_service/scenario.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/local_service/geo.h"

namespace tlx::local_service {
namespace {

// Checks a scenario, and computes where its flights are at a given time. gf_checkScenario raises
// std::invalid_argument at the first bad entry. gf_flightStateAt walks a track hold by hold and
// leg by leg until the time is used up, and gf_liveFields joins that state with the flight's fixed
// data. The motion code divides by leg lengths and speeds without testing them, so a scenario
// should pass the check first.
GeoPoint lf_at(const Waypoint& w) { return {w.lat, w.lon}; }

bool lf_isHexid(const std::string& text) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    // The cast matters: a negative char passed to isxdigit is undefined behaviour.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool lf_onGlobe(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

// Always throws, so code after a failed test never runs. The message leads with the place, as in
// "flights[2].track[0]: negative hold".
void lf_fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument(fmt::format("{}: {}", where, what));
}

void lf_checkHexid(const std::string& where, const std::string& hexid, std::set<std::string>* seen) {
  if (!lf_isHexid(hexid)) lf_fail(where, fmt::format("hexid '{}' is not 1 to 6 hex digits", hexid));
  // Compared in lower case, so "4CA7B4" and "4ca7b4" count as the same aircraft.
  std::string lower;
  for (char c : hexid) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!seen->insert(lower).second) lf_fail(where, fmt::format("hexid '{}' is used twice", hexid));
}

void lf_checkFlight(const std::string& where, const ScenarioFlight& flight) {
  if (flight.type.empty()) lf_fail(where, "no type");
  if (flight.track.empty()) lf_fail(where, "no waypoints");
  for (size_t i = 0; i < flight.track.size(); ++i) {
    const Waypoint& w = flight.track[i];
    const std::string at = fmt::format("{}.track[{}]", where, i);
    if (!lf_onGlobe(w.lat, w.lon)) lf_fail(at, "position off the globe");
    // Altitude may be negative, for fields below sea level; only the speed has a lower bound.
    if (!std::isfinite(w.altitude) || !std::isfinite(w.groundSpeed) || w.groundSpeed < 0) {
      lf_fail(at, "altitude or speed not a sane number");
    }
    if (!std::isfinite(w.holdSeconds) || w.holdSeconds < 0) lf_fail(at, "negative hold");
    if (i + 1 < flight.track.size()) {
      const Waypoint& next = flight.track[i + 1];
      // A leg without length has no bearing, and lf_moving would divide by its zero distance.
      if (gf_distanceNm(lf_at(w), lf_at(next)) < 1e-6) {
        lf_fail(at, "the next waypoint is at the same place (use a hold to stand still)");
      }
      // One end may stand still, as at the start of a take-off roll, but two zero speeds would
      // make the leg's time infinite.
      if (w.groundSpeed + next.groundSpeed <= 0) lf_fail(at, "the leg to the next waypoint has no speed");
    }
  }
  // Worked out only after the legs have passed, since it divides by their speeds.
  const double duration = gf_flightDuration(flight);
  if (duration <= 0) lf_fail(where, "takes no time (one waypoint needs a hold)");
  if (!std::isfinite(flight.start) || !std::isfinite(flight.repeat) || flight.repeat < 0) {
    lf_fail(where, "start or repeat not a sane number");
  }
  // A shorter repeat would restart the flight before its last waypoints were reached. An equal one
  // is allowed and loops without a gap.
  if (flight.repeat > 0 && flight.repeat < duration) {
    lf_fail(where, fmt::format("repeat {} s is shorter than the flight's {:.1f} s", flight.repeat, duration));
  }
}

// Seconds to fly a leg whose speed changes evenly from one end to the other.
double lf_legSeconds(const Waypoint& from, const Waypoint& to) {
  const double distance = gf_distanceNm(lf_at(from), lf_at(to));
  // Distance over mean speed, with knots turned into nm per second: 0.8 nm from 0 to 150 kt takes
  // 1.6 / (150 / 3600) = 38.4 s.
  return 2 * distance / ((from.groundSpeed + to.groundSpeed) / 3600.0);
}

double lf_legTrack(const ScenarioFlight& flight, size_t leg) {
  return gf_bearingDeg(lf_at(flight.track[leg]), lf_at(flight.track[leg + 1]));
}

FlightState lf_standing(const ScenarioFlight& flight, size_t i) {
  const Waypoint& w = flight.track[i];
  // Standing during a hold; at the very end of a track without one, arriving.
  FlightState state{w.lat, w.lon, w.altitude, w.holdSeconds > 0 ? 0 : w.groundSpeed, 0, 0};
  // Faces along the next leg, or at the last waypoint along the leg just flown. A lone waypoint
  // keeps track 0.
  if (i + 1 < flight.track.size()) {
    state.track = lf_legTrack(flight, i);
  } else if (i > 0) {
    state.track = lf_legTrack(flight, i - 1);
  }
  return state;
}

FlightState lf_moving(const Waypoint& from, const Waypoint& to, double seconds, double legSeconds) {
  const double v0 = from.groundSpeed / 3600.0;  // nm per second
  const double v1 = to.groundSpeed / 3600.0;
  const double distance = gf_distanceNm(lf_at(from), lf_at(to));
  const double speed = v0 + (v1 - v0) * seconds / legSeconds;
  // Distance under constant acceleration. On the 38.4 s leg from 0 to 150 kt, half the time (19.2
  // s) covers 0.2 of 0.8 nm, a quarter of the way.
  const double flown = v0 * seconds + 0.5 * (v1 - v0) * seconds * seconds / legSeconds;
  // Rounding can carry the distance slightly past the leg's end.
  const double fraction = std::clamp(flown / distance, 0.0, 1.0);
  const GeoPoint here = gf_intermediatePoint(lf_at(from), lf_at(to), fraction);
  FlightState state;
  state.lat = here.lat;
  state.lon = here.lon;
  // Altitude follows the distance flown, not the time, so the slope stays constant while the speed
  // changes.
  state.altitude = from.altitude + (to.altitude - from.altitude) * fraction;
  state.groundSpeed = from.groundSpeed + (to.groundSpeed - from.groundSpeed) * seconds / legSeconds;
  // Feet per nm times nm per second times 60 gives feet per minute: from 3500 to 1300 ft over 8 nm
  // is -275 ft per nm, about -779 ft/min at 170 kt.
  state.verticalRate = (to.altitude - from.altitude) / distance * speed * 60.0;
  // Heading towards the leg's end; at the end itself, the direction of arrival.
  state.track = fraction < 0.999999 ? gf_bearingDeg(here, lf_at(to))
                                    : std::fmod(gf_bearingDeg(lf_at(to), lf_at(from)) + 180.0, 360.0);
  return state;
}

}  // namespace

void gf_checkScenario(const Scenario& scenario) {
  std::set<std::string> hexids;
  for (size_t i = 0; i < scenario.flights.size(); ++i) {
    const std::string where = fmt::format("flights[{}]", i);
    lf_checkHexid(where, scenario.flights[i].hexid, &hexids);
    lf_checkFlight(where, scenario.flights[i]);
  }
  // A separate set, so a parked aircraft may have the hexid of a flight, but not that of another
  // parked one.
  std::set<std::string> parkedHexids;
  for (size_t i = 0; i < scenario.parked.size(); ++i) {
    const ParkedAircraft& parked = scenario.parked[i];
    const std::string where = fmt::format("parked[{}]", i);
    lf_checkHexid(where, parked.hexid, &parkedHexids);
    if (!lf_onGlobe(parked.lat, parked.lon)) lf_fail(where, "position off the globe");
    if (parked.stand.empty()) lf_fail(where, "no stand");
    if (!std::isfinite(parked.reportedSecondsAgo)) lf_fail(where, "reportedSecondsAgo not a number");
  }
  for (size_t i = 0; i < scenario.stations.size(); ++i) {
    const WeatherStation& station = scenario.stations[i];
    const std::string where = fmt::format("stations[{}]", i);
    if (station.icao.empty()) lf_fail(where, "no icao code");
    if (!lf_onGlobe(station.lat, station.lon)) lf_fail(where, "position off the globe");
  }
}

double gf_flightDuration(const ScenarioFlight& flight) {
  double seconds = 0;
  for (size_t i = 0; i < flight.track.size(); ++i) {
    seconds += flight.track[i].holdSeconds;
    if (i + 1 < flight.track.size()) seconds += lf_legSeconds(flight.track[i], flight.track[i + 1]);
  }
  return seconds;
}

// For a start of -30 and a first hold of 20 s, the epoch gives t = 30; the hold leaves 10, so the
// aircraft is 10 s into its first leg.
std::optional<FlightState> gf_flightStateAt(const ScenarioFlight& flight, double secondsAfterEpoch) {
  double t = secondsAfterEpoch - flight.start;
  // Before its first start a flight does not exist, even when it repeats.
  if (t < 0 || flight.track.empty()) return std::nullopt;
  // With repeat 600, t = 1300 becomes 100, in the third run.
  if (flight.repeat > 0) t = std::fmod(t, flight.repeat);
  for (size_t i = 0; i < flight.track.size(); ++i) {
    const Waypoint& here = flight.track[i];
    if (t < here.holdSeconds) return lf_standing(flight, i);
    t -= here.holdSeconds;
    if (i + 1 == flight.track.size()) {
      // At its very end (give or take the rounding of the legs' times) it is still there.
      if (t <= 1e-6) return lf_standing(flight, i);
      // Past the end of the track: the flight is absent until its next repeat, or for good without
      // one.
      return std::nullopt;
    }
    const double legSeconds = lf_legSeconds(here, flight.track[i + 1]);
    if (t <= legSeconds) return lf_moving(here, flight.track[i + 1], t, legSeconds);
    t -= legSeconds;
  }
  return std::nullopt;
}

LiveEntryFields gf_liveFields(const ScenarioFlight& flight, const FlightState& state, double reportTime) {
  LiveEntryFields fields;
  fields.hexid = flight.hexid;
  fields.lat = state.lat;
  fields.lon = state.lon;
  fields.track = state.track;
  fields.altitude = state.altitude;
  fields.groundSpeed = state.groundSpeed;
  fields.type = flight.type;
  fields.registration = flight.registration;
  fields.time = reportTime;
  fields.origin = flight.origin;
  fields.destination = flight.destination;
  fields.callsign = flight.callsign;
  fields.verticalRate = state.verticalRate;
  fields.source = flight.source;
  // No wind in a scenario: the airspeed is the ground speed.
  fields.airspeed = state.groundSpeed;
  // Only this source gets a heading, equal to the track as there is no wind; the others get -1.
  fields.trueHeading = flight.source == "adsb_icao" ? state.track : -1;
  fields.category = flight.category;
  return fields;
}

}  // namespace tlx::local_service
