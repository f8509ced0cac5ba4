// The Weather Reader: its client object and thread. Each cycle asks the service for the
// METAR station nearest to the user and then for the weather there, each followed by a
// wait of wrrl ms; a new QNH goes to the WeatherReader, the TrafficReader's altitude
// correction, the engine and the window. Also the lamp update of both services.
//
// Call order: after the log-in (traffic/session.h) the run starts the thread
// (gf_startWeatherReader, traffic/reader_control.h); the main loop calls
// gf_updateServiceLamps every 15 s.
// Threads: the thread alone uses weatherReader between the log-in and the closing down;
// qnh and qnhFound are atomic for the lamps (worker thread) and the main run's wait.
// A status of the service that ends the loop also stops the Traffic Reader and asks the
// run to end (READER ERROR with 15 s for 401, else SYSTEM ERROR).
#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <string>

#include "traffic/service_client.h"

namespace tlx {

// The QNH is kept within these (hPa).
inline constexpr int32_t kMinQnh = 900;
inline constexpr int32_t kMaxQnh = 1100;

struct WeatherReader : ServiceClient {
  WeatherReader();

  bool weatherLampOn = false;      // the weather state the lamps show (worker thread)
  CurlEasy wrcurl_{"wrcurl_"};     // weather requests
  CurlEasy nmcurl_{"nmcurl_"};     // nearest-METAR requests
  std::string weatherReply;        // reply of both
  std::string station;             // ICAO code of the nearest METAR station
  std::atomic<int32_t> qnh{1013};  // last QNH, whole hPa
  std::atomic<bool> qnhFound{false};
};

extern WeatherReader weatherReader;

// The thread's body; it sets weatherReader.stopped on every way out.
void gf_weatherReader();

// The QNH of a weather reply's "data" in whole hPa, not yet clamped: an integer as it is, a
// floating value rounded (halves away from zero), the leading digits of a text; a value
// above 1100 is hundredths of an inch of mercury and is converted. 1013 with an error line
// when there is none ("No QNH found in data") or the text has no number ("extractQNH: ...").
// A number that does not fit an int32 raises std::range_error.
int32_t extractQNH(const nlohmann::json& data);

// While logged in: the lamps follow what the readers receive (qnhFound, lastBatchSize).
void gf_updateServiceLamps();

}  // namespace tlx
