// Log-in and log-out at the live-traffic service.
#include "traffic/session.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/string_utils.h"
#include "core/user_error.h"
#include "core/version.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx {
namespace {

// Opens and closes the service session with one form POST each, sent through a client's aucurl_
// and gathered in its reply buffer. gf_authenticater checks the account key, lets authenticate
// send it and store the GUID in weatherReader, then copies that GUID to trafficReader. A refusal
// status comes back through an out parameter and picks the reaction. Statuses 402, 404, 405 and
// 500 and a missing key reach the caller as exceptions, while other failures end in a stop
// request. gf_deauthenticate hands the GUID back and forgets it only once the service has
// confirmed with status 200.
constexpr std::array<int32_t, 5> refusingStatuses = {400, 402, 404, 405, 500};

constexpr std::string_view kSessionTaken =
    "More than one RealTraffic session is not possible, do not run the RealTraffic app";
constexpr std::string_view kNoSubscription =
    "The RealTraffic service refuses this account key: it has no subscription for this data (402)";
constexpr std::string_view kKeyNotKnown =
    "The RealTraffic service does not know this account key (404), check RT_LICENSE in parameters.xml "
    "or the environment variable ORVA_RT_LICENSE";

// One log-in request; true on success. A refusal by status writes the status.
bool authenticate(int32_t* status) {
  WeatherReader& reader = weatherReader;
  try {
    reader.reply.clear();
    FormBody body;
    body.add("license", gf_accountKey())
        .add("software", fmt::format("{}_{}", "ORVA", programVersion.toString()));
    // No reader runs during the log-in, so there is no stop flag to watch; the closing of the run
    // cuts the transfer short instead.
    const RequestAbort abort{nullptr, true};
    const HttpsResult result = gf_postForm(reader.aucurl_, "/v4/auth", body.text(), &reader.reply, abort,
                                           reader.timeouts, "TrafficReader failed to set CURLOPT_URL");
    if (result.code != 0) {
      gf_logLine("{} Authentication failed: {}", gf_serviceTimeText(), gf_httpsFailureText(result));
      return false;
    }
    if (reader.reply.empty()) {
      gf_logLine("Authentication: empty response{}", gf_httpsStatusNote(result));
      return false;
    }
    // Malformed text raises here. The catch below logs it, *status keeps the caller's 0, and the
    // wait at the end runs with the wrrl from before this request.
    const nlohmann::json reply = nlohmann::json::parse(reader.reply);
    if (const auto code = jsonInteger(reply, "status")) {
      for (const int32_t refusing : refusingStatuses) {
        if (*code == refusing) {
          *status = refusing;
          return false;
        }
      }
    }
    // Stored ahead of the wait below, so the first request after the log-in already keeps the
    // interval this reply asks for.
    reader.wrrl.store(jsonRateLimit(reply, "wrrl"));
    gf_logLine("\nAuthenticated at RT server '{}'", gf_textForLog(jsonStringOr(reply, "server", "?")));
    reader.GUID = jsonStringOr(reply, "GUID", "empty GUID?");
    displayState.loggedIn.set(true);
    gf_repaintLampBand();
    gf_waitUnlessClosing(std::chrono::milliseconds(reader.wrrl.load()));
    return true;
  } catch (const std::exception& error) {
    gf_logError("{}: {}", "authenticate", gf_textForLog(error.what()));
  }
  // Reached only after an exception: a failed transfer, an empty reply and a refusal have returned
  // above without waiting.
  gf_waitUnlessClosing(std::chrono::milliseconds(reader.wrrl.load()));
  return false;
}

// Leaves by raising, which is why the switch cases that call it need no break. The text goes up
// before the pause so that it can be read meanwhile.
[[noreturn]] void lf_refuse(int32_t status, std::string_view text, std::chrono::milliseconds pause) {
  gf_setStatusText(text, true);
  gf_waitUnlessClosing(pause);
  throw UserErrorException(status, text);
}

}  // namespace

std::string gf_accountKey() {
  const char* fromEnvironment = std::getenv(accountKeyVariable);
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return RT_LICENSE.value();
}

void gf_authenticater(std::chrono::milliseconds refusalPause) {
  gf_setStatusText("Waiting for authentication at RT server ...", true);
  gf_logLine("");
  if (gf_accountKey().empty()) {
    gf_clearStatusText();
    throw std::runtime_error(fmt::format(
        "No account key for the RealTraffic service: set RT_LICENSE in {} or the environment variable {}",
        "parameters.xml", accountKeyVariable));
  }
  // Stays 0 when the request fails without a refusal status; that leads to the default branch, as
  // 400 does.
  int32_t status = 0;
  if (authenticate(&status)) {
    gf_clearStatusText();
    trafficReader.GUID = weatherReader.GUID;
    return;
  }
  switch (status) {
    case 405:
      lf_refuse(405, kSessionTaken, refusalPause);
    case 402:
      lf_refuse(402, kNoSubscription, refusalPause);
    case 404:
      lf_refuse(404, kKeyNotKnown, refusalPause);
    case 500:
      throw std::runtime_error("No RT database connection");
    default:
      gf_setStatusText(fmt::format("The {} has stopped with an error", "Authenticater"), true);
      gf_requestStop(ExitReason::READER_ERROR, 15);
      gf_clearStatusText();
      // The clients share one GUID after a failure too. If it is empty, both reader loops return
      // at once with end code 0.
      trafficReader.GUID = weatherReader.GUID;
      return;
  }
}

void gf_deauthenticate(ServiceClient* client) {
  try {
    client->reply.clear();
    const std::string body = FormBody().add("GUID", client->GUID).text();
    // The closing down runs this after the stop request: only the time-outs end it.
    const RequestAbort abort{};
    const HttpsResult result = gf_postForm(client->aucurl_, "/v4/deauth", body, &client->reply, abort,
                                           client->timeouts, "Failed to set CURLOPT_URL");
    if (result.code != 0) {
      gf_logLine("{} Deauthentication failed: {}", gf_serviceTimeText(), gf_httpsFailureText(result));
      return;
    }
    if (client->reply.empty()) {
      gf_logLine("Deauthentication: empty response{}", gf_httpsStatusNote(result));
      return;
    }
    // Parsed without exceptions: bad text gives a discarded value, which gets its own log line.
    const nlohmann::json reply = nlohmann::json::parse(client->reply, nullptr, false);
    if (reply.is_discarded()) {
      gf_logLine("Deauthentication: invalid JSON");
      return;
    }
    // A member of another kind raises here.
    const auto status = reply.value("status", 100);
    // All three members are read before any state changes, so one of the wrong kind leaves the
    // GUID and the logged-in flag as they were. A missing status counts as 100 and is logged as a
    // failure.
    const auto message = reply.value("message", std::string());
    const auto server = reply.value("server", std::string());
    if (status != 200) {
      gf_logError("Deauthentication failed, status: {}", status);
      return;
    }
    displayState.loggedIn.set(false);
    gf_repaintLampBand();
    client->GUID.clear();
    gf_logLine("{} RT server '{}'", gf_textForLog(message), gf_textForLog(server));
  } catch (const std::exception& error) {
    gf_logError("{}: {}", "deauthenticate", gf_textForLog(error.what()));
  }
}

}  // namespace tlx
