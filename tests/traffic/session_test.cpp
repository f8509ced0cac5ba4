// Log-in and log-out at the local service: the bodies, the key and its sources, the
// refusals with their consequences, the lenient readings of a reply, and that neither the
// key nor the GUID reaches Log.txt.
#include "traffic/session.h"

#include <gtest/gtest.h>

#include "core/display_state.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "tests/traffic/service_fixture.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx::test {
namespace {

using local_service::Fault;

// Runs log-in and log-out against the local service and compares the bodies it received, the
// clients' GUIDs, the display state and the log. A log-in gives one GUID to both global clients. A
// missing key or a refusal throws, while other failed log-ins return normally and leave a stop
// request with a restart delay. A log-out clears the traffic reader's GUID and leaves the weather
// reader's. The table-driven tests script one fault per pass, so each pass must leave the state
// the next one needs.
class Session : public ServiceTest {};

TEST_F(Session, LogInSendsKeyAndVersionAndHandsTheGuidToBothClients) {
  gf_authenticater();
  // Comparing the whole list also shows that exactly one request was sent.
  ASSERT_EQ(bodies("/v4/auth"), std::vector<std::string>{"license=test-key-7&software=ORVA_11.10.3"});
  const std::vector<std::string> sessions = service.sessions();
  ASSERT_EQ(sessions.size(), 1U);
  EXPECT_EQ(weatherReader.GUID, sessions[0]);
  EXPECT_EQ(trafficReader.GUID, sessions[0]);
  EXPECT_EQ(weatherReader.wrrl, kRateLimitMs);
  EXPECT_TRUE(displayState.loggedIn.get());
  EXPECT_EQ(gf_statusText(), "");
  EXPECT_FALSE(gf_stopRequested());
  EXPECT_TRUE(logged("Waiting for authentication at RT server ..."));
  EXPECT_TRUE(logged("Authenticated at RT server 'orva-local'"));
  const std::string logText = log.text();
  // Searched in the complete log, since the key or the GUID could turn up in any line.
  EXPECT_EQ(logText.find(kAccountKey), std::string::npos);
  EXPECT_EQ(logText.find(sessions[0]), std::string::npos);
}

TEST_F(Session, TheKeyFromTheEnvironmentWinsAndGoesEscaped) {
  const char* key = "k&y=1 %+";
  ScopedEnv variable("ORVA_RT_LICENSE", key);
  // A different key in the setting, so the result shows which source was used.
  RT_LICENSE.set("not-this-one");
  EXPECT_EQ(gf_accountKey(), key);
  local_service::TrafficServiceConfig config;
  config.accountKey = key;
  config.wrrl = kRateLimitMs;
  local_service::TrafficService other(config);
  // The same paths again, now answered by this service, which expects the odd key; its session
  // count below confirms that it took the log-in.
  server.addRoutes(other.routes());

  gf_authenticater();
  // The reserved characters go as %26, %3D, %25 and %2B and the blank as %20, so the & in the key
  // cannot start a new field.
  EXPECT_EQ(bodies("/v4/auth"), std::vector<std::string>{"license=k%26y%3D1%20%25%2B&software=ORVA_11.10.3"});
  EXPECT_EQ(other.sessions().size(), 1U);  // the service read the key back whole
  EXPECT_FALSE(weatherReader.GUID.empty());
  EXPECT_EQ(log.text().find(key), std::string::npos);
  server.stop();  // before the other service goes
}

TEST_F(Session, WithoutAKeyNothingIsSentAndTheErrorSaysHowToSetOne) {
  // The fixture has already removed the environment variable, so neither source holds a key now.
  RT_LICENSE.set("");
  try {
    gf_authenticater();
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("RT_LICENSE"), std::string::npos) << text;
    EXPECT_NE(text.find("parameters.xml"), std::string::npos) << text;
    EXPECT_NE(text.find("ORVA_RT_LICENSE"), std::string::npos) << text;
  }
  EXPECT_TRUE(requests("/v4/auth").empty());
  // The error comes before any transfer, so the client stays without a session.
  EXPECT_TRUE(weatherReader.GUID.empty());
}

