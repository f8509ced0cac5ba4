// The service clients' base and the helpers the two readers share.
#include "traffic/service_client.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "core/clock_text.h"
#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/string_utils.h"
#include "platform/system/clock.h"

namespace tlx {
namespace {

// Waits give way to a stop within this.
constexpr auto kWaitStep = std::chrono::milliseconds(25);

// Checks the stop condition before the deadline, so a zero duration returns true unless the stop
// is already set. The steady clock keeps a change of the system time from stretching or cutting
// the wait.
template <typename Stopped>
bool lf_waitUnless(std::chrono::milliseconds duration, Stopped stopped) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (!stopped()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return true;
    // The last sleep is cut to what remains: 60 ms is slept as about 25, 25 and 10.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kWaitStep, deadline - now));
  }
  return false;
}

}  // namespace

ServiceClient::ServiceClient() { reply.reserve(4096); }

ServiceClient::~ServiceClient() = default;

bool rateLimitWait(const ServiceClient& client, int32_t milliseconds) {
  // A negative time counts as 0, which still looks at the stop flag once.
  return lf_waitUnless(std::chrono::milliseconds(std::max(milliseconds, 0)),
                       [&client] { return client.stop.load(); });
}

bool gf_waitUnlessClosing(std::chrono::milliseconds duration) {
  return lf_waitUnless(duration, [] { return gf_isClosing(); });
}

std::string jsonStringOr(const nlohmann::json& value, std::string_view name, std::string_view fallback) {
  if (value.is_object()) {
    const auto member = value.find(name);
    // The type test comes first because get would throw on a null or a number; those give the
    // fallback.
    if (member != value.end() && member->is_string()) return member->get<std::string>();
  }
  return std::string(fallback);
}

std::optional<int64_t> jsonInteger(const nlohmann::json& value, std::string_view name) {
  if (!value.is_object()) return std::nullopt;
  const auto member = value.find(name);
  if (member == value.end()) return std::nullopt;
  // Must come before the is_number_integer test, which is true for unsigned values as well.
  if (member->is_number_unsigned()) {
    const auto number = member->get<uint64_t>();
    constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    // Limited before the cast: 18446744073709551615 would otherwise turn into -1.
    return static_cast<int64_t>(std::min(number, kMax));
  }
  if (member->is_number_integer()) return member->get<int64_t>();
  return std::nullopt;
}

int32_t gf_statusOfInteger(std::optional<int64_t> status, int32_t fallback) {
  if (!status) return fallback;
  // Saturates before narrowing; a plain cast would turn 4294967696 into 400, a status with a
  // meaning of its own.
  return static_cast<int32_t>(
      std::clamp<int64_t>(*status, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t gf_rateLimitOfInteger(std::optional<int64_t> limit) {
  // No value gives 2000, 0 or a negative value gives 50, and 100000 gives 60000.
  return static_cast<int32_t>(
      std::clamp<int64_t>(limit.value_or(kDefaultRateLimitMs), kMinRateLimitMs, kMaxRateLimitMs));
}

int32_t jsonStatusOr(const nlohmann::json& value, int32_t fallback) {
  return gf_statusOfInteger(jsonInteger(value, "status"), fallback);
}

int32_t jsonRateLimit(const nlohmann::json& value, std::string_view name) {
  return gf_rateLimitOfInteger(jsonInteger(value, name));
}

void logReaderConnected(std::string_view readerName) { gf_logIndentedLine("{} connected", readerName); }

void gf_logReaderEnd(std::string_view service, int32_t code) {
  switch (code) {
    case 401:
      gf_logError("re-authentication to RT API is needed, restart {}", "ORVA");
      break;
    case 400:
      gf_logError("{} RT API: parameter fault", service);
      break;
    case 403:
      gf_logError("{} RT API: the service refuses this data for the account (status 403)", service);
      break;
    // Also takes code 0, the end of a loop that had no GUID.
    default:
      gf_logError("{} RT API error: {}", service, code);
      break;
  }
}

// The code starts at 0, so a loop that returns without writing one counts as an error end and
// stops both readers. Only kReaderEndOnStop without an exception leaves the other reader running.
void gf_runReaderThread(const ReaderThread& thread, const std::function<void(int32_t* code)>& loop) {
  int32_t code = 0;
  // Kept apart from the code: a loop may throw after it wrote kReaderEndOnStop, and that must
  // still end the run.
  bool failed = false;
  try {
    logReaderConnected(thread.name);
    thread.lamp->set(Lamp::Working);
    gf_repaintLampBand();
    loop(&code);
  } catch (const std::exception& error) {
    gf_logError("{}: {}", thread.function, gf_textForLog(error.what()));
    failed = true;
  } catch (...) {
    gf_logError("{}: {}", thread.function, "unknown exception");
    failed = true;
  }
  // Has its own try so that a failing repaint or log line cannot skip the flags below, nor leave
  // the thread function as an exception.
  try {
    thread.lamp->set(Lamp::NotShown);
    gf_repaintLampBand();
    if (!failed && code != kReaderEndOnStop) gf_logReaderEnd(thread.service, code);
  } catch (...) {
    // Nothing here may keep the readers from stopping.
  }
  if (failed || code != kReaderEndOnStop) {
    // This reader is done, and the other cannot go on without it.
    thread.client->stop.store(true);
    // Breaks off the other reader's rateLimitWait at its next step.
    thread.other->stop.store(true);
    try {
      gf_readerStopped(thread.name, !failed && code == 401);
    } catch (...) {
      // As above.
    }
  }
  thread.client->stopped.store(true);  // last: the closing down goes on from here
}

void gf_repaintLampBand() { gf_mainWindow().invalidate(statusBlockRect, true); }

std::string gf_serviceTimeText() { return gf_formatUtcTime(gf_systemNowSeconds()); }

// Call only when the client's reader thread has ended, since GUID and reply are plain strings
// without a lock.
bool resetServiceClient(ServiceClient* client) {
  client->GUID.clear();
  // The result is kept until the end, so the flags and texts are reset even when no new handle was
  // made.
  const bool renewed = client->aucurl_.renew();
  client->stop.store(false);
  client->stopped.store(false);
  client->started.store(false);
  client->toffset.store(0);
  client->reply.clear();
  return renewed;
}

}  // namespace tlx
