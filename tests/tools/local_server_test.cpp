// The local HTTPS server: TLS with the test CA, routes, the request log, scripted faults,
// stalls, compression and form bodies.
#include "tools/local_service/local_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/support/temp_folder.h"
#include "tests/tools/https_client.h"
#include "tools/test_tls/test_tls.h"

namespace tlx::local_service {
namespace {

using namespace std::chrono_literals;
using test::gf_https;
using test::HttpsRequest;
using test::HttpsResult;

// A server with an echo route and a route without a status reply of its own.
class LocalServerTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, certificate files and running server. The members are built in
  // the order of their declaration, so the certificate exists before the server is given its path.
  // Port 0 leaves the choice of a free port to the system, which is why tests ask server_ for its
  // address.
  LocalServerTest()
      : tls_(test::gf_makeTestTls(folder_.path())), server_(ServerConfig{tls_.certFile, tls_.keyFile, 0}) {
    // The fourth element of a route turns a scripted service status into a reply; /echo has one,
    // the others do not. The fifth, when true, makes the path a prefix, so /files/ also takes
    // /files/a.zip.
    server_.addRoutes({
        Route{"POST", "/echo",
              [](const ReceivedRequest& r) {
                return Reply{200, "echo:" + r.body, "text/plain"};
              },
              [](int status, const std::string& message) {
                return Reply{200, "status " + std::to_string(status) + " " + message, "text/plain"};
              }},
        Route{"GET", "/files/",
              [](const ReceivedRequest& r) {
                return Reply{200, "file " + r.path, "text/plain"};
              },
              nullptr, true},
        Route{"GET", "/files/special/",
              [](const ReceivedRequest&) {
                return Reply{200, "special", "text/plain"};
              },
              nullptr, true},
        Route{"POST", "/plain",
              [](const ReceivedRequest&) {
                return Reply{200, "{\"a\":1}", "application/json"};
              }},
    });
    server_.start();
  }

  // Sends a form body that trusts the test CA and asks for no compression, so contentEncoding
  // stays empty for replies fetched this way.
  HttpsResult post(const std::string& path, const std::string& body) {
    return gf_https(HttpsRequest{server_.baseUrl() + path, body, "POST", tls_.caFile});
  }