TEST_F(Session, RefusalsEndTheRunWithTheirErrors) {
  const struct {
    int status;
    std::string error;
    bool userError;
  } cases[] = {
      {405, "405: More than one RealTraffic session is not possible, do not run the RealTraffic app", true},
      {402, "402: The RealTraffic service refuses this account key", true},
      {404, "404: The RealTraffic service does not know this account key", true},
      {500, "No RT database connection", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Scripted anew on each pass, for the one log-in that follows.
    server.scriptFault("/v4/auth", Fault::serviceStatus(c.status, "refused"));
    try {
      gf_authenticater(std::chrono::milliseconds(0));
      ADD_FAILURE() << "no error";
    } catch (const UserErrorException& error) {
      EXPECT_TRUE(c.userError);
      // Checks the beginning only; the message may go on after it.
      EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0U) << error.what();
      // The code, colon and blank, "405: ", are 5 characters; the status line shows the message
      // without them.
      EXPECT_EQ(gf_statusText(), std::string(error.what()).substr(5));
    } catch (const std::runtime_error& error) {
      // Failures that are not the user's doing come as a plain runtime_error, whose text is
      // compared whole.
      EXPECT_FALSE(c.userError);
      EXPECT_EQ(error.what(), c.error);
    }
    EXPECT_TRUE(weatherReader.GUID.empty());
    EXPECT_FALSE(displayState.loggedIn.get());
    EXPECT_FALSE(gf_stopRequested());  // the worker's handler ends the run
  }
  // Four cases and four requests: no refusal is tried again.
  EXPECT_EQ(requests("/v4/auth").size(), 4U);
}

