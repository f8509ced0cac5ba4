// The Traffic Reader against the local service: the buffered start and its hand-over to
// the engine, the live polls into the mailbox, the status table, a hung server, the
// spacing of the requests, the stopped flag on every way out, the query box and the reset.
#include "engine/buffered_dispatch_hooks.h"
#include "traffic/traffic_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "core/display_state.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/traffic_time.h"
#include "engine/traffic_mailbox.h"
#include "tests/traffic/service_fixture.h"
#include "tools/local_service/traffic_builder.h"
#include "traffic/reader_control.h"
#include "traffic/reader_hooks.h"
#include "traffic/weather_reader.h"

namespace tlx::test {
namespace {

using local_service::Fault;
using nlohmann::json;

// A stall of this length outlasts the 300 ms transfer time-outs and the 10 s closing waits used
// below, so a request held by it gets no reply within those limits.
constexpr auto kHang = std::chrono::seconds(60);

// The buffered snapshots the engine's dispatch received, in order.
std::mutex batchesMutex;
// The hook writes this list while the test reads it, so each access holds batchesMutex. It
// outlives a single test, which is why the fixture's constructor empties it.
std::vector<std::vector<LiveTrafficRecord>> dispatchedBatches;
void lf_recordBatch(std::vector<LiveTrafficRecord>* batch) {
  std::lock_guard lock(batchesMutex);
  dispatchedBatches.push_back(*batch);
}
std::vector<std::vector<LiveTrafficRecord>> lf_dispatched() {
  std::lock_guard lock(batchesMutex);
  return dispatchedBatches;
}

json lf_entry(const char* hexid) { return local_service::gf_liveEntry(airlinerNearEham(hexid, "KLM1234")); }

std::string lf_reply(const json& data) {
  return json{{"status", 200}, {"rrl", kRateLimitMs}, {"data", data}}.dump();
}

class TrafficReading : public ServiceTest {
 protected:
  TrafficReading() {
    std::lock_guard lock(batchesMutex);
    dispatchedBatches.clear();
  }
  // The buffered start with this fault, the polls after it hanging.
  void startWithBufferedReply(Fault buffered) {
    // The faults are used up in the order they are scripted: the buffered request takes the first,
    // and times(0) keeps the second in force for the polls that follow until clearFaults. Both
    // must be in place before the reader starts. A plain Fault{} lets the scenario's own reply
    // through.
    server.scriptFault("/v4/traffic", std::move(buffered));
    server.scriptFault("/v4/traffic", Fault::stallFor(kHang).times(0));
    ASSERT_NO_FATAL_FAILURE(logIn());
    gf_startTrafficReader();
    // firstData also rises when the buffered start fails, so this wait serves the failure cases
    // too.
    ASSERT_TRUE(waitUntil([] { return trafficReader.firstData.load(); }));
  }
  std::string liveBody() const {
    return "GUID=" + trafficReader.GUID +
           "&top=52.44&bottom=52.17&left=4.54&right=4.98&querytype=locationtraffic&toffset=0";
  }
};

TEST_F(TrafficReading, TheBufferedStartHandsFiveSnapshotsOldestFirst) {
  gf_setBufferedDispatch(&lf_recordBatch);
  engineTick = 1000;
  ASSERT_NO_FATAL_FAILURE(startWithBufferedReply(Fault{}));
  EXPECT_EQ(bodies("/v4/traffic")[0], liveBody() + "&buffercount=5&buffertime=6");
  const auto batches = lf_dispatched();
  ASSERT_EQ(batches.size(), 5U);  // every snapshot of the scenario has airborne traffic
  for (size_t i = 0; i < batches.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(batches[i].empty());
    for (const LiveTrafficRecord& record : batches[i]) {
      // Ticks count hundredths of a second. Snapshots 6 s apart are 600 ticks apart, so the
      // oldest, i = 0, is due at 1000 and the newest, i = 4, at 3400.
      EXPECT_EQ(record.sample.time, 1000 + 600 * static_cast<int32_t>(i));
      // The data times count back from kNow: i = 0 gives kNow - 24 and i = 4 gives kNow itself.
      // The unsigned 4 - i cannot wrap, because the size was asserted to be 5.
      EXPECT_EQ(record.dataTime, static_cast<double>(kNow) - 6.0 * static_cast<double>(4 - i));
    }
  }
  EXPECT_EQ(trafficReader.rrl, kRateLimitMs);
  EXPECT_TRUE(trafficReader.collectSeen);
  EXPECT_FALSE(trafficReader.seen.take().hexids.empty());
  EXPECT_TRUE(logged("Traffic Reader connected"));
}

TEST_F(TrafficReading, AMissingSnapshotStillHandsAnEmptyBatchOn) {
  gf_setBufferedDispatch(&lf_recordBatch);
  const struct {
    const char* why;
    json data;
    // buffer_4 is the oldest snapshot, due at offset 0, and buffer_0 the newest, due at 2400.
    std::vector<int32_t> times;  // of the batches the dispatch received
    // Size of the batch handled last, which is buffer_0. With only buffer_4 filled, the four empty
    // ones after it bring this back to 0.
    int64_t lastBatchSize;
  } cases[] = {
      {"only buffer_0: four empty batches, then offset 24",
       {{"buffer_0", json{{"a", lf_entry("484a1b")}}}},
       {2400},
       1},
      {"only buffer_4: offset 0, then four empty batches",
       {{"buffer_4", json{{"a", lf_entry("484a1b")}}}},
       {0},
       0},
      {"every buffer empty", {{"buffer_2", json::object()}, {"x", 1}}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_NO_FATAL_FAILURE(startWithBufferedReply(Fault::replyBody(lf_reply(c.data))));
    std::vector<int32_t> times;
    // at(0) would throw on an empty batch, so this also shows that empty batches do not reach the
    // dispatch; they only update lastBatchSize and the data time.
    for (const auto& batch : lf_dispatched()) times.push_back(batch.at(0).sample.time);
    EXPECT_EQ(times, c.times);
    EXPECT_EQ(trafficReader.lastBatchSize, c.lastBatchSize);
    if (c.lastBatchSize == 0) {
      EXPECT_EQ(gf_trafficDataTime(), 0.0);  // the empty last batch reset it
    }
    ASSERT_NO_FATAL_FAILURE(endRun());
    // The cases share one fixture. The endless stall has to go before the next case scripts its
    // own first reply, or it would catch that request.
    server.clearFaults();
    std::lock_guard lock(batchesMutex);
    dispatchedBatches.clear();
  }
  EXPECT_FALSE(logged("buffer failed"));
}

TEST_F(TrafficReading, AFailedBufferedStartIsLoggedAndPollingBegins) {
  const struct {
    Fault fault;
    const char* line;
  } cases[] = {
      {Fault::replyBody(R"({"status": 200, "rrl": 60})"), "==> buffer failed 0"},
      {Fault::replyBody(R"({"status": 200, "rrl": 60, "data": {}})"), "==> buffer failed 0"},
      {Fault::serviceStatus(406, "too fast"), "==>  buffer traffic msg too fast"},
      {Fault::serviceStatus(401, "who"), "==> buffer failed 401"},
      {Fault::emptyBody(), "==> buffer traffic: empty content"},
      {Fault::nonJsonBody(), "==> buffer: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NO_FATAL_FAILURE(startWithBufferedReply(c.fault));
    EXPECT_TRUE(logged(c.line));
    EXPECT_TRUE(waitForRequests("/v4/traffic", 2));  // the first poll
    ASSERT_NO_FATAL_FAILURE(endRun());
    server.clearFaults();
    server.clearReceived();
  }
}

TEST_F(TrafficReading, LivePollsFeedTheMailboxOnlyWhileTheEngineRuns) {
  gf_setEngineRunning(true);
  ASSERT_NO_FATAL_FAILURE(logIn());
  gf_startTrafficReader();
  ASSERT_TRUE(waitUntil([] { return trafficReader.firstData.load(); }));
  // The buffered snapshots went into the mailbox by default, due 0 to 24 s from now.
  std::vector<LiveTrafficRecord> taken = gf_takeMailboxRecords(SIZE_MAX);
  ASSERT_FALSE(taken.empty());
  for (const LiveTrafficRecord& record : taken) EXPECT_LE(record.sample.time, 2400);

  ASSERT_TRUE(waitUntil([&taken] {
    taken = gf_takeMailboxRecords(SIZE_MAX);
    return !taken.empty();
  }));
  // 3000 is one 600-tick step after the newest buffered snapshot at 2400, so the live records
  // carry on the buffered series.
  for (const LiveTrafficRecord& record : taken) EXPECT_EQ(record.sample.time, 3000);  // one report time
  EXPECT_EQ(bodies("/v4/traffic").at(1), liveBody());
  EXPECT_GT(trafficReader.lastBatchSize, 0);

  gf_setEngineRunning(false);
  // Throws away what polls stored before the engine was marked as stopped, so that anything found
  // below would be new.
  gf_takeMailboxRecords(SIZE_MAX);
  const size_t polls = requests("/v4/traffic").size();
  ASSERT_TRUE(waitForRequests("/v4/traffic", polls + 2));
  EXPECT_TRUE(gf_takeMailboxRecords(SIZE_MAX).empty());
  EXPECT_GT(trafficReader.lastBatchSize, 0);
}

TEST_F(TrafficReading, OnlyMembersOfExactly48ElementsAreEntries) {
  // The buffered snapshots go to the recorder instead of the mailbox, so the mailbox holds live
  // records only and the count of 1 below is exact.
  gf_setBufferedDispatch(&lf_recordBatch);
  gf_setEngineRunning(true);
  json object48 = json::object();
  // The keys 100 to 147 are distinct, so the object has 48 members: the right size, but not an
  // array. It must give no record.
  for (int i = 0; i < 48; ++i) object48[std::to_string(100 + i)] = i;
  const json data = {{"a", json(std::vector<int>(47, 0))},
                     {"b", json(std::vector<int>(49, 0))},
                     {"c", object48},
                     {"d", lf_entry("4ca7b4")}};
  // Request 1 is the buffered start, 2 gets the mixed members, 3 a reply without data, and 4 hangs
  // so that the state left by 3 stays as it is for the checks.
  server.scriptFault("/v4/traffic", Fault{});
  server.scriptFault("/v4/traffic", Fault::replyBody(lf_reply(data)));
  server.scriptFault("/v4/traffic", Fault::replyBody(R"({"status": 200, "rrl": 60})"));
  server.scriptFault("/v4/traffic", Fault::stallFor(kHang).times(0));
  ASSERT_NO_FATAL_FAILURE(logIn());
  gf_startTrafficReader();
  ASSERT_TRUE(waitForRequests("/v4/traffic", 4));  // both replies handled
  const std::vector<LiveTrafficRecord> taken = gf_takeMailboxRecords(SIZE_MAX);
  ASSERT_EQ(taken.size(), 1U);
  EXPECT_EQ(taken[0].hexid, 0x4ca7b4);
  EXPECT_TRUE(logged("processLine: "));
  // A reply without data still hands its empty batch on.
  EXPECT_EQ(trafficReader.lastBatchSize, 0);
  EXPECT_EQ(gf_trafficDataTime(), 0.0);
}

TEST_F(TrafficReading, TheStatusOfALivePollDecidesWhetherTheReadersGoOn) {
  const struct {
    int status;
    const char* line;
    ExitReason reason;  // NOT_YET_SET: polling goes on
  } cases[] = {
      {406, "curl traffic msg: too fast", ExitReason::NOT_YET_SET},
      {400, "==> Traffic RT API: parameter fault", ExitReason::SYSTEM_ERROR},
      {403, "==> Traffic RT API: the service refuses this data for the account (status 403)",
       ExitReason::SYSTEM_ERROR},
      {429, "==> Traffic RT API error: 429", ExitReason::SYSTEM_ERROR},
      {500, "==> Traffic RT API error: 500", ExitReason::SYSTEM_ERROR},
      {401, "==> re-authentication to RT API is needed, restart ORVA", ExitReason::READER_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_NO_FATAL_FAILURE(startReaders());
    const size_t polls = requests("/v4/traffic").size();
    // A fault without times() answers a single request, so nothing is left over for the next case
    // and clearFaults is not needed.
    server.scriptFault("/v4/traffic", Fault::serviceStatus(c.status, "too fast"));
    if (c.reason == ExitReason::NOT_YET_SET) {
      ASSERT_TRUE(waitForRequests("/v4/traffic", polls + 2));
      EXPECT_FALSE(gf_stopRequested());
      EXPECT_FALSE(trafficReader.stopped);
    } else {
      ASSERT_TRUE(waitUntil([] { return trafficReader.stopped && weatherReader.stopped; }));
      EXPECT_EQ(gf_exitReason(), c.reason);
      EXPECT_EQ(gf_restartDelay(), c.reason == ExitReason::READER_ERROR ? 15 : 0);
      EXPECT_EQ(displayState.trafficLamp.get(), Lamp::NotShown);
      EXPECT_EQ(displayState.weatherLamp.get(), Lamp::NotShown);
      EXPECT_FALSE(trafficReader.firstData);
      EXPECT_TRUE(logged("The Traffic Reader has stopped with an error"));
    }
    EXPECT_TRUE(logged(c.line));
    ASSERT_NO_FATAL_FAILURE(endRun());
    server.clearReceived();
  }
}

TEST_F(TrafficReading, After401TheRestartedRunLogsInAgain) {
  ASSERT_NO_FATAL_FAILURE(startReaders());
  const std::string first = trafficReader.GUID;
  server.scriptFault("/v4/traffic", Fault::serviceStatus(401, "GUID not known"));
  ASSERT_TRUE(waitUntil([] { return trafficReader.stopped && weatherReader.stopped; }));
  EXPECT_EQ(gf_exitReason(), ExitReason::READER_ERROR);
  EXPECT_EQ(gf_restartDelay(), 15);
  ASSERT_NO_FATAL_FAILURE(endRun());
  EXPECT_TRUE(trafficReader.GUID.empty());
  EXPECT_TRUE(weatherReader.GUID.empty());

  ASSERT_NO_FATAL_FAILURE(startReaders());
  EXPECT_NE(trafficReader.GUID, first);
  EXPECT_EQ(service.sessions(), std::vector<std::string>{trafficReader.GUID});
}

TEST_F(TrafficReading, FailedPollsAreLoggedAndPollingGoesOn) {
  // Must be short before the reader starts: the helper leaves a poll hanging, and only this
  // time-out lets the next poll be sent.
  trafficReader.timeouts.transfer = std::chrono::milliseconds(300);
  ASSERT_NO_FATAL_FAILURE(startWithBufferedReply(Fault{}));
  server.clearFaults();
  server.scriptFault("/v4/traffic", Fault::emptyBody());
  server.scriptFault("/v4/traffic", Fault::nonJsonBody());
  // An HTTP error without a body is just a failed poll, whereas a service status of 500 carried in
  // the reply itself ends the readers.
  server.scriptFault("/v4/traffic", Fault::httpStatus(502));
  server.scriptFault("/v4/traffic", Fault::stallFor(kHang));  // ended by the time-out
  const size_t polls = requests("/v4/traffic").size();
  // The poll hanging since the start is already counted. Four more meet the four faults, and the
  // fifth shows that the timed-out one was handled.
  ASSERT_TRUE(waitForRequests("/v4/traffic", polls + 5));
  EXPECT_TRUE(logged("==> traffic receive: empty content"));
  EXPECT_TRUE(logged("==> receive: "));
  EXPECT_TRUE(logged("==> curl traffic code:28 = Timeout was reached"));
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_FALSE(trafficReader.stopped);
}

TEST_F(TrafficReading, AnEmptyErrorReplyIsLoggedWithItsHttpStatus) {
  trafficReader.timeouts.transfer = std::chrono::milliseconds(300);
  ASSERT_NO_FATAL_FAILURE(startWithBufferedReply(Fault::httpStatus(500)));
  EXPECT_TRUE(logged("==> buffer traffic: empty content (HTTP status 500)"));
  ASSERT_TRUE(waitForRequests("/v4/traffic", 2));  // the first poll hangs until its time-out
  // The second request still hangs, so the endless stall can be swapped for the 503 before the
  // third request is sent; the new stall then holds the fourth.
  server.clearFaults();
  server.scriptFault("/v4/traffic", Fault::httpStatus(503));
  server.scriptFault("/v4/traffic", Fault::stallFor(kHang).times(0));
  ASSERT_TRUE(waitForRequests("/v4/traffic", 4));  // the poll after the 503 one: that reply was handled
  EXPECT_TRUE(logged("==> traffic receive: empty content (HTTP status 503)"));
}

TEST_F(TrafficReading, AHungServerDoesNotHoldTheClosingDown) {
  ASSERT_NO_FATAL_FAILURE(startReaders());
  for (const char* path : {"/v4/traffic", "/v4/nearestmetar", "/v4/weather"}) {
    server.scriptFault(path, Fault::stallFor(kHang).times(0));
  }
  const size_t polls = requests("/v4/traffic").size();
  ASSERT_TRUE(waitForRequests("/v4/traffic", polls + 1));  // a poll hangs now
  // The limit is far shorter than the stall, and the last check rules out a time-out as the way
  // the poll ended, so the stop itself has to break off the transfer.
  gf_endServiceSession(std::chrono::seconds(10));
  EXPECT_TRUE(trafficReader.stopped);
  EXPECT_TRUE(weatherReader.stopped);
  EXPECT_TRUE(service.sessions().empty());  // logged out
  EXPECT_TRUE(trafficReader.GUID.empty());
  EXPECT_FALSE(logged("did not stop"));
  EXPECT_FALSE(logged("curl traffic code"));  // a stop is no failure
}

TEST_F(TrafficReading, OnlyStartedReadersAreWaitedFor) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  EXPECT_TRUE(gf_waitForReadersStopped(std::chrono::milliseconds(0)));
  gf_endServiceSession(std::chrono::milliseconds(0));
  EXPECT_TRUE(service.sessions().empty());
}

TEST_F(TrafficReading, RequestsAreAtLeastTheRateLimitsApart) {
  service.setRateLimits(90, 110);
  ASSERT_NO_FATAL_FAILURE(startReaders());
  ASSERT_TRUE(waitForRequests("/v4/traffic", 6));
  ASSERT_TRUE(waitForRequests("/v4/weather", 2));
  EXPECT_EQ(trafficReader.rrl, 90);
  EXPECT_EQ(weatherReader.wrrl, 110);
  // Takes the list by value because it sorts it by arrival at the server. Arrivals at 0, 95 and
  // 190 ms give two gaps of 95; fewer than two requests give none, which would check nothing,
  // hence the waits above.
  const auto gaps = [](std::vector<local_service::ReceivedRequest> list) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.arrived < b.arrived; });
    std::vector<std::chrono::steady_clock::duration> result;
    for (size_t i = 1; i < list.size(); ++i) result.push_back(list[i].arrived - list[i - 1].arrived);
    return result;
  };
  for (const auto gap : gaps(requests("/v4/traffic"))) EXPECT_GE(gap, std::chrono::milliseconds(90));
  // Station and weather requests come from the same reader under one limit, so they are merged
  // before the gaps are taken. Measured apart, a station request followed too soon by a weather
  // request would go unseen.
  auto weather = requests("/v4/nearestmetar");
  const auto reports = requests("/v4/weather");
  weather.insert(weather.end(), reports.begin(), reports.end());
  for (const auto gap : gaps(weather)) EXPECT_GE(gap, std::chrono::milliseconds(110));
}

// A window whose repaints fail: the readers' first lamp change raises inside the thread.
class FailingWindow final : public NullWindow {
 public:
  void invalidate(const Rect&, bool) override { throw std::runtime_error("no repaint"); }
  void showWarning(std::string_view, std::string_view) override {}
};

TEST_F(TrafficReading, AReaderEndedByAnExceptionStillReportsItsStop) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  FailingWindow failing;
  gf_installMainWindow(&failing);
  gf_startTrafficReader();
  gf_startWeatherReader();
  // The result is kept and not asserted at once: a failed assertion would leave the test with the
  // installed window pointing at the destroyed local object.
  const bool stopped = waitUntil([] { return trafficReader.stopped && weatherReader.stopped; });
  gf_installMainWindow(&window);
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(logged("==> gf_trafficReader: no repaint"));
  EXPECT_TRUE(logged("==> gf_weatherReader: no repaint"));
  EXPECT_TRUE(gf_waitForReadersStopped(std::chrono::milliseconds(0)));
}