  // Keep this order: tls_ needs the folder and server_ needs the files of tls_. Destruction runs
  // the other way round, so the server goes before its files do.
  test::TempFolder folder_;
  test::TestTlsFiles tls_;
  LocalServer server_;
};

// One request is checked from both ends: the reply as the client sees it, then the server's log
// entry for it. The client offers gzip, but libcurl decodes the body, so the comparison holds
// whether or not the reply was compressed.
TEST_F(LocalServerTest, AnswersOverVerifiedTlsAndLogsWhatItReceived) {
  const HttpsResult result =
      gf_https({server_.baseUrl() + "/echo", "GUID=abc&lat=52.3086", "POST", tls_.caFile, "deflate,gzip"});
  ASSERT_EQ(result.code, CURLE_OK) << curl_easy_strerror(result.code);
  EXPECT_EQ(result.httpStatus, 200);
  EXPECT_EQ(result.body, "echo:GUID=abc&lat=52.3086");

  const std::vector<ReceivedRequest> received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  const ReceivedRequest& request = received[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/echo");
  EXPECT_EQ(request.body, "GUID=abc&lat=52.3086");
  EXPECT_TRUE(request.formValid);
  EXPECT_EQ(request.field("GUID"), "abc");
  EXPECT_EQ(request.field("lat"), "52.3086");
  // A field that was not sent gives nullopt, which keeps it apart from a field sent with an empty
  // value.
  EXPECT_EQ(request.field("lon"), std::nullopt);
  // The client sets no content type; this is the one libcurl sends by itself with POSTFIELDS.
  EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(request.acceptEncoding, "deflate,gzip");
  EXPECT_EQ(request.httpStatus, 200);
  EXPECT_EQ(request.reply, "echo:GUID=abc&lat=52.3086");
  EXPECT_FALSE(request.faulted);

  // The host name of the certificate is checked too: localhost is in it.
  const std::string viaName = "https://localhost:" + std::to_string(server_.port()) + "/echo";
  EXPECT_EQ(gf_https({viaName, "x=1", "POST", tls_.caFile}).code, CURLE_OK);
}

TEST_F(LocalServerTest, AClientThatDoesNotTrustTheTestCaIsRefused) {
  // The empty caFile leaves libcurl with its default CA store, which does not hold the CA made for
  // this test.
  const HttpsResult result = gf_https({server_.baseUrl() + "/echo", "x=1", "POST", {}});
  EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(result.code);
  // A CA of another test run is no better.
  test::TempFolder other;
  const test::TestTlsFiles otherTls = test::gf_makeTestTls(other.path());
  // Both sets come from gf_makeTestTls, so this also shows that each call makes a CA of its own
  // and not a shared one.
  EXPECT_EQ(gf_https({server_.baseUrl() + "/echo", "x=1", "POST", otherTls.caFile}).code,
            CURLE_PEER_FAILED_VERIFICATION);
}

// "/files/special/b" fits both prefixes and goes to the longer one, while "/files/a.zip" fits just
// the shorter. A known path with the wrong method gets the same 404 as an unknown path.
TEST_F(LocalServerTest, RoutesByMethodAndPathWithTheLongestPrefix) {
  EXPECT_EQ(gf_https({server_.baseUrl() + "/files/a.zip", "", "GET", tls_.caFile}).body, "file /files/a.zip");
  EXPECT_EQ(gf_https({server_.baseUrl() + "/files/special/b", "", "GET", tls_.caFile}).body, "special");
  const HttpsResult unknown = post("/nothing", "x=1");
  EXPECT_EQ(unknown.httpStatus, 404);
  const HttpsResult wrongMethod = gf_https({server_.baseUrl() + "/echo", "", "GET", tls_.caFile});
  EXPECT_EQ(wrongMethod.httpStatus, 404);
  // Requests that no route takes are logged as well, with the status that was sent.
  EXPECT_EQ(server_.received("/nothing").size(), 1u);
  EXPECT_EQ(server_.received("/nothing")[0].httpStatus, 404);

  // A later route for the same method and path replaces the first.
  server_.addRoutes({Route{"POST", "/echo", [](const ReceivedRequest&) {
                             return Reply{200, "new", "text/plain"};
                           }}});
  EXPECT_EQ(post("/echo", "x=1").body, "new");
}

// Each case scripts one fault and posts twice: the first reply must be the fault, the second the
// normal echo, which proves that the fault was used up and did not leak into the next case.
TEST_F(LocalServerTest, ScriptedFaultsReplaceTheAnswerInTheirOrder) {
  struct Case {
    const char* name;
    Fault fault;
    long httpStatus;
    std::string body;
  };
  // httpStatus is what the HTTP layer carries. A service status of 406 on /echo passes through the
  // route's own status reply, which answers 200 and puts the 406 in the body.
  const std::vector<Case> cases = {
      {"status through the route's own reply", Fault::serviceStatus(406, "slow down"), 200,
       "status 406 slow down"},
      {"empty body", Fault::emptyBody(), 200, ""},
      {"non-JSON body", Fault::nonJsonBody(), 200,
       "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body></html>"},
      {"any body", Fault::replyBody("{\"status\":\"400\"}"), 200, "{\"status\":\"400\"}"},
      {"HTTP status", Fault::httpStatus(503), 503, ""},
      {"redirection", Fault::redirect(302, "https://elsewhere.test/"), 302,
       "<html><body>Moved</body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.scriptFault("/echo", c.fault);
    const HttpsResult faulted = post("/echo", "x=1");
    EXPECT_EQ(faulted.httpStatus, c.httpStatus);
    EXPECT_EQ(faulted.body, c.body);
    // The log runs from oldest to newest, so back() is the request just made.
    EXPECT_TRUE(server_.received().back().faulted);
    EXPECT_EQ(post("/echo", "x=2").body, "echo:x=2");  // used once only
  }

  // A route without a status reply of its own sends the status as the HTTP status.
  server_.scriptFault("/plain", Fault::serviceStatus(401, "who are you"));
  const HttpsResult plain = post("/plain", "");
  EXPECT_EQ(plain.httpStatus, 401);
  EXPECT_EQ(plain.body, "who are you");

  // Queued faults come in order, each as often as scripted; count 0 stays until cleared.
  server_.scriptFault("/echo", Fault::serviceStatus(406).times(2));
  server_.scriptFault("/echo", Fault::serviceStatus(401));
  server_.scriptFault("/echo", Fault::emptyBody().times(0));
  // The blank at the end belongs there: the route joins the status, a blank and the message, and
  // this fault has no message.
  EXPECT_EQ(post("/echo", "").body, "status 406 ");
  EXPECT_EQ(post("/echo", "").body, "status 406 ");
  EXPECT_EQ(post("/echo", "").body, "status 401 ");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(post("/echo", "x=1").body, "");
  // Other paths are not touched.
  EXPECT_EQ(post("/plain", "").body, "{\"a\":1}");
  server_.clearFaults();
  EXPECT_EQ(post("/echo", "x=1").body, "echo:x=1");
}

// The server announces the whole body of ten bytes but sends four. libcurl reports the shortfall
// as a partial file and keeps "0123", while the log holds the reply as it was meant. The last
// request shows that the server goes on serving after the broken transfer.
TEST_F(LocalServerTest, ABodyCutShortEndsThePartialTransfer) {
  server_.scriptFault("/echo", Fault::cutShort("0123456789", 4));
  const HttpsResult cut = post("/echo", "");
  EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
  EXPECT_EQ(cut.body, "0123");
  EXPECT_EQ(server_.received().back().reply, "0123456789");
  EXPECT_EQ(post("/echo", "x=1").body, "echo:x=1");
}

TEST_F(LocalServerTest, AStallEndsByItselfWithTheNormalAnswer) {
  server_.scriptFault("/echo", Fault::stallFor(30ms));
  EXPECT_EQ(post("/echo", "x=1").body, "echo:x=1");
  // A stall can be joined to another fault: the wait comes first, then that fault's reply in place
  // of the normal one.
  server_.scriptFault("/echo", Fault::serviceStatus(401, "late").withStall(30ms));
  EXPECT_EQ(post("/echo", "x=1").body, "status 401 late");
}

TEST_F(LocalServerTest, AStallOutlastsAClientTimeOutAndStopEndsIt) {
  // Two uses are needed, one for the client that gives up after 200 ms and one for the client that
  // waits.
  server_.scriptFault("/echo", Fault::stallFor(120s).times(2));
  HttpsRequest impatient{server_.baseUrl() + "/echo", "x=1", "POST", tls_.caFile};
  impatient.timeoutMs = 200;
  EXPECT_EQ(gf_https(impatient).code, CURLE_OPERATION_TIMEDOUT);

  HttpsRequest patient = impatient;
  // Longer than the stall of 120 s, so the client's own time-out cannot be what ends the second
  // request.
  patient.timeoutMs = 240000;
  const auto started = std::chrono::steady_clock::now();
  // The request blocks, so it runs in a thread of its own while this one stops the server. The
  // lambda refers to patient, which stays alive because pending.get() is called before the test
  // ends.
  std::future<HttpsResult> pending = std::async(std::launch::async, [&] { return gf_https(patient); });
  // The count is 2 because the impatient request is in the log already. A request is counted while
  // its reply still stalls, so after this line the patient one is known to be inside the server
  // when stop() is called.
  ASSERT_TRUE(server_.waitForRequests("/echo", 2, 20s));
  server_.stop();
  const HttpsResult result = pending.get();
  // Ended by the stop, far sooner than the stall's two minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
  // The transfer code is left open on purpose of the check: what matters is that the normal answer
  // was not delivered.
  EXPECT_NE(result.body, "echo:x=1");
}

// The body of 4000 equal letters is long and compresses well. Both replies must read the same
// after decoding, so just the Content-Encoding header tells the two transfers apart.
TEST_F(LocalServerTest, CompressesOnlyWhenTheClientAsksForIt) {
  const std::string big(4000, 'a');
  const HttpsResult gzip =
      gf_https({server_.baseUrl() + "/echo", "v=" + big, "POST", tls_.caFile, "deflate,gzip"});
  EXPECT_EQ(gzip.contentEncoding, "gzip");
  EXPECT_EQ(gzip.body, "echo:v=" + big);
  const HttpsResult plain = post("/echo", "v=" + big);
  EXPECT_EQ(plain.contentEncoding, "");
  EXPECT_EQ(plain.body, "echo:v=" + big);
}

// A wait of 0 ms turns waitForRequests into a plain check of the count so far. An empty path
// counts requests to all paths, and clearReceived sets the count back along with the log.
TEST_F(LocalServerTest, WaitingForRequestsCountsSinceTheLastClear) {
  post("/echo", "x=1");
  EXPECT_TRUE(server_.waitForRequests("/echo", 1, 0ms));
  EXPECT_TRUE(server_.waitForRequests("", 1, 0ms));
  EXPECT_FALSE(server_.waitForRequests("/plain", 1, 0ms));
  server_.clearReceived();
  EXPECT_TRUE(server_.received().empty());
  EXPECT_FALSE(server_.waitForRequests("/echo", 1, 0ms));
}

// Certificate faults show in the constructor, before any port is in use. A busy port shows later,
// in start(): the second server is built without trouble on the first one's port and throws when
// it tries to listen.
TEST(LocalServer, RefusesABadCertificateAndABusyPort) {
  test::TempFolder folder;
  const test::TestTlsFiles tls = test::gf_makeTestTls(folder.path());
  EXPECT_THROW(LocalServer(ServerConfig{folder / "missing.pem", tls.keyFile, 0}), std::runtime_error);
  EXPECT_THROW(LocalServer(ServerConfig{tls.caFile, tls.keyFile, 0}),
               std::runtime_error);  // key does not match

  LocalServer first(ServerConfig{tls.certFile, tls.keyFile, 0});
  first.start();
  LocalServer second(ServerConfig{tls.certFile, tls.keyFile, first.port()});
  EXPECT_THROW(second.start(), std::runtime_error);
  first.stop();
  first.stop();  // twice is harmless
}

TEST(LocalServer, KeepsOnlyTheLatestRequestsWhenAsked) {
  test::TempFolder folder;
  const test::TestTlsFiles tls = test::gf_makeTestTls(folder.path());
  // The fourth config value limits the log to 2 entries. After three requests the oldest, n=1, is
  // gone and the other two keep their order.
  LocalServer server(ServerConfig{tls.certFile, tls.keyFile, 0, 2});
  server.addRoutes({Route{"POST", "/echo", [](const ReceivedRequest& r) {
                            return Reply{200, r.body, "text/plain"};
                          }}});
  server.start();
  for (const char* body : {"n=1", "n=2", "n=3"})
    gf_https({server.baseUrl() + "/echo", body, "POST", tls.caFile});
  const std::vector<ReceivedRequest> kept = server.received();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].body, "n=2");
  EXPECT_EQ(kept[1].body, "n=3");
  EXPECT_EQ(kept[1].reply, "n=3");
}

// The result tells whether the whole body was well formed, and the fields hold the pairs that
// could be read, even when others were not. "a=%zz&b=2" is therefore invalid but still yields b.
TEST(FormBody, DecodesFieldsAndFindsMalformedOnes) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* body;
    bool valid;
    Fields fields;
  };
  // Pairs are split before they are decoded: in "a%26b%3Dc+d%25" the escapes become "&", "=" and
  // "%" and the plus a blank, giving "a&b=c d%" as one value. The first "=" ends the name, so
  // "a=b=c" gives "b=c". A repeated name keeps both pairs in order. An empty body is valid, but
  // the empty pair after a trailing "&" is not.
  const std::vector<Case> cases = {
      {"", true, {}},
      {"a=1", true, {{"a", "1"}}},
      {"GUID=x&top=52.44&bottom=52.17", true, {{"GUID", "x"}, {"top", "52.44"}, {"bottom", "52.17"}}},
      {"a=", true, {{"a", ""}}},
      {"k=a%26b%3Dc+d%25", true, {{"k", "a&b=c d%"}}},
      {"software=ORVA_11.10.3", true, {{"software", "ORVA_11.10.3"}}},
      {"g=empty GUID?", true, {{"g", "empty GUID?"}}},
      {"a=b=c", true, {{"a", "b=c"}}},
      {"a=1&a=2", true, {{"a", "1"}, {"a", "2"}}},
      {"a=%4", false, {}},
      {"a=%zz&b=2", false, {{"b", "2"}}},
      {"a=1&flag", false, {{"a", "1"}}},
      {"a=1&", false, {{"a", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Fields fields;
    EXPECT_EQ(gf_parseForm(c.body, &fields), c.valid);
    EXPECT_EQ(fields, c.fields);
  }
}

}  // namespace
}  // namespace tlx::local_service
