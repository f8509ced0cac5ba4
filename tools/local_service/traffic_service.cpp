// The /v4 routes of the live-traffic service: sessions, checks of the form fields, replies.
#include "tools/local_service/traffic_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>

#include "tools/local_service/geo.h"
#include "tools/local_service/service_form.h"
#include "tools/local_service/traffic_builder.h"

namespace tlx::local_service {

using nlohmann::json;

// The given status goes into the JSON body only; the reply itself carries 200 even for a refusal.
Reply gf_serviceStatusReply(int status, const std::string& message) {
  return {200, json{{"status", status}, {"message", message}}.dump(), "application/json"};
}

// The handlers hold the mutex while they use the scenario, the sessions and the rate limits;
// config.rrl and config.wrrl change under it too, although they stand above it. liveData and
// parkedData take no lock and rely on the caller's. refuseWithoutSession locks for itself, so it
// must be called before the handler locks: a std::mutex cannot be taken twice by one thread.
struct TrafficService::State {
  TrafficServiceConfig config;
  mutable std::mutex mutex;  // everything below
  Scenario scenario;
  std::vector<std::string> sessions;

  double now() const;
  static std::string newGuid();
  std::optional<Reply> refuseWithoutSession(FormReader* form) const;
  json liveData(double time, const QueryBox& box) const;
  json parkedData(double time, const QueryBox& box) const;

