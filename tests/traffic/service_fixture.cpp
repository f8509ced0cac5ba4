// Fixture of the service client tests.
#include "tests/traffic/service_fixture.h"

#include <thread>

#include "core/core_reset.h"
#include "core/display_state.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "engine/buffered_dispatch_hooks.h"
#include "engine/traffic_mailbox.h"
#include "tools/local_service/scenario.h"
#include "traffic/reader_control.h"
#include "traffic/reader_hooks.h"
#include "traffic/session.h"
#include "traffic/traffic_reader.h"
#include "traffic/traffic_reset.h"
#include "traffic/weather_reader.h"

namespace tlx::test {
namespace {

// Runs the global traffic and weather clients against a local HTTPS service. The constructor
// starts the server with a generated certificate, resets what an earlier run left, clears the
// process-wide state and only then points the settings at the server. Tests log in or start the
// readers through the helpers and look at what the server received and what was logged. The
// destructor stops the readers while the server and the window still exist.
UserPositionData lf_userAtEham() {
  UserPositionData user;
  user.latitudeDeg = kEham.latitude;
  user.longitudeDeg = kEham.longitude;
  user.altitudeFt = kUserAltitudeFeet;
  return user;
}

local_service::TrafficServiceConfig lf_serviceConfig() {
  local_service::TrafficServiceConfig config;
  config.accountKey = kAccountKey;
  config.rrl = kRateLimitMs;
  config.wrrl = kRateLimitMs;
  // The service tells the same fixed time as the client's test clock, so ages computed from its
  // data do not depend on the day of the run.
  config.clock = [] { return static_cast<double>(kNow); };
  return config;
}

// What a run leaves behind in the process-wide state, back to the first values.
void lf_clearProcessState() {
  gf_resetCoreState();  // with the lamps and the QNH shown
  gf_setEngineRunning(false);
  gf_resetTrafficMailbox();
  gf_setBufferedDispatch(nullptr);
  gf_setUserPositionSource(nullptr);
  engineTick = 0;
  displayState.loggedIn.set(false);
  // The two readers have different types; the casts give the list one common pointer type.
  for (ServiceClient* client :
       {static_cast<ServiceClient*>(&trafficReader), static_cast<ServiceClient*>(&weatherReader)}) {
    client->rrl = kRateLimitMs;
    client->wrrl = kRateLimitMs;
    client->timeouts = RequestTimeouts{};
  }
  trafficReader.parkedRequested = false;
  trafficReader.firstData = false;
  trafficReader.trafficLampOn = false;
  weatherReader.weatherLampOn = false;
  TRAFFIC_SERVICE_URL.set(TRAFFIC_SERVICE_URL.defaultValue());
  CA_BUNDLE.set("");
  RT_LICENSE.set("");
}

}  // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is checked before the deadline, so it runs at least once even with a limit of
  // zero.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The initialisers rely on the declaration order in the header: tls comes before server, which
// needs its files, and server after service, so it is destroyed first and its routes never outlive
// the service.
ServiceTest::ServiceTest()
    : tls(gf_makeTestTls(tlsFolder.path())),
      service(lf_serviceConfig()),
      server(local_service::ServerConfig{tls.certFile, tls.keyFile, 0}) {
  service.setScenario(local_service::gf_exampleScenario(static_cast<double>(kNow)));
  server.addRoutes(service.routes());
  server.start();
  gf_installMainWindow(&window);
  // A run before this test (the entry's closing down, say) leaves the readers stopped.
  EXPECT_TRUE(gf_resetTrafficState(std::chrono::seconds(10)));
  lf_clearProcessState();
  gf_setUserPositionSource(&lf_userAtEham);
  trafficReader.queryPosition.set(kEham);  // run control copies the user's position there
  // Asked for after start(), because port 0 lets the system choose a free port.
  TRAFFIC_SERVICE_URL.set(server.baseUrl());
  CA_BUNDLE.set(tls.caFile.string());
  RT_LICENSE.set(kAccountKey);
}

ServiceTest::~ServiceTest() {
  // Readers first: the window and the server are members and go once this body has ended.
  gf_stopReaders();
  EXPECT_TRUE(gf_resetTrafficState(std::chrono::seconds(10)));
  lf_clearProcessState();
  gf_installMainWindow(nullptr);
}

void ServiceTest::logIn() {
  gf_authenticater();
  ASSERT_FALSE(weatherReader.GUID.empty());
  // With the check above, this shows that both clients hold a GUID.
  ASSERT_EQ(trafficReader.GUID, weatherReader.GUID);
}

void ServiceTest::startReaders() {
  // A failed assertion leaves logIn() only; this wrapper ends the start as well.
  ASSERT_NO_FATAL_FAILURE(logIn());
  gf_startWeatherReader();
  // The state was cleared before, so a QNH other than 0 shows that the weather has arrived; the
  // traffic reader starts after that.
  ASSERT_TRUE(waitUntil([] { return displayState.qnh.get() != 0; }));
  gf_startTrafficReader();
  ASSERT_TRUE(waitUntil([] { return trafficReader.firstData.load(); }));
}

void ServiceTest::endRun() {
  gf_endServiceSession(std::chrono::seconds(10));
  ASSERT_TRUE(gf_resetReaders(std::chrono::seconds(10)));
  // Otherwise the next run would begin with this run's stop request still set.
  gf_resetStopRequest();
}

std::vector<local_service::ReceivedRequest> ServiceTest::requests(const std::string& path) const {
  return server.received(path);
}

std::vector<std::string> ServiceTest::bodies(const std::string& path) const {
  std::vector<std::string> texts;
  for (const auto& request : server.received(path)) texts.push_back(request.body);
  return texts;
}

bool ServiceTest::waitForRequests(const std::string& path, size_t count) const {
  return server.waitForRequests(path, count, std::chrono::seconds(10));
}

bool ServiceTest::logged(const std::string& text) const {
  // Searches every line captured so far, so a line from an earlier step of the same test also
  // matches.
  for (const std::string& line : log.lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace tlx::test
