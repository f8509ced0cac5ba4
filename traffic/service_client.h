// The base of the two service client objects (TrafficReader, WeatherReader): the session
// GUID, the handle of the log-in and log-out, the reply buffer, the rate limits the
// service sends, the time offset, the thread's stop, stopped and started flags; with the
// helpers both readers share (the rate-limit wait, reply members, log lines, the lamps).
//
// Call order: the two globals are built before main; a run logs in, starts the readers,
// stops them and logs out (traffic/reader_control.h); resetServiceClient prepares the next.
// Threads: a client is used by one thread at a time: its reader thread while it runs, the
// worker thread before and after. stop, stopped, started, toffset, rrl and wrrl are atomic
// and read by other threads (the other reader sets stop, the GUI thread toffset).
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/display_state.h"
#include "traffic/service_request.h"

namespace tlx {

// The rate limits the service sends are kept within these bounds (ms): 0 would poll
// without pause, a huge value would sleep for days. The low end leaves room for tests.
inline constexpr int32_t kMinRateLimitMs = 50;
inline constexpr int32_t kMaxRateLimitMs = 60000;
inline constexpr int32_t kDefaultRateLimitMs = 2000;

// The end code of a reader's loop that ended on its stop flag; 0 means it had no GUID,
// anything else is the service status that ended it.
inline constexpr int32_t kReaderEndOnStop = 9999;

class ServiceClient {
 public:
  ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;
  virtual ~ServiceClient();

  std::string GUID;                                // session GUID of the log-in; A BEARER TOKEN: never logged
  std::atomic<bool> stopped{false};                // the thread's loop has ended
  CurlEasy aucurl_{"aucurl_"};                     // log-in (WeatherReader) and log-out (TrafficReader)
  std::string reply;                               // reply of a request on aucurl_
  std::atomic<int32_t> toffset{0};                 // minutes into the past, sent with every request
  std::atomic<int32_t> rrl{kDefaultRateLimitMs};   // traffic rate limit, ms
  std::atomic<int32_t> wrrl{kDefaultRateLimitMs};  // weather rate limit, ms
  std::atomic<bool> stop{false};                   // the thread is asked to end
  std::atomic<bool> started{false};                // a thread was started in this run
  RequestTimeouts timeouts;                        // of every request of this client
};

// Waits the time in short steps and returns false as soon as the client's stop flag is
// set (also when set before the call); true when the whole time passed.
bool rateLimitWait(const ServiceClient& client, int32_t milliseconds);

// Waits the time in short steps, false as soon as the run is closing (stop or window).
bool gf_waitUnlessClosing(std::chrono::milliseconds duration);

// The member's string when the value is an object that has the member as a string; else
// the default.
std::string jsonStringOr(const nlohmann::json& value, std::string_view name, std::string_view fallback);

// The member when the value is an object with an integer member of that name (unsigned
// values above the int64 range read as its maximum); none otherwise.
std::optional<int64_t> jsonInteger(const nlohmann::json& value, std::string_view name);

// A status member as int32: the integer, saturated to the int32 range, or the default.
int32_t jsonStatusOr(const nlohmann::json& value, int32_t fallback);

// A rate-limit member: the integer, or 2000 when missing or not an integer, kept within
// kMinRateLimitMs..kMaxRateLimitMs.
int32_t jsonRateLimit(const nlohmann::json& value, std::string_view name);

// The same two rules on a member already read as an integer (or none), for other readers.
int32_t gf_statusOfInteger(std::optional<int64_t> status, int32_t fallback);
int32_t gf_rateLimitOfInteger(std::optional<int64_t> limit);

// "{} connected" with the reader's name, indented.
void logReaderConnected(std::string_view readerName);

// The error line of a reader's loop that a status of the service ended ("Traffic",
// "Weather"): 401 re-authentication, 400 parameter fault, 403 refusal, else the status.
void gf_logReaderEnd(std::string_view service, int32_t code);

// What a reader thread is: its client, the other reader, its lamp and its names.
struct ReaderThread {
  ServiceClient* client;
  ServiceClient* other;
  DisplayValue<Lamp>* lamp;
  std::string_view name;      // "Traffic Reader"
  std::string_view service;   // "Traffic", in the end lines
  std::string_view function;  // "gf_trafficReader", in the exception line
};

// The body of a reader thread around its loop (which writes the end code: 9999 on stop):
// "{name} connected" and the lamp on; after the loop the lamp off and, unless it ended on
// stop, the end line, both readers stopped and the run asked to end (recoverable only for
// 401). An exception out of the loop is logged and ends the run with SYSTEM ERROR. The
// client's stopped flag is set last, on every way out.
void gf_runReaderThread(const ReaderThread& thread, const std::function<void(int32_t* code)>& loop);

// Repaints the status block with the lamps (erased first).
void gf_repaintLampBand();

// The UTC clock text of now, for the service's error lines.
std::string gf_serviceTimeText();

// For the next run: GUID, handle, stop, stopped, started, toffset, entry (its kind kept)
// and reply emptied; rrl, wrrl and the time-outs stay. False when no new handle could be
// made (the handle is missing then, and its next request raises).
bool resetServiceClient(ServiceClient* client);

}  // namespace tlx