  Reply auth(const ReceivedRequest& request);
  Reply deauth(const ReceivedRequest& request);
  Reply traffic(const ReceivedRequest& request);
  Reply nearestMetar(const ReceivedRequest& request);
  Reply weather(const ReceivedRequest& request);
};

namespace {

Reply lf_ok(json reply) {
  reply["status"] = 200;
  return {200, reply.dump(), "application/json"};
}

// Keys are compared in a time that does not depend on where they differ.
bool lf_sameSecret(const std::string& a, const std::string& b) {
  // Different lengths set diff at the start, and the loop can only add bits, so a key that merely
  // begins like the other never matches. The loop does not stop at the first difference.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  return diff == 0;
}

// Nearest first, each with its distance in nm.
std::vector<std::pair<double, const WeatherStation*>> lf_byDistance(
    const std::vector<WeatherStation>& stations, GeoPoint at) {
  std::vector<std::pair<double, const WeatherStation*>> sorted;
  for (const WeatherStation& station : stations) {
    sorted.emplace_back(gf_distanceNm(at, {station.lat, station.lon}), &station);
  }
  // The pointers lead into the caller's vector, so they hold only while it is unchanged; the
  // handlers keep the mutex for that long. Being stable, the sort leaves stations at equal
  // distance in scenario order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return sorted;
}

}  // namespace

// traffic calls this with the mutex held, so a configured clock must not call back into the
// service's locking methods, such as setScenario.
double TrafficService::State::now() const {
  if (config.clock) return config.clock();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A GUID is a bearer token: from the system's random source, not a seeded generator.
std::string TrafficService::State::newGuid() {
  std::random_device random;
  // One draw of std::random_device gives 32 bits, so two are joined into 64.
  const auto draw = [&random] { return (static_cast<uint64_t>(random()) << 32) | random(); };
  const uint64_t high = draw();
  const uint64_t low = draw();
  // Laid out as a version 4 UUID: the third group starts with the fixed digit 4, and 0x8000 over
  // 14 random bits makes the fourth start with 8, 9, a or b. The other 122 bits are random.
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", high >> 32, (high >> 16) & 0xffff, high & 0xfff,
                     0x8000 | ((low >> 48) & 0x3fff), low & 0xffffffffffffULL);
}

// The refusal of a request without the GUID of an open session; none when it has one.
std::optional<Reply> TrafficService::State::refuseWithoutSession(FormReader* form) const {
  const std::optional<std::string> guid = form->text("GUID");
  // Also catches faults recorded by the FormReader constructor, such as a malformed body. Past
  // this line guid is known to hold a value.
  if (!form->ok()) return gf_serviceStatusReply(400, form->fault());
  std::lock_guard lock(mutex);
  if (std::find(sessions.begin(), sessions.end(), *guid) == sessions.end()) {
    return gf_serviceStatusReply(401, "GUID not known, log in again");
  }
  return std::nullopt;
}

json TrafficService::State::liveData(double time, const QueryBox& box) const {
  json data = json::object();
  for (const ScenarioFlight& flight : scenario.flights) {
    // Flight times count from the epoch: with epoch 400, a request for time 1000 asks for the
    // state at 600. A flight not yet started or already gone gives no state and is left out.
    const std::optional<FlightState> state = gf_flightStateAt(flight, time - scenario.epoch);
    if (state && box.contains(state->lat, state->lon)) {
      data[flight.hexid] = gf_liveEntry(gf_liveFields(flight, *state, time));
    }
  }
  return data;
}

json TrafficService::State::parkedData(double time, const QueryBox& box) const {
  json data = json::object();
  for (const ParkedAircraft& parked : scenario.parked) {
    if (!box.contains(parked.lat, parked.lon)) continue;
    // The values follow the member order of ParkedEntryFields, so a change there must be made here
    // too. Rounding the report time lets gf_parkedEntry write it as an integer: 1700000000.4 less
    // 3600 becomes 1699996400.
    ParkedEntryFields fields{parked.hexid,
                             parked.lat,
                             parked.lon,
                             parked.stand,
                             parked.type,
                             parked.registration,
                             std::round(time - parked.reportedSecondsAgo),
                             parked.callsign};
    data[parked.hexid] = gf_parkedEntry(fields);
  }
  return data;
}

Reply TrafficService::State::auth(const ReceivedRequest& request) {
  FormReader form(request);
  const std::optional<std::string> license = form.text("license");
  // Only its presence is checked; the value is not used.
  form.text("software");
  if (!form.ok()) return gf_serviceStatusReply(400, form.fault());
  std::lock_guard lock(mutex);
  if (!lf_sameSecret(*license, config.accountKey)) return gf_serviceStatusReply(404, "license not known");
  // Each login adds a session and leaves earlier ones open; they end through deauth or
  // endSessions.
  sessions.push_back(newGuid());
  return lf_ok({{"GUID", sessions.back()}, {"wrrl", config.wrrl}, {"server", config.serverName}});
}

Reply TrafficService::State::deauth(const ReceivedRequest& request) {
  FormReader form(request);
  const std::optional<std::string> guid = form.text("GUID");
  if (!form.ok()) return gf_serviceStatusReply(400, form.fault());
  std::lock_guard lock(mutex);
  const auto it = std::find(sessions.begin(), sessions.end(), *guid);
  if (it == sessions.end()) return gf_serviceStatusReply(401, "GUID not known");
  sessions.erase(it);
  return lf_ok({{"message", "Logged out from"}, {"server", config.serverName}});
}

Reply TrafficService::State::traffic(const ReceivedRequest& request) {
  FormReader form(request);
  if (std::optional<Reply> refusal = refuseWithoutSession(&form)) return *refusal;
  const std::optional<std::string> queryType = form.text("querytype");
  const std::optional<QueryBox> box = form.box();
  const std::optional<int> toffset = form.integer("toffset", 0, 20160);
  std::optional<int> bufferCount, bufferTime;
  // Either buffer field makes both required: buffercount alone is refused because buffertime is
  // missing. So once ok() holds, a set bufferCount means bufferTime is set as well.
  if (request.fieldCount("buffercount") > 0 || request.fieldCount("buffertime") > 0) {
    bufferCount = form.integer("buffercount", 1, 10);
    bufferTime = form.integer("buffertime", 1, 60);
  }
  if (!form.ok()) return gf_serviceStatusReply(400, form.fault());
  const bool parked = *queryType == "parkedtraffic";
  if (!parked && *queryType != "locationtraffic") {
    return gf_serviceStatusReply(400, fmt::format("querytype '{}' not known", *queryType));
  }
  if (parked && bufferCount) return gf_serviceStatusReply(400, "no buffer for parkedtraffic");

  std::lock_guard lock(mutex);
  // toffset is in minutes back from now: 60 asks for the state 3600 seconds ago, and the limit
  // 20160 is 14 days.
  const double time = now() - *toffset * 60.0;
  json data = json::object();
  if (parked) {
    data = parkedData(time, *box);
  } else if (bufferCount) {
    // buffer_0 is the requested time and each further one lies bufferTime seconds earlier: a count
    // of 3 with a time of 10 gives 0, 10 and 20 seconds back.
    for (int i = 0; i < *bufferCount; ++i)
      data[fmt::format("buffer_{}", i)] = liveData(time - i * *bufferTime, *box);
  } else {
    data = liveData(time, *box);
  }
  return lf_ok({{"rrl", config.rrl}, {"data", std::move(data)}});
}

Reply TrafficService::State::nearestMetar(const ReceivedRequest& request) {
  FormReader form(request);
  if (std::optional<Reply> refusal = refuseWithoutSession(&form)) return *refusal;
  const std::optional<double> lat = form.number("lat", -90, 90);
  const std::optional<double> lon = form.number("lon", -180, 180);
  // Checked for its range only; the stations' reports do not vary with time.
  form.integer("toffset", 0, 20160);
  if (!form.ok()) return gf_serviceStatusReply(400, form.fault());

  std::lock_guard lock(mutex);
  const auto byDistance = lf_byDistance(scenario.stations, {*lat, *lon});
  json data = json::array();
  for (size_t i = 0; i < byDistance.size() && i < 3; ++i) {
    const WeatherStation& station = *byDistance[i].second;
    // The distance is rounded to one decimal, so 12.34 nm is sent as 12.3.
    data.push_back({{"ICAO", station.icao},
                    {"Dist", std::round(byDistance[i].first * 10) / 10},
                    {"METAR", station.metar}});
  }
  return lf_ok({{"data", std::move(data)}});
}

Reply TrafficService::State::weather(const ReceivedRequest& request) {
  FormReader form(request);
  if (std::optional<Reply> refusal = refuseWithoutSession(&form)) return *refusal;
  const std::optional<std::string> queryType = form.text("querytype");
  const std::optional<double> lat = form.number("lat", -90, 90);
  const std::optional<double> lon = form.number("lon", -180, 180);
  form.integer("alt", 0, 100000);
  const std::optional<std::string> airports = form.text("airports", true);
  form.integer("toffset", 0, 20160);
  if (!form.ok()) return gf_serviceStatusReply(400, form.fault());
  if (*queryType != "locwx")
    return gf_serviceStatusReply(400, fmt::format("querytype '{}' not known", *queryType));

  std::lock_guard lock(mutex);
  const WeatherStation* station = nullptr;
  for (const WeatherStation& s : scenario.stations) {
    // The whole text must equal a station's code, and the last match wins. An empty or unmatched
    // text leaves the choice to the nearest station below.
    if (s.icao == *airports) station = &s;
  }
  // The test for an empty list must come first, since [0] needs at least one station.
  if (!station && !scenario.stations.empty())
    station = lf_byDistance(scenario.stations, {*lat, *lon})[0].second;
  // Without any station the reply still has status 200, with an empty data object.
  json data = json::object();
  if (station) data = {{"ICAO", station->icao}, {"QNH", station->qnh}, {"METAR", station->metar}};
  return lf_ok({{"wrrl", config.wrrl}, {"data", std::move(data)}});
}

TrafficService::TrafficService(TrafficServiceConfig config) : state_(std::make_unique<State>()) {
  // Refused at construction, because no login could match an empty key: FormReader::text turns
  // down an empty license.
  if (config.accountKey.empty()) throw std::invalid_argument("traffic service: the account key is empty");
  state_->config = std::move(config);
}

TrafficService::~TrafficService() = default;

void TrafficService::setScenario(Scenario scenario) {
  // Checked before the lock and the assignment, so a faulty scenario throws and the previous one
  // stays in service. Open sessions are untouched by a change of scenario.
  gf_checkScenario(scenario);
  std::lock_guard lock(state_->mutex);
  state_->scenario = std::move(scenario);
}

void TrafficService::setRateLimits(int rrl, int wrrl) {
  std::lock_guard lock(state_->mutex);
  state_->config.rrl = rrl;
  state_->config.wrrl = wrrl;
}

// Returns a copy made under the lock, so the caller can go through it while requests open and
// close sessions.
std::vector<std::string> TrafficService::sessions() const {
  std::lock_guard lock(state_->mutex);
  return state_->sessions;
}

void TrafficService::endSessions() {
  std::lock_guard lock(state_->mutex);
  state_->sessions.clear();
}

std::vector<Route> TrafficService::routes() {
  // The handlers keep this plain pointer, so the service must outlive every use of the routes it
  // returned.
  State* state = state_.get();
  const auto route = [state](const char* path, Reply (State::*handler)(const ReceivedRequest&)) {
    return Route{"POST", path,
                 [state, handler](const ReceivedRequest& request) { return (state->*handler)(request); },
                 gf_serviceStatusReply};
  };
  return {route("/v4/auth", &State::auth), route("/v4/deauth", &State::deauth),
          route("/v4/traffic", &State::traffic), route("/v4/nearestmetar", &State::nearestMetar),
          route("/v4/weather", &State::weather)};
}

}  // namespace tlx::local_service
