// The Weather Reader against the local service: its two bodies, the QNH in its four places,
// the reading of the QNH, the statuses of both requests, the station code check and the
// lamps.
#include "traffic/weather_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/display_state.h"
#include "core/run_state.h"
#include "engine/traffic_mailbox.h"
#include "tests/traffic/service_fixture.h"
#include "tools/local_service/scenario.h"
#include "traffic/reader_control.h"
#include "traffic/traffic_reader.h"

namespace tlx::test {
namespace {

using local_service::Fault;
using nlohmann::json;

class WeatherReading : public ServiceTest {
 protected:
  // Sets the same QNH at every station, so the result does not depend on which one the service
  // names as nearest. Call it before the reader starts.
  void setStationQnh(const json& qnh) {
    local_service::Scenario scenario = local_service::gf_exampleScenario(static_cast<double>(kNow));
    for (auto& station : scenario.stations) station.qnh = qnh;
    service.setScenario(scenario);
  }
  void start() {
    ASSERT_NO_FATAL_FAILURE(logIn());
    gf_startWeatherReader();
  }
  // Lamp-band repaints asked for since the window's calls were last cleared.
  size_t lampRepaints() const {
    const auto calls = window.calls();
    // Counts recorded calls that equal this text exactly, both the rectangle and the erase flag,
    // so repaints of other areas do not add to it.
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), "invalidate 0,28,880,112 erase"));
  }
};

TEST_F(WeatherReading, BodiesOfACycleAndTheQnhInItsFourPlaces) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(waitForRequests("/v4/weather", 1));
  // A received request does not mean its reply was handled, so the test waits for the shown QNH
  // before reading the reader's fields.
  ASSERT_TRUE(waitUntil([] { return displayState.qnh.get() == 1018; }));
  const std::string guid = weatherReader.GUID;
  EXPECT_EQ(bodies("/v4/nearestmetar")[0], "GUID=" + guid + "&toffset=0&lat=52.3086&lon=4.7639");
  // The station code of the first reply, EHAM, becomes the airports field of the second request.
  EXPECT_EQ(bodies("/v4/weather")[0],
            "GUID=" + guid + "&querytype=locwx&toffset=0&lat=52.3086&lon=4.7639&alt=1500&airports=EHAM");
  EXPECT_EQ(weatherReader.station, "EHAM");
  EXPECT_EQ(weatherReader.qnh, 1018);
  EXPECT_EQ(trafficReader.qnh, 1018);
  EXPECT_EQ(engineQnh, 1018);
  EXPECT_TRUE(weatherReader.qnhFound);
  EXPECT_EQ(displayState.weatherLamp.get(), Lamp::Working);
  EXPECT_TRUE(logged("Weather Reader connected"));
}

