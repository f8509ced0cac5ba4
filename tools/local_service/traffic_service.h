// The live-traffic service's API version 4, served from a scenario: the routes /v4/auth,
// /v4/deauth, /v4/traffic, /v4/nearestmetar and /v4/weather for a LocalServer.
//
// Use (a test):
//   TrafficServiceConfig config;
//   config.accountKey = "test-key";
//   config.clock = [&] { return now.load(); };
//   TrafficService service(std::move(config));
//   service.setScenario(gf_exampleScenario(epoch));
//   LocalServer server(ServerConfig{tls.certFile, tls.keyFile, 0});
//   server.addRoutes(service.routes());
//   server.start();  ... server.received("/v4/traffic") ...
// Declare the service before the server: the routes use it until the server has stopped.
// Every member function may be called from any thread, also while the server runs.
//
// What the service checks, as the real one would: every request is a form POST with each
// field once (else status 400); the log-in needs "license" (the configured account key,
// else status 404) and "software"; every other request needs the GUID of an open session
// (else 401) and its own fields, numbers in range (else 400, "message" naming the field):
//   traffic: querytype locationtraffic or parkedtraffic, top, bottom, left, right (top not
//     below bottom; left above right crosses the antimeridian), toffset 0..20160 minutes,
//     and for the buffered start buffercount 1..10 with buffertime 1..60 seconds;
//   nearestmetar: lat, lon, toffset;  weather: querytype locwx, lat, lon, alt (whole feet,
//     0 and up), airports (a station code; unknown or empty: the nearest), toffset.
// Replies are JSON with "status" 200 and the HTTP status 200. Traffic is that of the
// scenario at the clock's time less toffset; the buffered start sends "buffer_0" (newest)
// to "buffer_<count-1>", buffertime seconds apart.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/local_service/local_server.h"
#include "tools/local_service/scenario.h"

namespace tlx::local_service {

using EpochClock = std::function<double()>;  // epoch seconds

struct TrafficServiceConfig {
  std::string accountKey{};  // the "license" a log-in must send; not empty
  std::string serverName = "orva-local";
  int rrl = 2000;      // traffic rate limit sent to the client, ms
  int wrrl = 2000;     // weather rate limit, ms
  EpochClock clock{};  // empty: the system clock
};

class TrafficService {
 public:
  // Raises std::invalid_argument for an empty account key.
  explicit TrafficService(TrafficServiceConfig config);
  ~TrafficService();
  TrafficService(const TrafficService&) = delete;
  TrafficService& operator=(const TrafficService&) = delete;

  // Raises std::invalid_argument (gf_checkScenario) and keeps the old one then.
  void setScenario(Scenario scenario);
  void setRateLimits(int rrl, int wrrl);
  // GUIDs of the open sessions, oldest first.
  std::vector<std::string> sessions() const;
  // Closes every open session, as the real service does when it drops its sessions: each
  // request with one of their GUIDs is answered 401 from then on; a new log-in works.
  void endSessions();

  std::vector<Route> routes();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// {"status": status, "message": message}: how the service answers anything but success.
Reply gf_serviceStatusReply(int status, const std::string& message);

}  // namespace tlx::local_service