// These failures do not throw: the log-in returns, with the stop request already made. The status
// 400 case has no line of its own to look for, hence its null pointer.
TEST_F(Session, OtherFailuresAskForARestartAfter15Seconds) {
  const struct {
    const char* why;
    Fault fault;
    const char* line;
  } cases[] = {
      {"status 400", Fault::serviceStatus(400, "bad"), nullptr},
      {"empty reply", Fault::emptyBody(), "Authentication: empty response"},
      {"not JSON", Fault::nonJsonBody(), "==> authenticate: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    server.scriptFault("/v4/auth", c.fault);
    gf_authenticater();
    EXPECT_EQ(gf_exitReason(), ExitReason::READER_ERROR);
    EXPECT_EQ(gf_restartDelay(), 15);
    EXPECT_TRUE(weatherReader.GUID.empty());
    EXPECT_TRUE(trafficReader.GUID.empty());
    EXPECT_EQ(gf_statusText(), "");
    if (c.line != nullptr) {
      EXPECT_TRUE(logged(c.line));
    }
    // Without this the next pass would find the reason and the delay of the previous one and pass
    // whatever happened.
    gf_resetStopRequest();
  }
  EXPECT_TRUE(logged("The Authenticater has stopped with an error"));
}

TEST_F(Session, AFailedTransferIsLoggedOnceWithItsOwnError) {
  TRAFFIC_SERVICE_URL.set("https://127.0.0.1:1");  // nothing listens there
  gf_authenticater();
  size_t failures = 0;
  for (const std::string& line : log.lines())
    failures += line.find("Authentication failed: ") != std::string::npos;
  EXPECT_EQ(failures, 1U);
  EXPECT_TRUE(logged("Authentication failed: Couldn't connect to server"));
  EXPECT_EQ(gf_exitReason(), ExitReason::READER_ERROR);
}

TEST_F(Session, ACertificateOfAnotherCaIsRefusedAndLoggedWithItsReason) {
  TempFolder otherCa;
  // The files lie in otherCa, which lives to the end of the test. The server's certificate was
  // issued by the fixture's CA, so this bundle cannot verify it.
  CA_BUNDLE.set(gf_makeTestTls(otherCa.path()).caFile.string());
  gf_authenticater();
  EXPECT_TRUE(requests("/v4/auth").empty());  // the key was never sent
  EXPECT_TRUE(weatherReader.GUID.empty());
  EXPECT_EQ(gf_exitReason(), ExitReason::READER_ERROR);
  // curl's general text comes first, and the verifier's own reason follows in brackets.
  EXPECT_TRUE(
      logged("Authentication failed: SSL peer certificate or SSH remote key was not OK (SSL certificate "
             "problem: unable to get local issuer certificate)"));
}

TEST_F(Session, AnEmptyErrorReplyIsLoggedWithItsHttpStatus) {
  server.scriptFault("/v4/auth", Fault::httpStatus(500));
  gf_authenticater();
  // The HTTP status is the one clue left when the body is empty, so the line has to carry it.
  EXPECT_TRUE(logged("Authentication: empty response (HTTP status 500)"));
  EXPECT_TRUE(weatherReader.GUID.empty());
}

// A status of another kind takes the fallback and does not count as a refusal, and an integer 401
// is let through here. A missing GUID, or one that is not a text, becomes "empty GUID?", so the
// clients still hold something to send. The server's name falls back to "?" in the same way.
TEST_F(Session, ALenientReplyStillLogsIn) {
  const struct {
    const char* reply;
    const char* guid;
  } cases[] = {
      {R"({"status": "400", "GUID": "g-400", "wrrl": 60})", "g-400"},  // no integer status
      {R"({"status": 401, "GUID": "g-401", "wrrl": 60})", "g-401"},    // the readers meet it later
      {R"({"status": 200, "wrrl": 60})", "empty GUID?"},
      {R"({"status": 200, "GUID": 17, "server": 3, "wrrl": 60})", "empty GUID?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    server.scriptFault("/v4/auth", Fault::replyBody(c.reply));
    gf_authenticater();
    // The passes log in again without a log-out between them, so each reply has to replace the
    // GUID of the one before.
    EXPECT_EQ(weatherReader.GUID, c.guid);
    EXPECT_EQ(trafficReader.GUID, c.guid);
    EXPECT_FALSE(gf_stopRequested());
  }
  EXPECT_TRUE(logged("Authenticated at RT server '?'"));
}

TEST_F(Session, LogOutClosesTheSession) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  // Copied first, because the log-out clears the member it is compared with afterwards.
  const std::string guid = trafficReader.GUID;
  gf_deauthenticate(&trafficReader);
  EXPECT_EQ(bodies("/v4/deauth"), std::vector<std::string>{"GUID=" + guid});
  EXPECT_TRUE(service.sessions().empty());
  EXPECT_TRUE(trafficReader.GUID.empty());
  EXPECT_EQ(weatherReader.GUID, guid);  // kept until the reset
  EXPECT_FALSE(displayState.loggedIn.get());
  EXPECT_TRUE(logged("Logged out from RT server 'orva-local'"));
  EXPECT_EQ(log.text().find(guid), std::string::npos);
}

// One log-in serves all the cases: since a failed log-out keeps the GUID and the logged-in state,
// the next pass can try again. A reply without a status reads as 100 and fails. A status given as
// the text "200" is an error here, although the log-in accepts a text status.
TEST_F(Session, AFailedLogOutChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  const struct {
    Fault fault;
    const char* line;
  } cases[] = {
      {Fault::replyBody("{}"), "==> Deauthentication failed, status: 100"},
      {Fault::serviceStatus(401, "GUID not known"), "==> Deauthentication failed, status: 401"},
      {Fault::replyBody(R"({"status": "200"})"), "==> deauthenticate: "},
      {Fault::nonJsonBody(), "Deauthentication: invalid JSON"},
      {Fault::emptyBody(), "Deauthentication: empty response"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    server.scriptFault("/v4/deauth", c.fault);
    gf_deauthenticate(&trafficReader);
    EXPECT_TRUE(logged(c.line));
    EXPECT_FALSE(trafficReader.GUID.empty());
    EXPECT_TRUE(displayState.loggedIn.get());
  }
}

}  // namespace
}  // namespace tlx::test