TEST_F(WeatherReading, TheQnhOfTheReplyIsReadByItsKind) {
  const struct {
    const char* data;
    // Numbers round to the nearest, and one too large for hectopascals is read as hundredths of an
    // inch of mercury: 2992 x 0.33864 = 1013.2 gives 1013, and 1200 gives 406. A text counts by
    // its leading integer, so "-12hPa" gives -12. A text without one, a text too large for the
    // type, or another kind of value gives 1013 and a log line.
    int32_t qnh;       // extractQNH
    // extractQNH does not limit its result: 850 comes back as 850, and only the clamp raises it to
    // kMinQnh.
    int32_t clamped;   // as the cycle keeps it
    const char* line;  // an error line it gives
  } cases[] = {
      {R"({"QNH": 1009})", 1009, 1009, nullptr},
      {R"({"QNH": 1013.5})", 1014, 1014, nullptr},  // halves away from zero
      {R"({"QNH": 1012.4})", 1012, 1012, nullptr},
      {R"({"QNH": 2992})", 1013, 1013, nullptr},  // hundredths of an inch of mercury
      {R"({"QNH": 1200})", 406, kMinQnh, nullptr},
      {R"({"QNH": 850})", 850, kMinQnh, nullptr},
      {R"({"QNH": "1009"})", 1009, 1009, nullptr},
      {R"({"QNH": "-12hPa"})", -12, kMinQnh, nullptr},
      {R"({"QNH": "Q1009"})", 1013, 1013, "==> extractQNH: Q1009"},
      {R"({"QNH": "99999999999"})", 1013, 1013, "==> extractQNH: 99999999999"},
      {R"({"QNH": true})", 1013, 1013, "==> No QNH found in data"},
      {R"({"ICAO": "EHAM"})", 1013, 1013, "==> No QNH found in data"},
      {R"(null)", 1013, 1013, "==> No QNH found in data"},
      {R"([1018])", 1013, 1013, "==> No QNH found in data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // The log keeps growing over the cases, so the count taken before shows whether this call
    // added exactly one line or none.
    const size_t before = log.lines().size();
    const int32_t qnh = extractQNH(json::parse(c.data));
    EXPECT_EQ(qnh, c.qnh);
    EXPECT_EQ(std::clamp(qnh, kMinQnh, kMaxQnh), c.clamped);
    const auto lines = log.lines();
    if (c.line != nullptr) {
      ASSERT_EQ(lines.size(), before + 1);
      EXPECT_EQ(lines.back(), c.line);
    } else {
      EXPECT_EQ(lines.size(), before);
    }
  }
  // A number outside the 32-bit range throws, while a text that is too large falls back to 1013
  // with a log line. Callers of extractQNH must therefore expect std::range_error.
  EXPECT_THROW(extractQNH(json::parse(R"({"QNH": 1e12})")), std::range_error);
  EXPECT_THROW(extractQNH(json::parse(R"({"QNH": -5000000000})")), std::range_error);
}

TEST_F(WeatherReading, AQnhOutOfRangeReachesEveryPlaceClamped) {
  // 1200 is first converted to 406, as in the table above, and then raised to kMinQnh.
  setStationQnh(1200);
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(waitUntil([] { return displayState.qnh.get() != 0; }));
  EXPECT_EQ(displayState.qnh.get(), kMinQnh);
  EXPECT_EQ(trafficReader.qnh, kMinQnh);
  EXPECT_EQ(engineQnh, kMinQnh);
}

// The standard value is passed on (and the lamps repainted) at every reply; any other
// value only when it changed.
TEST_F(WeatherReading, AnUnchangedQnhIsPassedOnAgainOnlyWhenItIs1013) {
  for (const int qnh : {1013, 1018}) {
    SCOPED_TRACE(qnh);
    setStationQnh(qnh);
    server.scriptFault("/v4/weather", Fault{});  // two replies, then no more
    server.scriptFault("/v4/weather", Fault{});
    server.scriptFault("/v4/weather", Fault::stallFor(std::chrono::seconds(60)).times(0));
    ASSERT_NO_FATAL_FAILURE(logIn());
    // Cleared after the log-in, so only the repaints the reader itself causes are counted.
    window.clearCalls();
    gf_startWeatherReader();
    ASSERT_TRUE(waitForRequests("/v4/weather", 3));  // the second reply has been handled
    EXPECT_EQ(displayState.qnh.get(), qnh);
    // 1013 gives one repaint for "connected" and one for each of the two replies, 3 in all. With
    // 1018 the second reply changes nothing, which leaves 2.
    EXPECT_EQ(lampRepaints(), qnh == 1013 ? 3U : 2U);  // "connected" and the QNH updates
    ASSERT_NO_FATAL_FAILURE(endRun());
    server.clearFaults();
    server.clearReceived();
    // Put back to 0 so that the next case cannot pass on a value left from this one.
    displayState.qnh.set(0);
  }
}

TEST_F(WeatherReading, NoStationIsAskedForAgainBeforeAnyWeather) {
  // Four unusable answers in turn: no station, a code with an ampersand, which would split the
  // fields of the form body, a refusal and a declined request. The fifth request gets the
  // service's ordinary reply.
  server.scriptFault("/v4/nearestmetar", Fault::replyBody(R"({"status": 200, "data": []})"));
  server.scriptFault("/v4/nearestmetar", Fault::replyBody(R"({"status": 200, "data": [{"ICAO": "EH&M"}]})"));
  server.scriptFault("/v4/nearestmetar", Fault::serviceStatus(403, "not for you"));
  server.scriptFault("/v4/nearestmetar", Fault::serviceStatus(406, "too fast"));
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_TRUE(waitForRequests("/v4/weather", 1));
  std::vector<std::string> order;
  for (const auto& request : server.received()) {
    if (request.path != "/v4/auth") order.push_back(request.path);
  }
  // Asserted first because begin() + 6 below needs six elements. Later cycles may add more, so
  // only the first six are compared.
  ASSERT_GE(order.size(), 6U);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6),
            (std::vector<std::string>{"/v4/nearestmetar", "/v4/nearestmetar", "/v4/nearestmetar",
                                      "/v4/nearestmetar", "/v4/nearestmetar", "/v4/weather"}));
  EXPECT_TRUE(logged("==> nearest metar: station code 'EH&M' is not usable"));
  EXPECT_TRUE(logged("==> 406 json nearestmetar too fast"));
  for (const std::string& body : bodies("/v4/weather"))
    EXPECT_NE(body.find("&airports=EHAM"), std::string::npos);
  // A 403 for the nearest station only leads to another try, while a 403 for the weather ends both
  // readers, as a later test shows.
  EXPECT_FALSE(gf_stopRequested());
}