TEST_F(TrafficReading, TheQueryBoxFollowsTheUserAndTheRange) {
  // Static, so the lambda can read it without a capture and it still exists if the source is
  // called after this test.
  static UserPositionData user;
  gf_setUserPositionSource([] { return user; });
  gf_setRange(10);
  user.latitudeDeg = 0.00005;  // unknown: the first box stays
  user.longitudeDeg = -0.0001;
  gf_updateQueryBox();
  EXPECT_EQ(trafficReader.liveBox.get(), initialQueryBox);

  user.latitudeDeg = 52.3;
  user.longitudeDeg = 4.76;
  gf_updateQueryBox();
  const LatLonBox box = trafficReader.liveBox.get();
  // The range is in nautical miles: 10 x 1.852 km / 111.2 km per degree = 0.166547, so the top is
  // 52.3 + 0.166547 and the bottom lies as far below.
  EXPECT_DOUBLE_EQ(box.top, 52.46654676258993);
  EXPECT_DOUBLE_EQ(box.bottom, 52.133453237410066);
  // A degree of longitude shrinks with the cosine of the latitude: 10 / 60 / cos(52.3 degrees) is
  // about 0.2725, so the box runs from about 4.4875 to 5.0325.
  EXPECT_NEAR(box.left, 4.76 - 10.0 / 60 / std::cos(52.3 * kDegreesToRadians), 1e-4);
  EXPECT_NEAR(box.right, 4.76 + 10.0 / 60 / std::cos(52.3 * kDegreesToRadians), 1e-4);

  user.latitudeDeg = 52.3001;  // a small move: kept
  gf_updateQueryBox();
  EXPECT_EQ(trafficReader.liveBox.get(), box);
  gf_setRange(20);  // a new range: computed again
  gf_updateQueryBox();
  // The new box is centred on 52.3001, so the small move skipped before is taken up now: 52.3001 +
  // 0.333094 = 52.633194.
  EXPECT_DOUBLE_EQ(trafficReader.liveBox.get().top, 52.3001 + 20 * 1.852 / 111.2);
  gf_setRange(40);
}

