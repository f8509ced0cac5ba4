// The local live-traffic service over HTTPS, driven with libcurl: a whole session, the
// checks of each request, traffic that follows the clock, weather, faults.
#include "tools/local_service/traffic_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "tests/support/temp_folder.h"
#include "tests/tools/https_client.h"
#include "tools/local_service/geo.h"
#include "tools/test_tls/test_tls.h"

namespace tlx::local_service {
namespace {

using nlohmann::json;
using test::gf_https;

// Runs a TrafficService behind a real LocalServer and speaks to it over HTTPS, so routes, form
// parsing, sessions and JSON replies are tested together. The service reads its time from the
// fixture, and tests move that time by hand; scenario times count from this epoch. logIn stores a
// GUID and post puts it into later bodies, so a test logs in before it asks for data. Faults are
// scripted on the server and answer in place of the service.
constexpr double epoch = 1797311364;  // 2026-12-15 05:09:24 UTC
constexpr const char* accountKey = "test-key-7";
// Holds all four flights of the example scenario at the epoch and through the 24 s before it that
// the buffered request covers.
constexpr const char* wideBox = "top=52.60&bottom=52.00&left=4.30&right=5.30";

std::string lf_replace(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. An empty search text would match at every step and the loop would not
  // end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class TrafficServiceTest : public ::testing::Test {
 protected:
  // The scenario is set and the routes are added before the server starts, so the first request
  // already finds both. config() is called while server_ and guid_ do not exist yet, and must not
  // touch them.
  TrafficServiceTest()
      : tls_(test::gf_makeTestTls(folder_.path())),
        service_(config()),
        server_(ServerConfig{tls_.certFile, tls_.keyFile, 0}) {
    service_.setScenario(gf_exampleScenario(epoch));
    server_.addRoutes(service_.routes());
    server_.start();
  }

  TrafficServiceConfig config() {
    TrafficServiceConfig c;
    c.accountKey = accountKey;
    c.rrl = 1000;
    c.wrrl = 1500;
    // The clock is read through this function whenever the service asks, so setting now_ in a test
    // takes effect without a restart.
    c.clock = [this] { return now_.load(); };
    return c;
  }

  // The reply's JSON; "{GUID}" in the body stands for the session's GUID.
  json post(const std::string& path, const std::string& body, const std::string& acceptEncoding = "") {
    const test::HttpsResult result = gf_https(
        {server_.baseUrl() + path, lf_replace(body, "{GUID}", guid_), "POST", tls_.caFile, acceptEncoding});
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
    // Refusals come with HTTP 200 too: the service puts its own status into the JSON, and that is
    // what the tests look at.
    EXPECT_EQ(result.httpStatus, 200);
    // With exceptions switched off, a body that is not JSON gives a discarded value here instead
    // of a throw.
    return json::parse(result.body, nullptr, false);
  }

  // Each call opens one more session and overwrites guid_. The earlier session stays open, so a
  // test that still needs it must copy its GUID first.
  void logIn() {
    const json reply = post("/v4/auth", std::string("license=") + accountKey + "&software=ORVA_11.10.3");
    ASSERT_EQ(reply["status"], 200);
    guid_ = reply["GUID"].get<std::string>();
  }

  // Atomic because the server answers in another thread while the test thread waits for the reply.
  // It is declared first so that it is ready before service_ gets a clock that reads it.
  std::atomic<double> now_{epoch};
  test::TempFolder folder_;
  test::TestTlsFiles tls_;
  TrafficService service_;
  // Declared after service_, so it is destroyed first and the service outlives the server that
  // uses its routes.
  LocalServer server_;
  std::string guid_;
};

// The steps build on each other: the GUID from the log-in is used up to the log-out, and the clock
// set half-way stays for the steps after it. A new request in between also belongs in the list of
// paths at the end.
TEST_F(TrafficServiceTest, AScriptedSessionFromLogInToLogOut) {
  const json auth = post("/v4/auth", "license=test-key-7&software=ORVA_11.10.3");
  EXPECT_EQ(auth["status"], 200);
  EXPECT_EQ(auth["wrrl"], 1500);
  EXPECT_EQ(auth["server"], "orva-local");
  guid_ = auth["GUID"].get<std::string>();
  // The pattern is that of a random UUID: a 4 opens the third group, and 8, 9, a or b the fourth.
  EXPECT_TRUE(std::regex_match(
      guid_, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(service_.sessions(), std::vector<std::string>{guid_});

  // Buffered start: five snapshots, buffer_0 the newest, 6 s apart.
  const json buffered =
      post("/v4/traffic", std::string("GUID={GUID}&") + wideBox +
                              "&querytype=locationtraffic&toffset=0&buffercount=5&buffertime=6");
  EXPECT_EQ(buffered["status"], 200);
  EXPECT_EQ(buffered["rrl"], 1000);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const json& snapshot = buffered["data"]["buffer_" + std::to_string(i)];
    ASSERT_EQ(snapshot.size(), 4u);
    for (const auto& [hexid, entry] : snapshot.items()) {
      EXPECT_EQ(entry.size(), 48u);
      EXPECT_EQ(entry[liveindex::hexid], hexid);
      // Snapshot i lies 6 * i seconds back, so buffer_4 carries epoch - 24. The entries bear the
      // time of their snapshot and not that of the request.
      EXPECT_EQ(entry[liveindex::time], epoch - 6 * i);
    }
  }

  // Live poll: each entry is the shared builder's entry of the scenario flight.
  const json live =
      post("/v4/traffic", std::string("GUID={GUID}&") + wideBox + "&querytype=locationtraffic&toffset=0");
  EXPECT_EQ(live["status"], 200);
  ASSERT_EQ(live["data"].size(), 4u);
  const Scenario scenario = gf_exampleScenario(epoch);
  for (const ScenarioFlight& flight : scenario.flights) {
    SCOPED_TRACE(flight.callsign);
    // The clock stands at the epoch, so the service must have used second 0 of the scenario. The
    // expected entry is made with the same functions, and the comparison therefore covers all 48
    // elements exactly.
    const std::optional<FlightState> state = gf_flightStateAt(flight, 0);
    ASSERT_TRUE(state);
    EXPECT_EQ(live["data"][flight.hexid], gf_liveEntry(gf_liveFields(flight, *state, epoch)));
  }

  // Thirty seconds on, the overflight has flown 460 kt for 30 s.
  now_ = epoch + 30;
  const json later =
      post("/v4/traffic", std::string("GUID={GUID}&") + wideBox + "&querytype=locationtraffic&toffset=0");
  const json& before = live["data"]["3c6444"];
  const json& after = later["data"]["3c6444"];
  // 460 kt for 30 s is 460 * 30 / 3600, about 3.83 nm. Elements 1 and 2 are latitude and
  // longitude.
  EXPECT_NEAR(gf_distanceNm({before[1].get<double>(), before[2].get<double>()},
                            {after[1].get<double>(), after[2].get<double>()}),
              460.0 * 30 / 3600, 1e-6);

  const json parked = post("/v4/traffic",
                           "GUID={GUID}&top=52.35&bottom=52.25&left=4.70&right=4.80"
                           "&querytype=parkedtraffic&toffset=0");
  EXPECT_EQ(parked["status"], 200);
  ASSERT_EQ(parked["data"].size(), 4u);
  // The report time is an hour before the present clock, which stands at epoch + 30 by now. It
  // moves with the clock and is not tied to the epoch.
  EXPECT_EQ(parked["data"]["4840d6"], gf_parkedEntry({"4840d6", 52.3105, 4.7619, "D7", "B738", "PH-BGA",
                                                      epoch + 30 - 3600, "KLM1591"}));

  const json metar = post("/v4/nearestmetar", "GUID={GUID}&toffset=0&lat=52.3000&lon=4.7600");
  EXPECT_EQ(metar["status"], 200);
  ASSERT_EQ(metar["data"].size(), 2u);
  // The stations come sorted by distance, the nearest first.
  EXPECT_EQ(metar["data"][0]["ICAO"], "EHAM");
  EXPECT_EQ(metar["data"][1]["ICAO"], "EHRD");

  const json weather =
      post("/v4/weather", "GUID={GUID}&querytype=locwx&toffset=0&lat=52.3000&lon=4.7600&alt=0&airports=EHAM");
  EXPECT_EQ(weather["status"], 200);
  EXPECT_EQ(weather["wrrl"], 1500);
  EXPECT_EQ(weather["data"]["QNH"], 1018);

  const json deauth = post("/v4/deauth", "GUID={GUID}");
  EXPECT_EQ(deauth["status"], 200);
  EXPECT_EQ(deauth["message"], "Logged out from");
  EXPECT_EQ(deauth["server"], "orva-local");
  EXPECT_TRUE(service_.sessions().empty());
  // guid_ still holds the GUID of the closed session, so this request is well formed and fails on
  // the session alone.
  const json afterLogOut =
      post("/v4/traffic", std::string("GUID={GUID}&") + wideBox + "&querytype=locationtraffic&toffset=0");
  EXPECT_EQ(afterLogOut["status"], 401);

  std::vector<std::string> paths;
  for (const ReceivedRequest& request : server_.received()) paths.push_back(request.path);
  // Nine requests in the order they were sent. The last was refused by the service but is logged
  // like the others.
  const std::vector<std::string> expected = {"/v4/auth",    "/v4/traffic", "/v4/traffic",
                                             "/v4/traffic", "/v4/traffic", "/v4/nearestmetar",
                                             "/v4/weather", "/v4/deauth",  "/v4/traffic"};
  EXPECT_EQ(paths, expected);
  EXPECT_EQ(server_.received("/v4/weather")[0].field("airports"), "EHAM");
}

// Each case takes a request that would otherwise do and breaks it in one way. The reply must carry
// the status and a message that names the fault, and no data. A status of 400 stands for a faulty
// request, 401 for an unknown session and 404 for an unknown licence.
TEST_F(TrafficServiceTest, EachRequestIsCheckedAsTheServiceWould) {
  logIn();
  struct Case {
    const char* path;
    const char* body;
    int status;
    const char* message;
  };
  // Complete but for toffset, which the last check of this test adds to show that the session
  // still works.
  const std::string live =
      "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic";
  // A key is compared with regard to case, and a parameter given twice is refused even when both
  // values agree. The GUID with a plain blank and a question mark passes the form parser, so it
  // ends in 401 and not in 400. toffset must be present and lie within a range: -1 and 20161 both
  // fall outside. buffercount needs buffertime beside it and is refused for parked traffic.
  const std::vector<Case> cases = {
      {"/v4/auth", "software=ORVA_11.10.3", 400, "parameter 'license' missing"},
      {"/v4/auth", "license=test-key-7", 400, "parameter 'software' missing"},
      {"/v4/auth", "license=test-key-8&software=ORVA_11.10.3", 404, "license not known"},
      {"/v4/auth", "license=TEST-KEY-7&software=ORVA_11.10.3", 404, "license not known"},
      {"/v4/auth", "license=test-key-7&software=ORVA_11.10.3&license=test-key-7", 400,
       "'license' given twice"},
      {"/v4/auth", "license=test%zzkey&software=ORVA_11.10.3", 400, "malformed form body"},
      {"/v4/traffic",
       "GUID=empty GUID?&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=0",
       401, "GUID not known"},
      {"/v4/traffic", "top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=0", 400,
       "parameter 'GUID' missing"},
      {"/v4/traffic", "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=traffic&toffset=0",
       400, "querytype 'traffic' not known"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.17&bottom=52.44&left=4.54&right=4.98&querytype=locationtraffic&toffset=0", 400,
       "'top' is below 'bottom'"},
      {"/v4/traffic",
       "GUID={GUID}&top=north&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=0", 400,
       "parameter 'top' is not a number"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=184.98&querytype=locationtraffic&toffset=0", 400,
       "parameter 'right'"},
      {"/v4/traffic", "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic",
       400, "parameter 'toffset' missing"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=-1", 400,
       "parameter 'toffset'"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=20161", 400,
       "parameter 'toffset'"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=0&"
       "buffercount=5",
       400, "parameter 'buffertime' missing"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=0&"
       "buffercount=11"
       "&buffertime=6",
       400, "parameter 'buffercount'"},
      {"/v4/traffic",
       "GUID={GUID}&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=parkedtraffic&toffset=0&"
       "buffercount=5"
       "&buffertime=6",
       400, "no buffer for parkedtraffic"},
      {"/v4/nearestmetar", "GUID=wrong&toffset=0&lat=52.3000&lon=4.7600", 401, "GUID not known"},
      {"/v4/nearestmetar", "GUID={GUID}&toffset=0&lat=91.0000&lon=4.7600", 400, "parameter 'lat'"},
      {"/v4/weather", "GUID=wrong&querytype=locwx&toffset=0&lat=52.3&lon=4.76&alt=0&airports=EHAM", 401,
       "GUID not known"},
      {"/v4/weather", "GUID={GUID}&querytype=metar&toffset=0&lat=52.3&lon=4.76&alt=0&airports=EHAM", 400,
       "querytype 'metar' not known"},
      {"/v4/weather", "GUID={GUID}&querytype=locwx&toffset=0&lat=52.3&lon=4.76&alt=-3&airports=EHAM", 400,
       "parameter 'alt'"},
      {"/v4/weather", "GUID={GUID}&querytype=locwx&toffset=0&lat=52.3&lon=4.76&alt=1500.5&airports=EHAM", 400,
       "parameter 'alt'"},
      {"/v4/weather", "GUID={GUID}&querytype=locwx&toffset=0&lat=52.3&lon=4.76&alt=0", 400,
       "parameter 'airports' missing"},
      {"/v4/deauth", "GUID=wrong", 401, "GUID not known"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    const json reply = post(c.path, c.body);
    EXPECT_EQ(reply["status"], c.status);
    // A reply without a message counts as an empty text here, so the search fails with a clear
    // report instead of an exception.
    EXPECT_NE(reply.value("message", "").find(c.message), std::string::npos) << reply.dump();
    EXPECT_FALSE(reply.contains("data"));
  }
  // None of the refused log-ins opened a session, and the good one is still open.
  EXPECT_EQ(service_.sessions(), std::vector<std::string>{guid_});
  EXPECT_EQ(post("/v4/traffic", live + "&toffset=0")["status"], 200);
}

TEST_F(TrafficServiceTest, TrafficFollowsTheClockTheTimeOffsetAndTheBox) {
  Scenario scenario;
  scenario.epoch = epoch;
  ScenarioFlight north;
  north.hexid = "abc123";
  north.type = "C172";
  // Half a degree of latitude is 30 nm, so at 120 kt this flight lasts 900 s from the epoch.
  north.track = {{52.0, 4.0, 2000, 120, 0}, {52.5, 4.0, 2000, 120, 0}};
  ScenarioFlight dateLine;
  dateLine.hexid = "c0ffee";
  dateLine.type = "B77W";
  // One waypoint is enough for a flight that stands still; its hold of 3600 s keeps it present for
  // the whole test.
  dateLine.track = {{-17.0, 179.95, 33000, 0, 3600}};
  scenario.flights = {north, dateLine};
  service_.setScenario(scenario);
  logIn();

  const auto query = [this](const std::string& box, int toffset) {
    return post("/v4/traffic",
                "GUID={GUID}&" + box + "&querytype=locationtraffic&toffset=" + std::to_string(toffset));
  };
  const std::string around = "top=53.00&bottom=51.00&left=3.00&right=5.00";
  // 120 kt for 600 s is 20 nm. This time stays set for the queries below.
  now_ = epoch + 600;  // 20 nm flown
  const json now = query(around, 0)["data"]["abc123"];
  EXPECT_NEAR(gf_distanceNm({52.0, 4.0}, {now[1].get<double>(), now[2].get<double>()}), 20, 1e-6);
  EXPECT_EQ(now[liveindex::time], epoch + 600);
  // toffset counts in minutes: 5 takes 300 s off the clock, which leaves epoch + 300.
  const json earlier = query(around, 5)["data"]["abc123"];  // five minutes back: 10 nm
  EXPECT_NEAR(gf_distanceNm({52.0, 4.0}, {earlier[1].get<double>(), earlier[2].get<double>()}), 10, 1e-6);
  EXPECT_EQ(earlier[liveindex::time], epoch + 300);
  // 11 minutes back is 660 s, which gives second -60 of the scenario.
  EXPECT_TRUE(query(around, 11)["data"].empty());  // before its start

  // After 20 nm the flight is at about 52.33 degrees, north of this box, although it started
  // inside it. The box is held against the position at the time asked for.
  EXPECT_TRUE(query("top=52.10&bottom=51.00&left=3.00&right=5.00", 0)["data"].empty());
  // A box whose left edge lies east of its right edge crosses the antimeridian.
  EXPECT_EQ(query("top=-16.00&bottom=-18.00&left=179.00&right=-179.00", 0)["data"].size(), 1u);
  // The same two edges the other way round span the world from -179 to 179 and leave out the
  // flight at 179.95.
  EXPECT_TRUE(query("top=-16.00&bottom=-18.00&left=-179.00&right=179.00", 0)["data"].empty());
}

TEST_F(TrafficServiceTest, WeatherComesFromTheNamedOrTheNearestStation) {
  Scenario scenario;
  scenario.epoch = epoch;
  // The three pressure settings differ in form, a text, a fraction and a whole number in another
  // unit's size, to show that the service passes each on unchanged.
  scenario.stations = {{"EHAM", 52.3086, 4.7639, "Q1009", "EHAM ... Q1009"},
                       {"EGLL", 51.4706, -0.4619, 1013.5, ""},
                       {"KJFK", 40.6398, -73.7789, 2992, ""}};
  service_.setScenario(scenario);
  logIn();
  const auto weather = [this](const std::string& airports) {
    return post("/v4/weather",
                "GUID={GUID}&querytype=locwx&toffset=0&lat=52.3000&lon=4.7600&alt=1200&airports=" + airports);
  };
  EXPECT_EQ(weather("KJFK")["data"]["QNH"], 2992);  // sent as the station has it
  EXPECT_EQ(weather("EGLL")["data"]["QNH"], 1013.5);
  EXPECT_EQ(weather("EHAM")["data"]["QNH"], "Q1009");
  EXPECT_EQ(weather("ZZZZ")["data"]["ICAO"], "EHAM");  // unknown: the nearest
  // An empty airports value is allowed and means the nearest station, whereas leaving the
  // parameter out is refused with 400.
  EXPECT_EQ(weather("")["data"]["ICAO"], "EHAM");

  const json metar = post("/v4/nearestmetar", "GUID={GUID}&toffset=0&lat=40.0000&lon=-74.0000");
  ASSERT_EQ(metar["data"].size(), 3u);
  // From a position near New York the order starts with KJFK, though that station is the last in
  // the scenario.
  EXPECT_EQ(metar["data"][0]["ICAO"], "KJFK");

  // With no stations left both requests still succeed, one with an empty array and the other with
  // an empty object. The session opened above stays valid when the scenario is replaced.
  service_.setScenario(Scenario{});
  EXPECT_EQ(post("/v4/nearestmetar", "GUID={GUID}&toffset=0&lat=40.0000&lon=-74.0000")["data"],
            json::array());
  const json none = weather("EHAM");
  EXPECT_EQ(none["status"], 200);
  EXPECT_EQ(none["data"], json::object());
}

TEST_F(TrafficServiceTest, ScriptedStatusesAndFaultsOnTheServiceRoutes) {
  // The fault answers in place of the service's handler, so the correct key opens no session here.
  server_.scriptFault("/v4/auth", Fault::serviceStatus(405, "one session only"));
  const json refused = post("/v4/auth", "license=test-key-7&software=ORVA_11.10.3");
  // Compared as a whole: a scripted status yields these two members and nothing else.
  EXPECT_EQ(refused, json({{"status", 405}, {"message", "one session only"}}));
  EXPECT_TRUE(service_.sessions().empty());
  logIn();

  const std::string live = std::string("GUID={GUID}&") + wideBox + "&querytype=locationtraffic&toffset=0";
  // The two faults wait in a queue. The first poll gets 406, the second 401, and the third reaches
  // the service again.
  server_.scriptFault("/v4/traffic", Fault::serviceStatus(406, "too many requests"));
  server_.scriptFault("/v4/traffic", Fault::serviceStatus(401));
  EXPECT_EQ(post("/v4/traffic", live), json({{"status", 406}, {"message", "too many requests"}}));
  EXPECT_EQ(post("/v4/traffic", live)["status"], 401);
  EXPECT_EQ(post("/v4/traffic", live)["status"], 200);

  // A fault kept for the parked-traffic requests lets the live polls pass.
  const std::string parked = std::string("GUID={GUID}&") + wideBox + "&querytype=parkedtraffic&toffset=0";
  server_.scriptFault("/v4/traffic",
                      Fault::serviceStatus(403, "no parked data").whenField("querytype", "parkedtraffic"));
  // The waiting fault does not match this request and is not used up by it. The first parked
  // request takes it, and the second gets the normal answer.
  EXPECT_EQ(post("/v4/traffic", live)["status"], 200);
  EXPECT_EQ(post("/v4/traffic", parked)["status"], 403);
  EXPECT_EQ(post("/v4/traffic", parked)["status"], 200);

  // The wrong JSON kinds a client must survive come as scripted bodies.
  server_.scriptFault("/v4/traffic", Fault::replyBody(R"({"status":200,"rrl":"fast","data":[]})"));
  EXPECT_EQ(post("/v4/traffic", live)["rrl"], "fast");
}

TEST_F(TrafficServiceTest, RepliesComeCompressedWhenAskedFor) {
  logIn();
  // Calls gf_https directly, because post() returns just the parsed JSON and drops the
  // Content-Encoding header. The GUID is put in by hand for the same reason.
  const test::HttpsResult result = gf_https(
      {server_.baseUrl() + "/v4/traffic",
       "GUID=" + guid_ + "&" + wideBox + "&querytype=locationtraffic&toffset=0&buffercount=5&buffertime=6",
       "POST", tls_.caFile, "deflate,gzip"});
  EXPECT_EQ(result.contentEncoding, "gzip");
  const json reply = json::parse(result.body, nullptr, false);
  // One member for each of the five snapshots asked for, read after libcurl has decoded the body.
  EXPECT_EQ(reply["data"].size(), 5u);
}

// Two log-ins with the same key give two sessions with different GUIDs. Closing the first must
// leave the second usable, which the last request checks through guid_.
TEST_F(TrafficServiceTest, SessionsAreSeparate) {
  logIn();
  const std::string first = guid_;
  logIn();
  EXPECT_NE(guid_, first);
  EXPECT_EQ(service_.sessions().size(), 2u);
  EXPECT_EQ(post("/v4/deauth", "GUID=" + first)["status"], 200);
  EXPECT_EQ(post("/v4/deauth", "GUID=" + first)["status"], 401);  // once only
  EXPECT_EQ(post("/v4/nearestmetar", "GUID={GUID}&toffset=0&lat=52.3000&lon=4.7600")["status"], 200);
}

TEST_F(TrafficServiceTest, EndedSessionsAreRefusedAndANewLogInWorks) {
  logIn();
  const std::string first = guid_;
  logIn();
  // Ends both sessions from the service's side, without a log-out by the client.
  service_.endSessions();
  EXPECT_TRUE(service_.sessions().empty());
  // Both GUIDs are tried, the older one and the newest, on two different routes, as each route
  // looks up the session for itself or through a shared check.
  for (const std::string& guid : {first, guid_}) {
    SCOPED_TRACE(guid);
    EXPECT_EQ(post("/v4/traffic", "GUID=" + guid + "&" + wideBox + "&querytype=locationtraffic&toffset=0")["status"],
              401);
    EXPECT_EQ(post("/v4/weather", "GUID=" + guid + "&querytype=locwx&toffset=0&lat=52.3&lon=4.76&alt=0&airports=")
                  ["status"],
              401);
  }
  // The key itself is still accepted after its sessions were ended, and the new GUID works at
  // once.
  logIn();
  EXPECT_EQ(post("/v4/nearestmetar", "GUID={GUID}&toffset=0&lat=52.3000&lon=4.7600")["status"], 200);
}

TEST(TrafficService, RefusesAnEmptyKeyAndAFaultyScenario) {
  // A default config has an empty account key, which the constructor refuses.
  EXPECT_THROW(TrafficService(TrafficServiceConfig{}), std::invalid_argument);
  TrafficServiceConfig config;
  config.accountKey = "k";
  TrafficService service(std::move(config));
  Scenario bad;
  // Adds one flight with nothing but default values. setScenario runs the scenario checks and
  // throws before such a flight can be served.
  bad.flights.resize(1);
  EXPECT_THROW(service.setScenario(bad), std::invalid_argument);
}

}  // namespace
}  // namespace tlx::local_service
