// The request layer against the local service: escaped form bodies, what every POST
// carries, TLS verification, the time-outs and the abort on a stop; the rate-limit wait and
// the reading of reply members.
#include "traffic/service_request.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <thread>

#include "core/run_state.h"
#include "core/settings_table.h"
#include "tests/traffic/service_fixture.h"
#include "traffic/service_client.h"

namespace tlx::test {
namespace {

using local_service::Fault;
using nlohmann::json;

// Checks form escaping, the POST transfer, the rate-limit wait and the reading of reply members.
// The plain tests need no server; the RequestLayer tests post through one curl handle to the
// fixture's local service and compare curl's result code with what the server saw. Where a stop is
// tested during a transfer, a second thread waits until the request has arrived before it sets the
// stop, so the abort meets a transfer under way.
TEST(FormBody, EscapesEveryValueSoThatNoneCanAddAField) {
  const struct {
    const char* value;
    const char* sent;
  } cases[] = {
      {"52.44", "52.44"},  // numbers, codes and GUIDs go as they are
      {"-4.54", "-4.54"},
      {"3f2a9c1e-07b4-4d1e-9a6b-2f0c5e8d7a11", "3f2a9c1e-07b4-4d1e-9a6b-2f0c5e8d7a11"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"key&GUID=x", "key%26GUID%3Dx"},
      {"a b+c%d", "a%20b%2Bc%25d"},
      {"empty GUID?", "empty%20GUID%3F"},
      {"\xC3\xA9\n", "%C3%A9%0A"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts a new form, so the whole text is the one field. Escaping works byte by
    // byte: the two UTF-8 bytes C3 A9 become %C3%A9.
    EXPECT_EQ(FormBody().add("v", c.value).text(), std::string("v=") + c.sent);
  }
  // The separator stands between fields only, and an empty value still sends its name.
  EXPECT_EQ(FormBody().add("GUID", "g1").add("lat", "52.3086").add("airports", "").text(),
            "GUID=g1&lat=52.3086&airports=");
}

class RequestLayer : public ServiceTest {
 protected:
  // Returns curl's code alone. The timeouts member applies to every call, so a test changes it
  // before posting.
  int post(const std::string& path, const std::string& body, std::string* target,
           const RequestAbort& abort = {}) {
    return gf_postForm(handle, path, body, target, abort, timeouts).code;
  }
  CurlEasy handle{"test_"};
  RequestTimeouts timeouts;
  std::string reply;
};

TEST_F(RequestLayer, APostCarriesTheFormAsksForCompressionAndGathersTheReply) {
  const std::string body = FormBody().add("license", kAccountKey).add("software", "ORVA_11.10.3").text();
  ASSERT_EQ(post("/v4/auth", body, &reply), CURLE_OK);
  const json answer = json::parse(reply);
  EXPECT_EQ(answer["status"], 200);
  const auto received = requests("/v4/auth");
  // Asserted, because the lines below index the first request.
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, "license=test-key-7&software=ORVA_11.10.3");
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(received[0].acceptEncoding, "deflate,gzip");
}

TEST_F(RequestLayer, AMissingReplyTargetFailsTheTransfer) {
  // curl gives this code when the write callback takes fewer bytes than it was offered, so a null
  // target ends as an ordinary transfer error.
  EXPECT_EQ(post("/v4/auth", "license=test-key-7&software=x", nullptr), CURLE_WRITE_ERROR);
}

TEST_F(RequestLayer, OnlyVerifiedHttpsIsSpoken) {
  CA_BUNDLE.set("");  // the system's store does not know the test CA
  EXPECT_EQ(post("/v4/auth", "", &reply), CURLE_PEER_FAILED_VERIFICATION);
  // The right CA is back before the second post, so the plain http scheme is the one remaining
  // reason to fail.
  CA_BUNDLE.set(tls.caFile.string());
  TRAFFIC_SERVICE_URL.set("http://127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(post("/v4/auth", "", &reply), CURLE_UNSUPPORTED_PROTOCOL);
  // Neither post got as far as a request: the first broke off in the TLS handshake, the second at
  // its scheme.
  EXPECT_TRUE(requests("/v4/auth").empty());
}

TEST_F(RequestLayer, AHungServerIsLeftAfterTheTransferTimeOut) {
  server.scriptFault("/v4/traffic", Fault::stallFor(std::chrono::seconds(60)));
  // Far below the 60 s stall, so the client's own limit must end the transfer.
  timeouts.transfer = std::chrono::milliseconds(300);
  EXPECT_EQ(post("/v4/traffic", "GUID=x", &reply), CURLE_OPERATION_TIMEDOUT);
}

TEST_F(RequestLayer, AHungServerIsLeftAtOnceOnAStop) {
  // Both posts of this test have to stall, hence times(0).
  server.scriptFault("/v4/traffic", Fault::stallFor(std::chrono::seconds(60)).times(0));
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    ASSERT_TRUE(waitForRequests("/v4/traffic", 1));
    stop = true;
  });
  EXPECT_EQ(post("/v4/traffic", "GUID=x", &reply, RequestAbort{&stop}), CURLE_ABORTED_BY_CALLBACK);
  stopper.join();