TEST_F(TrafficReading, TheResetPreparesTheNextRunAndKeepsTheRateLimits) {
  ASSERT_NO_FATAL_FAILURE(startReaders());
  // Both values differ from the defaults, so the checks below can tell a reset from a field that
  // was never touched.
  trafficReader.toffset = 120;
  trafficReader.liveBox.set({1, 0, 0, 1});
  // The stop comes first: the reset then has up to 10 s for the threads to end before the fields
  // are prepared for the next run.
  gf_stopReaders();
  ASSERT_TRUE(gf_resetReaders(std::chrono::seconds(10)));
  for (const ServiceClient* client :
       {static_cast<ServiceClient*>(&trafficReader), static_cast<ServiceClient*>(&weatherReader)}) {
    EXPECT_TRUE(client->GUID.empty());
    EXPECT_FALSE(client->stop);
    EXPECT_FALSE(client->stopped);
    EXPECT_FALSE(client->started);
    EXPECT_EQ(client->toffset, 0);
    EXPECT_EQ(client->rrl, kRateLimitMs);
    EXPECT_EQ(client->wrrl, kRateLimitMs);
  }
  EXPECT_TRUE(trafficReader.trafficLampOn);
  EXPECT_TRUE(weatherReader.weatherLampOn);
  EXPECT_EQ(trafficReader.liveBox.get(), initialQueryBox);
  EXPECT_EQ(trafficReader.qnh, 1013);
  EXPECT_FALSE(trafficReader.collectSeen);
  EXPECT_EQ(weatherReader.qnh, 1013);
  EXPECT_FALSE(weatherReader.qnhFound);
  EXPECT_TRUE(weatherReader.station.empty());
  EXPECT_EQ(gf_trafficDataTime(), 0.0);
}

}  // namespace
}  // namespace tlx::test