TEST_F(WeatherReading, ADeclinedWeatherReplyIsLoggedAndTheCyclesGoOn) {
  server.scriptFault("/v4/weather", Fault::serviceStatus(406, "too fast"));
  server.scriptFault("/v4/weather", Fault::nonJsonBody());
  server.scriptFault("/v4/weather", Fault::emptyBody());
  ASSERT_NO_FATAL_FAILURE(start());
  // Three faults are scripted, so the fourth request shows that the third reply has been handled
  // and the cycle went on.
  ASSERT_TRUE(waitForRequests("/v4/weather", 4));
  EXPECT_TRUE(logged("==> 406 json weather too fast"));
  EXPECT_TRUE(logged("==> Invalid JSON: <html>"));
  EXPECT_TRUE(logged("==> Empty content?, no QNH to be found"));
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_FALSE(weatherReader.stopped);
}

TEST_F(WeatherReading, AStatusThatEndsTheWeatherReaderEndsTheTrafficReaderToo) {
  const struct {
    const char* path;
    int status;
    const char* line;
    ExitReason reason;
  } cases[] = {
      {"/v4/weather", 403, "==> Weather RT API: the service refuses this data for the account (status 403)",
       ExitReason::SYSTEM_ERROR},
      {"/v4/nearestmetar", 400, "==> Weather RT API: parameter fault", ExitReason::SYSTEM_ERROR},
      {"/v4/weather", 502, "==> Weather RT API error: 502", ExitReason::SYSTEM_ERROR},
      {"/v4/nearestmetar", 401, "==> re-authentication to RT API is needed, restart ORVA",
       ExitReason::READER_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NO_FATAL_FAILURE(startReaders());
    server.scriptFault(c.path, Fault::serviceStatus(c.status, "ends"));
    ASSERT_TRUE(waitUntil([] { return weatherReader.stopped && trafficReader.stopped; }));
    EXPECT_TRUE(logged(c.line));
    EXPECT_EQ(gf_exitReason(), c.reason);
    EXPECT_EQ(displayState.weatherLamp.get(), Lamp::NotShown);
    EXPECT_EQ(displayState.trafficLamp.get(), Lamp::NotShown);
    ASSERT_NO_FATAL_FAILURE(endRun());
    server.clearFaults();
  }
}

TEST_F(WeatherReading, TheLampsFollowWhatTheReadersReceiveWhileLoggedIn) {
  // No reader thread runs here. The test itself sets the two fields the lamps are worked out from:
  // qnhFound for the weather and a lastBatchSize above 0 for the traffic.
  weatherReader.qnhFound = true;
  trafficReader.lastBatchSize = 3;
  gf_updateServiceLamps();  // not logged in: nothing
  EXPECT_EQ(displayState.weatherLamp.get(), Lamp::NotShown);

  displayState.loggedIn.set(true);
  gf_updateServiceLamps();
  EXPECT_EQ(displayState.weatherLamp.get(), Lamp::Working);
  EXPECT_EQ(displayState.trafficLamp.get(), Lamp::Working);
  weatherReader.qnhFound = false;
  trafficReader.lastBatchSize = 0;
  gf_updateServiceLamps();
  EXPECT_EQ(displayState.weatherLamp.get(), Lamp::Waiting);
  EXPECT_EQ(displayState.trafficLamp.get(), Lamp::Waiting);
  window.clearCalls();
  gf_updateServiceLamps();  // nothing changed: no repaint
  EXPECT_EQ(lampRepaints(), 0U);
}

}  // namespace
}  // namespace tlx::test
