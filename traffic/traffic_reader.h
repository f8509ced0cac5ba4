// The Traffic Reader's client object: the service client base (traffic/service_client.h)
// with the handles and reply of the traffic requests, the query boxes, the exchange of
// parked-traffic requests with the worker, the thread's flags; and the parsing state: the
// entry slots, the live and parked lists, the report time of the last live line, the QNH
// and park elevation of the altitude correction, the query position of the range filter,
// the seen sets and the blocked-callsign notice.
//
// Call order: the global trafficReader is built before main; the reader moves each entry
// into its slot and calls the parser (traffic/live_line.h, traffic/parked_line.h); its
// requests are in traffic/traffic_loop.h and traffic/parked_request.h.
// Threads: the handles, the reply, the slots, the lists, lastDataTime and the notice state
// belong to the Traffic Reader thread. Shared with other threads, and safe for it: qnh (the
// Weather Reader writes), parkElevation (the park airport's file reader writes),
// queryPosition and liveBox (the main loop writes every 15 s), collectSeen and the seen
// sets (the static planner sets the flag and takes the sets), lastBatchSize (the lamps),
// parkedRequested and parked (the worker's parked-traffic requests).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/geodesy.h"
#include "engine/traffic_records.h"
#include "traffic/entry_reading.h"
#include "traffic/reply_reading.h"
#include "traffic/service_client.h"

namespace tlx {

// An optional double that one thread writes while another reads it; NaN stands for none,
// so setting NaN empties it.
class AtomicOptionalDouble {
 public:
  std::optional<double> get() const;
  void set(std::optional<double> value);

 private:
  std::atomic<double> value_{std::numeric_limits<double>::quiet_NaN()};
};

// A position that one thread replaces while another reads it whole.
class SharedPosition {
 public:
  GeoPoint get() const;
  void set(const GeoPoint& position);

 private:
  mutable std::mutex mutex_;
  GeoPoint position_;
};

struct SeenSets {
  std::unordered_set<std::string> callsigns;
  std::unordered_set<int32_t> hexids;
};

// The callsigns and hexids of the live lines accepted while collectSeen is set. The parser
// inserts, the planner takes both sets at once; each step holds the lock for itself only.
class SeenFlights {
 public:
  // Keeps the hexid, and the callsign when it is not empty.
  void insert(std::string_view callsign, int32_t hexid);
  // Both sets, leaving them empty.
  SeenSets take();
  void clear();

 private:
  mutable std::mutex mutex_;
  SeenSets sets_;
};

// A query box in degrees: top and bottom are latitudes, left and right longitudes (left
// above right crosses the antimeridian).
struct LatLonBox {
  double top = 0.0;
  double bottom = 0.0;
  double left = 0.0;
  double right = 0.0;
  bool operator==(const LatLonBox&) const = default;
};

// The box of a run's start, around Amsterdam.
inline constexpr LatLonBox initialQueryBox{52.44, 52.17, 4.54, 4.98};

// The box reaching the range from the centre: latitudes ± r × 1.852 / 111.2, longitudes
// of the points r nm due west and due east.
LatLonBox gf_boxAround(const GeoPoint& centre, double rangeNm);

// A box that one thread replaces while another reads it whole.
class SharedBox {
 public:
  LatLonBox get() const;
  void set(const LatLonBox& box);

 private:
  mutable std::mutex mutex_;
  LatLonBox box_ = initialQueryBox;
};

// ParkedResult: the result of a parked-traffic request.
inline constexpr int32_t kParkedPending = -1;
inline constexpr int32_t kParkedDone = 0;    // also after a 406 or without data
inline constexpr int32_t kParkedFailed = 1;  // no GUID, failed transfer, empty or unreadable reply
// Any other value is the reply's status.

// The parked-traffic requests between the worker (asks, waits, takes the list) and the
// Traffic Reader (serves). Each request has a generation; a result is published only for
// the latest one, so a request the worker gave up on cannot answer the next one.
struct ParkedExchange {
  std::mutex mutex;  // everything below
  std::condition_variable answered;
  uint64_t generation = 0;  // of the latest request
  LatLonBox box = initialQueryBox;
  int32_t result = kParkedPending;
  std::vector<ParkedTrafficRecord> records;  // the latest request's parsed list
};

inline constexpr size_t liveListReserve = 384;
inline constexpr size_t trafficReplyReserve = 16384;

struct TrafficReader : ServiceClient {
  TrafficReader();

  bool trafficLampOn = false;                   // the traffic state the lamps show (worker thread)
  SharedBox liveBox;                            // bounds of the live query
  CurlEasy trcurl_{"trcurl_"};                  // live and buffered requests
  CurlEasy ptcurl_{"ptcurl_"};                  // parked-traffic requests
  std::string trafficReply;                     // reply of both handles
  ReplyParser replyParser;                      // parses trafficReply; the entries view into it
  ServiceEntry entry;                           // the live entry being parsed
  ServiceEntry parkedEntry;                     // the parked entry being parsed
  std::vector<LiveTrafficRecord> liveList;      // of the reply being parsed; keeps its room
  std::vector<ParkedTrafficRecord> parkedList;  // of the parked reply being parsed
  SharedPosition queryPosition;                 // the user's position: centre of the range filter
  GeoPoint boxCentre{};                         // where liveBox was last computed (worker thread)
  double lastDataTime = 0.0;                    // report time of the last live line with a usable one
  double boxRange = -1.0;                       // range (nm) liveBox was last computed for (worker thread)
  AtomicOptionalDouble parkElevation;           // feet; the reference of the ground snapping
  std::atomic<int32_t> qnh{1013};               // whole hPa, for the altitude correction
  std::atomic<int64_t> lastBatchSize{0};        // records of the last live reply
  std::atomic<bool> collectSeen{false};
  std::atomic<bool> parkedRequested{false};  // a parked-traffic request waits to be served
  std::atomic<bool> firstData{false};        // the loop runs and has done its buffered start
  bool blockNoticeArmed = true;
  SeenFlights seen;
  ParkedExchange parked;
  std::string lastBlockedCallsign;   // the callsign of the last notice; kept across runs
  bool badReportTimeLogged = false;  // one log line per run for unusable report times
};

extern TrafficReader trafficReader;

}  // namespace tlx