  // The log-in and the like give way to the run's end instead.
  std::thread closer([&] {
    // The server's count runs on over the test, so the second post is request number 2.
    ASSERT_TRUE(waitForRequests("/v4/traffic", 2));
    gf_requestStop(ExitReason::USER_CLOSED_SIM, 0);
  });
  EXPECT_EQ(post("/v4/traffic", "GUID=x", &reply, RequestAbort{nullptr, true}), CURLE_ABORTED_BY_CALLBACK);
  closer.join();
}

TEST(RateLimitWait, EndsOnTheStopFlagAndOtherwiseWaitsItsTime) {
  ServiceClient client;
  client.stop = true;
  EXPECT_FALSE(rateLimitWait(client, 60000));  // set before: returns at once

  client.stop = false;
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client.stop = true;
  });
  // The flag is set after about 20 ms, so the wait has to notice it long before its full minute is
  // over.
  EXPECT_FALSE(rateLimitWait(client, 60000));
  stopper.join();

  client.stop = false;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(rateLimitWait(client, 60));
  // Only the lower bound is checked, since a busy machine may well take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
}

// Integers are clamped to the range, while a missing member, another kind or a reply that is no
// object gives the default. 18446744073709551615 is the largest unsigned 64-bit value; taken as
// signed it would be -1 and land on the minimum instead of the maximum.
TEST(ReplyMembers, RateLimitsAreKeptWithinTheirRange) {
  const struct {
    const char* reply;
    int32_t limit;
  } cases[] = {
      {R"({"rrl": 1500})", 1500},
      {R"({"rrl": 0})", kMinRateLimitMs},  // would poll without pause
      {R"({"rrl": -20})", kMinRateLimitMs},
      {R"({"rrl": 86400000})", kMaxRateLimitMs},  // a day
      {R"({"rrl": 18446744073709551615})", kMaxRateLimitMs},
      {R"({})", kDefaultRateLimitMs},
      {R"({"rrl": "100"})", kDefaultRateLimitMs},  // another kind counts as missing
      {R"({"rrl": 100.0})", kDefaultRateLimitMs},
      {R"([1])", kDefaultRateLimitMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(jsonRateLimit(json::parse(c.reply), "rrl"), c.limit);
  }
}

TEST(ReplyMembers, TextsAndStatusesOfAnotherKindTakeTheDefault) {
  EXPECT_EQ(jsonStringOr(json::parse(R"({"server": "rt-1"})"), "server", "?"), "rt-1");
  EXPECT_EQ(jsonStringOr(json::parse(R"({"server": 7})"), "server", "?"), "?");
  // This reply is a bare text, not an object, so it has no members to find.
  EXPECT_EQ(jsonStringOr(json::parse(R"("server")"), "server", "?"), "?");
  EXPECT_EQ(jsonStatusOr(json::parse(R"({"status": 406})"), 100), 406);
  EXPECT_EQ(jsonStatusOr(json::parse(R"({"status": "200"})"), 100), 100);
  // Too large for 32 bits: the status stops at 2147483647 instead of wrapping round to some other
  // code.
  EXPECT_EQ(jsonStatusOr(json::parse(R"({"status": 99999999999})"), 100), INT32_MAX);
}

}  // namespace
}  // namespace tlx::test
