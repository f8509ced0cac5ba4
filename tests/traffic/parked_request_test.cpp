// Parked traffic asked for by the worker and served by the Traffic Reader: the body, the
// ageing, filtering, sorting and de-duplication of the list, the statuses, and the
// time-out after which a late answer no longer counts.
#include "traffic/parked_request.h"

#include <gtest/gtest.h>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "tests/traffic/service_fixture.h"
#include "tools/local_service/traffic_builder.h"

namespace tlx::test {
namespace {

using local_service::Fault;
using nlohmann::json;

constexpr double kMidnight = 1772668800;  // 2026-03-05 00:00:00 UTC; the clock is at 10:29:29, slot 20

// A parked B738 reported at the given time of the day (seconds).
json lf_parked(const char* stand, const char* callsign, double timeOfDay) {
  local_service::ParkedEntryFields f;
  f.lat = 52.3105;
  f.lon = 4.7619;
  f.stand = stand;
  f.type = "B738";
  f.callsign = callsign;
  f.time = kMidnight + timeOfDay;
  return local_service::gf_parkedEntry(f);
}

Fault lf_parkedReply(const json& data) {
  return Fault::replyBody(json{{"status", 200}, {"rrl", kRateLimitMs}, {"data", data}}.dump())
      .whenField("querytype", "parkedtraffic");
}

class ParkedTraffic : public ServiceTest {
 protected:
  ParkedTraffic() { setParkAirport(); }
  ~ParkedTraffic() override {
    MAX_FIT.current = MAX_FIT.defaultValue;
    RT_PARKTRAFFIC_ONLY.current = RT_PARKTRAFFIC_ONLY.defaultValue;
  }
  // Stand, age and callsign of each record.
  static std::vector<std::string> lf_summary(const std::vector<ParkedTrafficRecord>& records) {
    std::vector<std::string> lines;
    for (const auto& r : records) lines.push_back(r.stand + " " + std::to_string(r.slot) + " " + r.callsign);
    return lines;
  }
};

TEST_F(ParkedTraffic, TheListIsAgedSortedAndHoldsOneRecordPerStandAndCallsign) {
  const json data = {
      {"4840d1", lf_parked("D7", "KLM1", 9 * 3600)},         // slot 18, age 2
      {"4840d2", lf_parked("D7", "KLM2", 9.5 * 3600)},       // age 1: the younger on D7
      {"4840d3", lf_parked("E1", "KLM2", 8 * 3600)},         // age 4: KLM2 again
      {"4840d4", lf_parked("F1", "KLM4", 11 * 3600)},        // slot 22: age 46
      {"4840d5", lf_parked("", "KLM5", 10 * 3600)},          // age 0
      {"4840d6", lf_parked("", "KLM6", 8.5 * 3600)},         // no stand name, like the one above
      {"4840d7", lf_parked("G2", "null", 8 * 3600)},         // no callsign: never a duplicate
      {"4840d8", lf_parked("G3", "null", 8 * 3600 + 1769)},  // 08:29:29, still slot 16
  };
  server.scriptFault("/v4/traffic", lf_parkedReply(data).times(2));
  MAX_FIT.current = 8;
  ASSERT_NO_FATAL_FAILURE(startReaders());
  std::vector<ParkedTrafficRecord> records;
  ASSERT_TRUE(gf_getParkedTraffic(&records));
  EXPECT_EQ(lf_summary(records), (std::vector<std::string>{" 0 KLM5", "D7 1 KLM2", "G2 4 ", "G3 4 "}));
  const auto parked = requests("/v4/traffic");
  ASSERT_FALSE(parked.empty());
  EXPECT_EQ(parked.back().body,
            "GUID=" + trafficReader.GUID +
                "&top=52.36&bottom=52.26&left=4.68&right=4.85&querytype=parkedtraffic&toffset=0");

  RT_PARKTRAFFIC_ONLY.current = true;  // nothing is too old then
  ASSERT_TRUE(gf_getParkedTraffic(&records));
  EXPECT_EQ(lf_summary(records),
            (std::vector<std::string>{" 0 KLM5", "D7 1 KLM2", "G2 4 ", "G3 4 ", "F1 46 KLM4"}));
}

TEST_F(ParkedTraffic, TheStatusesOfTheReply) {
  const struct {
    const char* why;
    Fault fault;
    std::optional<bool> result;  // none: raises
    const char* text;            // logged, or the error's text
  } cases[] = {
      {"406", Fault::serviceStatus(406, "busy").whenField("querytype", "parkedtraffic"), true,
       "==> parkedtraffic msg: busy"},
      {"no data", lf_parkedReply(nullptr), true, nullptr},
      {"401", Fault::serviceStatus(401, "who").whenField("querytype", "parkedtraffic"), false,
       "==> RT Parkedtraffic: re-authentication to RT API is needed ORVA"},
      {"500", Fault::serviceStatus(500, "down").whenField("querytype", "parkedtraffic"), false,
       "==> RT Parkedtraffic error status: 500"},
      {"not JSON", Fault::nonJsonBody().whenField("querytype", "parkedtraffic"), false,
       "==> parkedtraffic: invalid JSON"},
      {"empty", Fault::emptyBody().whenField("querytype", "parkedtraffic"), false,
       "==> parkedtraffic: empty content"},
      {"400", Fault::serviceStatus(400, "box").whenField("querytype", "parkedtraffic"), std::nullopt,
       "RT API parameter fault"},
      {"403", Fault::serviceStatus(403, "no").whenField("querytype", "parkedtraffic"), std::nullopt,
       "RT Parkedtraffic: the service refuses parked traffic for this account (status 403)"},
  };
  ASSERT_NO_FATAL_FAILURE(startReaders());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    server.scriptFault("/v4/traffic", c.fault);
    std::vector<ParkedTrafficRecord> records;
    if (c.result) {
      EXPECT_EQ(gf_getParkedTraffic(&records), *c.result);
      EXPECT_TRUE(records.empty());
      if (c.text != nullptr) {
        EXPECT_TRUE(logged(c.text));
      }
    } else {
      try {
        gf_getParkedTraffic(&records);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), c.text);
      }
    }
  }
  EXPECT_FALSE(gf_stopRequested());  // the live polls go on
  EXPECT_FALSE(trafficReader.stopped);
}

TEST_F(ParkedTraffic, AnAnswerThatCameTooLateIsNotTakenForTheNextRequest) {
  server.scriptFault(
      "/v4/traffic",
      lf_parkedReply({{"4840d1", lf_parked("Z9", "LATE1", 10 * 3600)}}).withStall(std::chrono::seconds(3)));
  server.scriptFault("/v4/traffic", lf_parkedReply({{"4840d2", lf_parked("A1", "NEW2", 10 * 3600)}}));
  ASSERT_NO_FATAL_FAILURE(startReaders());
  std::vector<ParkedTrafficRecord> records;
  EXPECT_FALSE(gf_getParkedTraffic(&records, std::chrono::seconds(1)));
  EXPECT_TRUE(logged("ParkedTraffic receiving timed out after 1 seconds"));
  ASSERT_TRUE(gf_getParkedTraffic(&records));
  EXPECT_EQ(lf_summary(records), std::vector<std::string>{"A1 0 NEW2"});
}

}  // namespace
}  // namespace tlx::test
