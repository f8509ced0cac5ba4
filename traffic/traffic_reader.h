// The Traffic Reader's parsing state: the entry slots, the live and parked lists, the report
// time of the last live line, the QNH and park elevation of the altitude correction, the
// query position of the range filter, the seen sets and the blocked-callsign notice. The
// service client part (session, handles, replies, rate limits, boxes, thread flags) comes
// with the requests.
//
// Call order: the global trafficReader is built before main; the reader moves each entry
// into its slot and calls the parser (traffic/live_line.h, traffic/parked_line.h).
// Threads: the slots, the lists, lastDataTime and the notice state belong to the Traffic
// Reader thread. Shared with other threads, and safe for it: qnh (the Weather Reader
// writes), parkElevation (the park airport's file reader writes), queryPosition (the main
// loop writes every 15 s), collectSeen and the seen sets (the static planner sets the flag
// and takes the sets).
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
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

inline constexpr size_t liveListReserve = 384;

struct TrafficReader {
  TrafficReader() { liveList.reserve(liveListReserve); }
  TrafficReader(const TrafficReader&) = delete;
  TrafficReader& operator=(const TrafficReader&) = delete;

  nlohmann::json entry;                     // the live entry being parsed
  nlohmann::json parkedEntry;               // the parked entry being parsed
  std::vector<LiveTrafficRecord> liveList;  // of the reply being parsed; keeps its room
  std::vector<ParkedTrafficRecord> parkedList;
  double lastDataTime = 0.0;           // report time of the last live line with a usable one
  std::atomic<int32_t> qnh{1013};      // whole hPa, for the altitude correction
  AtomicOptionalDouble parkElevation;  // feet; the reference of the ground snapping
  SharedPosition queryPosition;        // the user's position: centre of the range filter
  std::atomic<bool> collectSeen{false};
  SeenFlights seen;
  bool blockNoticeArmed = true;
  std::string lastBlockedCallsign;   // the callsign of the last notice; kept across runs
  bool badReportTimeLogged = false;  // one log line per run for unusable report times
};

extern TrafficReader trafficReader;

}  // namespace tlx
