// The main window's display model: the texts, counts, flags and lamp states that the
// simulator link, the engine, the planner, the airport files, the service readers and run
// control write, and that the window paints. Plain state without widgets, so that every
// subsystem reaches it without the window code.
//
// Call order: built before main with the initial values below; run control brings the
// per-run values back when a run restarts.
// Threads: any thread writes and reads. Numbers and flags are atomics; each text is
// replaced and copied under its own lock, so no text is ever read half replaced. A writer
// calls set(), which stores the value and, when it changed, invalidates the window region
// that shows it (gf_mainWindow().invalidate); the GUI thread only reads while painting.
// The status and error texts live with the status line (core/status_line.h), the second
// counter with the run state (core/run_state.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/parameters.h"
#include "platform/gui/window.h"

namespace tlx {

// The painted regions above the status line; settingsAreaRect (core/parameters.h) is the
// options area between them.
inline constexpr Rect headerRect{0, 0, 880, 28};
inline constexpr Rect statusBlockRect{0, 28, 880, 112};
inline constexpr Rect parkingStatsRect{0, 392, 880, 448};

// y of the first parking-statistics row; the second is 28 below.
inline constexpr int32_t statsRowY = 399;

// A number or flag shown in one region.
template <typename T>
class DisplayValue {
 public:
  DisplayValue(T initial, const Rect& region) : value_(initial), region_(region) {}
  DisplayValue(const DisplayValue&) = delete;
  DisplayValue& operator=(const DisplayValue&) = delete;

  T get() const { return value_.load(std::memory_order_relaxed); }

  // Stores the value and repaints its region when it changed; true when it changed.
  bool set(T value) {
    if (value_.exchange(value, std::memory_order_relaxed) == value) return false;
    gf_mainWindow().invalidate(region_, false);
    return true;
  }

  const Rect& region() const { return region_; }

 private:
  std::atomic<T> value_;
  const Rect region_;
};

// A UTF-8 text shown in one region.
class DisplayText {
 public:
  explicit DisplayText(const Rect& region) : region_(region) {}
  DisplayText(const DisplayText&) = delete;
  DisplayText& operator=(const DisplayText&) = delete;

  std::string value() const;
  bool empty() const;

  // Replaces the text and repaints its region when it changed; true when it changed.
  bool set(std::string_view text);

  const Rect& region() const { return region_; }

 private:
  mutable std::mutex mutex_;
  std::string text_;
  const Rect region_;
};

// The traffic and weather lamps of the status block.
enum class Lamp : int32_t { Working = 1, Waiting = 2, NotShown = 3 };

struct DisplayState {
  // Status block. The simulator's name and state live with the simulator link
  // (simlink/sim_link.h, runState.simRunning), the livery count with the liveries
  // (liveries/livery_count.h), the renewal countdown with the settings controls.
  DisplayText userAircraftTitle{statusBlockRect};  // title of the user's aircraft
  DisplayText userStandText{statusBlockRect};      // the user's stand, empty when none
  DisplayValue<bool> userModelKnown{true, statusBlockRect};
  DisplayValue<bool> serviceIdle{true, statusBlockRect};  // no log-in tried yet this run: black lamp
  DisplayValue<bool> loggedIn{false, statusBlockRect};
  DisplayValue<Lamp> trafficLamp{Lamp::NotShown, statusBlockRect};
  DisplayValue<Lamp> weatherLamp{Lamp::NotShown, statusBlockRect};
  DisplayValue<int32_t> qnh{0, statusBlockRect};                     // hPa; 0 or less: not known yet
  DisplayValue<int64_t> liveCount{0, statusBlockRect};               // active live aircraft not parked
  DisplayValue<int64_t> simaddonAirportCount{0, statusBlockRect};    // entries of airports/my_simaddon
  DisplayValue<int64_t> thirdPartyAirportCount{0, statusBlockRect};  // entries of airports/my_thirdparty

  // Options area.
  DisplayText objectIdText{settingsAreaRect};                  // object id beside the callsign choice
  DisplayValue<bool> timeShiftUsable{true, settingsAreaRect};  // time-shift captions black, not grey

  // Parking statistics.
  DisplayText parkAirportText{parkingStatsRect};
  DisplayText parkFileCode{parkingStatsRect};       // airport code of the park airport's stand file
  DisplayText parkPublisherText{parkingStatsRect};  // publisher named in that file
  DisplayText qualityText{parkingStatsRect};        // that file's quality factor
  DisplayValue<bool> parkFileRead{false, parkingStatsRect};
  DisplayValue<bool> handmadeFile{false, parkingStatsRect};
  DisplayValue<bool> softMarker{false, parkingStatsRect};  // the plan uses the soft stand history
  DisplayValue<bool> weekMarker{false, parkingStatsRect};  // the plan uses the week history
  DisplayValue<bool> reservedStandFound{false, parkingStatsRect};
  DisplayValue<float> staticParkedHours{-1.0F, parkingStatsRect};  // mean; -1 unknown
  DisplayValue<float> liveParkedHours{-1.0F, parkingStatsRect};    // mean; -1 unknown
  DisplayValue<int64_t> liveParkedCount{0, parkingStatsRect};      // active live aircraft parked
  DisplayValue<int64_t> staticCount{0, parkingStatsRect};
  DisplayValue<int64_t> standCount{0, parkingStatsRect};
  DisplayValue<int64_t> pendingStaticCount{0, parkingStatsRect};  // planned, not yet placed
  DisplayValue<int32_t> maxParkCount{0, parkingStatsRect};        // statics wanted
  DisplayValue<int32_t> maxParkPercent{0, parkingStatsRect};      // maxParkCount in % of the stands
  DisplayValue<int32_t> standUpdateCount{0, parkingStatsRect};    // stand-history updates this run

  // From the park airport's stand file and the list of park airports: the file is loaded
  // (the renewal caption), its RT_traffic_week value (0 when absent), the reserved stand.
  DisplayValue<bool> parkAirportLoaded{false, settingsAreaRect};
  DisplayValue<int32_t> rtTrafficWeek{0, parkingStatsRect};
  DisplayText reservedStandName{parkingStatsRect};
  // From the airport scan: the airport files put into tblo.zip (the request to mail it).
  DisplayValue<int64_t> tbloAirportCount{0, settingsAreaRect};
};

extern DisplayState displayState;

// Run reset: the values of a run back to their initial ones (the user's aircraft, its
// stand, the park airport, the service lamps, the QNH, the counts and the parked hours).
void gf_resetRunDisplay();

// Tests only: every value back to its initial one, also those the run reset keeps (the
// airport counts, the park file's details, the object id text, ...).
void gf_resetDisplayState();

}  // namespace tlx
