// Fixture of the service client tests: the parser fixture (fixed clock, settings, aircraft
// database, Log.txt) plus the local live-traffic service over HTTPS with a test CA that the
// client trusts through CA_BUNDLE, the headless window, the user at EHAM, short rate limits
// and the two global client objects brought back to their first state after each test.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/recording_window.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/traffic/parsing_fixture.h"
#include "tools/local_service/local_server.h"
#include "tools/local_service/traffic_service.h"
#include "tools/test_tls/test_tls.h"

namespace tlx::test {

inline constexpr const char* kAccountKey = "test-key-7";
inline constexpr int kRateLimitMs = 60;  // the service's rrl and wrrl
inline constexpr double kUserAltitudeFeet = 1500.7;

// Waits until the condition holds, checking every few milliseconds; false after the limit.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

class ServiceTest : public ParsingTest {
 protected:
  ServiceTest();
  ~ServiceTest() override;

  // Logs in with the fixture's key and asserts that it worked.
  void logIn();
  // Logs in and starts both readers; returns when the Traffic Reader has done its start.
  void startReaders();
  // The run's end and the reset before the next one, as run control does them.
  void endRun();

  // Requests to a path, and their bodies.
  std::vector<local_service::ReceivedRequest> requests(const std::string& path) const;
  std::vector<std::string> bodies(const std::string& path) const;
  // Waits until the path has seen count requests.
  bool waitForRequests(const std::string& path, size_t count) const;
  // Whether a logged line contains the text.
  bool logged(const std::string& text) const;

  TempFolder tlsFolder;
  ScopedEnv noKeyVariable{"ORVA_RT_LICENSE", nullptr};
  RecordingWindow window;
  TestTlsFiles tls;
  local_service::TrafficService service;
  local_service::LocalServer server;
};

}  // namespace tlx::test
