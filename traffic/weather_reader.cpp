// The Weather Reader thread: nearest METAR station, weather and QNH; the service lamps.
#include "traffic/weather_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/string_utils.h"
#include "engine/traffic_mailbox.h"
#include "traffic/reader_hooks.h"
#include "traffic/traffic_reader.h"

namespace tlx {

// Finds the station nearest to the user, asks for the weather there and spreads the resulting QNH
// to the traffic parser, the engine and the display. Each round of weatherLoop first needs a
// usable station from requestNearestMetar, because lf_requestWeather sends it along; waits of wrrl
// separate the requests. Failures are logged and retried, while certain statuses end the loop and
// become its end code. The flag qnhFound carries the outcome to gf_updateServiceLamps, which the
// worker calls to set both service lamps.
WeatherReader weatherReader;

namespace {

constexpr int32_t kStandardQnh = 1013;
// Turns hundredths of an inch of mercury into hPa: 2992 × 0.33865307 is about 1013.25.
constexpr double kHectopascalPerHundredthInch = 0.33865307;
// Higher than anything flies; keeps the whole-feet conversion defined.
constexpr double kMaxAltitudeFeet = 1e9;

int32_t lf_checkedInt32(double value) {
  // Written as a negated range test so that NaN, for which both comparisons are false, raises as
  // well. Converting such a value to an integer would be undefined.
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
    throw std::range_error(fmt::format("QNH {} does not fit", value));
  return static_cast<int32_t>(value);
}

int32_t lf_readQnh(const nlohmann::json& data) {
  const auto qnh = data.is_object() ? data.find("QNH") : data.end();
  if (!data.is_object() || qnh == data.end()) {
    gf_logError("No QNH found in data");
    return kStandardQnh;
  }
  // Must come before the integer test, which is true for unsigned numbers too; reading a huge one
  // as int64_t could turn it negative.
  if (qnh->is_number_unsigned()) {
    const auto value = qnh->get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw std::range_error(fmt::format("QNH {} does not fit", value));
    return static_cast<int32_t>(value);
  }
  if (qnh->is_number_integer()) {
    const auto value = qnh->get<int64_t>();
    return lf_checkedInt32(static_cast<double>(value));
  }
  if (qnh->is_number_float()) {
    // Rounding happens in single precision, which can shift a value lying just below a half:
    // 1012.49999 becomes 1012.5 as a float and rounds to 1013, where the double would give 1012.
    const auto single = static_cast<float>(qnh->get<double>());
    return lf_checkedInt32(std::round(single));
  }
  if (qnh->is_string()) {
    const auto& text = qnh->get_ref<const std::string&>();
    int32_t value = 0;
    // Leading digits are enough: "1013.6" gives 1013. Text that starts with a letter or a space,
    // or a number too large for int32_t, is logged and replaced by the standard value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc()) return value;
    gf_logError("{}: {}", "extractQNH", gf_textForLog(text));
    return kStandardQnh;
  }
  gf_logError("No QNH found in data");
  return kStandardQnh;
}

// An ICAO station code: 3 or 4 capital letters or digits. Anything else from the service
// must not go into the next request.
bool lf_isStationCode(std::string_view code) {
  if (code.size() < 3 || code.size() > 4) return false;
  return std::all_of(code.begin(), code.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Four decimals are steps of about 11 m in latitude.
std::string lf_degrees(double value) { return fmt::format("{:.4F}", value); }

// The weather request's altitude: whole feet, 0 when not above 0.
int64_t lf_wholeFeet(double altitude) {
  // The negated test also sends NaN to 0. Fractions are cut off: 35000.9 gives 35000.
  if (!(altitude > 0)) return 0;
  return static_cast<int64_t>(std::min(altitude, kMaxAltitudeFeet));
}

// One nearest-METAR request; true when a station was found. Every way out waits wrrl.
bool requestNearestMetar(WeatherReader* reader, int32_t* code) {
  bool found = false;
  try {
    // Without a GUID nothing is sent, but the wait at the end still applies.
    if (!reader->GUID.empty()) {
      const UserPositionData user = gf_userPosition();
      FormBody body;
      body.add("GUID", reader->GUID)
          .add("toffset", std::to_string(reader->toffset.load()))
          .add("lat", lf_degrees(user.latitudeDeg))
          .add("lon", lf_degrees(user.longitudeDeg));
      reader->weatherReply.clear();
      const RequestAbort abort{&reader->stop};
      const HttpsResult result = gf_postForm(reader->nmcurl_, "/v4/nearestmetar", body.text(),
                                             &reader->weatherReply, abort, reader->timeouts);
      if (result.code != 0) {
        if (!gf_httpsAborted(result))
          gf_logError("{} nearestmetar code: {}", gf_serviceTimeText(), gf_httpsFailureText(result));
      } else if (reader->weatherReply.empty()) {
        gf_logError("nearest metar: empty content{}", gf_httpsStatusNote(result));
      } else {
        const nlohmann::json reply = nlohmann::json::parse(reader->weatherReply, nullptr, false);
        const int32_t status = reply.is_discarded() ? 0 : jsonStatusOr(reply, 100);
        if (reply.is_discarded()) {
          gf_logError("nearest metar: invalid JSON");
        } else if (status == 200) {
          const nlohmann::json data = reply.value("data", nlohmann::json());
          if (!data.is_null() && !data.is_array()) throw std::runtime_error("nearest metar data is no array");
          // A null value counts as empty, so a reply without data and one with an empty array both
          // mean that there is no station. Of several entries only the first is used.
          const std::string station = data.empty() ? std::string() : jsonStringOr(data[0], "ICAO", "");
          if (station.empty()) {
            reader->station.clear();
          } else if (!lf_isStationCode(station)) {
            gf_logError("nearest metar: station code '{}' is not usable", gf_textForLog(station));
            // The old station is dropped, so a code from an earlier place does not linger after an
            // unusable reply.
            reader->station.clear();
          } else {
            reader->station = station;
            reader->qnhFound.store(true);
            found = true;
          }
        } else {
          *code = status;
          if (status == 406 || status == 500) {
            gf_logError("{} json nearestmetar {}", status, gf_textForLog(jsonStringOr(reply, "message", "")));
          }
        }
      }
    }
  } catch (const std::exception& error) {
    // The code keeps the caller's 0 here unless a status was stored before, so the loop simply
    // tries again.
    gf_logError("{}: {}", "nearestmetar", gf_textForLog(error.what()));
  }
  rateLimitWait(*reader, reader->wrrl.load());
  return found;
}

// A new QNH goes to all who use it; an unchanged one is passed on again only when it is the
// standard value (the first reply of a run may bring it).
void lf_distributeQnh(WeatherReader* reader, int32_t qnh) {
  // With 1020 in force, another 1020 stops here, whereas 1013 goes on every time. The initial
  // value could otherwise hide a first reply of 1013, and the lamp would stay at waiting.
  if (qnh == reader->qnh.load() && qnh != kStandardQnh) return;
  reader->qnh.store(qnh);
  trafficReader.qnh.store(qnh);
  engineQnh.store(qnh);
  displayState.qnh.set(qnh);
  // Only a waiting lamp is switched; any other state was set elsewhere and is kept.
  if (displayState.weatherLamp.get() == Lamp::Waiting) displayState.weatherLamp.set(Lamp::Working);
  gf_repaintLampBand();
}

// One weather request with the reply's handling; false when its status ends the loop.
bool lf_requestWeather(WeatherReader* reader, int32_t* code) {
  const UserPositionData user = gf_userPosition();
  FormBody body;
  body.add("GUID", reader->GUID)
      .add("querytype", "locwx")
      .add("toffset", std::to_string(reader->toffset.load()))
      .add("lat", lf_degrees(user.latitudeDeg))
      .add("lon", lf_degrees(user.longitudeDeg))
      .add("alt", std::to_string(lf_wholeFeet(user.altitudeFt)))
      .add("airports", reader->station);
  reader->weatherReply.clear();
  const RequestAbort abort{&reader->stop};
  const HttpsResult result = gf_postForm(reader->wrcurl_, "/v4/weather", body.text(), &reader->weatherReply,
                                         abort, reader->timeouts);
  if (result.code != 0) {
    if (!gf_httpsAborted(result))
      gf_logError("{} weather code: {}", gf_serviceTimeText(), gf_httpsFailureText(result));
    // True means that the loop goes on; a failed transfer changes neither the QNH nor qnhFound.
    return true;
  }
  if (reader->weatherReply.empty()) {
    gf_logError("Empty content?, no QNH to be found{}", gf_httpsStatusNote(result));
    return true;
  }
  const nlohmann::json reply = nlohmann::json::parse(reader->weatherReply, nullptr, false);
  if (reply.is_discarded()) {
    gf_logError("Invalid JSON: {}", gf_textForLog(reader->weatherReply));
    return true;
  }
  const int32_t status = jsonStatusOr(reply, 100);
  if (status == 200) {
    // Stored before the QNH is read, so the new interval holds even if an unusable QNH raises on
    // the next line.
    reader->wrrl.store(jsonRateLimit(reply, "wrrl"));
    // A missing data member becomes null and yields the standard 1013. The clamp is the last guard
    // before the value reaches the altitude correction and the engine.
    const int32_t qnh = std::clamp(extractQNH(reply.value("data", nlohmann::json())), kMinQnh, kMaxQnh);
    lf_distributeQnh(reader, qnh);
    reader->qnhFound.store(true);
  } else if (status == 406 || status == 500) {
    gf_logError("{} json weather {}", status, gf_textForLog(jsonStringOr(reply, "message", "")));
    // The lamp falls back to waiting, while the last QNH stays in use everywhere.
    reader->qnhFound.store(false);
  } else {
    *code = status;
    return false;
  }
  return true;
}

// The cycles until stop or a status that ends them; the end code says which (9999 stop,
// 0 no GUID, else the status).
void weatherLoop(WeatherReader* reader, int32_t* code) {
  if (reader->GUID.empty()) {
    *code = 0;
    return;
  }
  while (!reader->stop.load()) {
    int32_t metarCode = 0;
    if (!requestNearestMetar(reader, &metarCode)) {
      // Only these two end the loop from the station search. Other statuses, and a 200 without a
      // station, lead to another try.
      if (metarCode == 400 || metarCode == 401) {
        *code = metarCode;
        break;
      }
      // Comes on top of the wait inside requestNearestMetar, so a failed search is followed by two
      // waits of wrrl.
      rateLimitWait(*reader, reader->wrrl.load());
      continue;
    }
    try {
      // On false the status is already in *code, and the loop leaves without a further wait.
      if (!lf_requestWeather(reader, code)) break;
    } catch (const std::exception& error) {
      gf_logError("{}: {}", "receive", gf_textForLog(error.what()));
    }
    rateLimitWait(*reader, reader->wrrl.load());
  }
  // Overwrites a status found in the same round, so a requested stop is reported as a stop.
  if (reader->stop.load()) *code = kReaderEndOnStop;
}

// A lamp shows receiving (1) or not receiving (2) when that changed since it was last set.
void lf_followLamp(bool receiving, bool* shownReceiving, DisplayValue<Lamp>* lamp) {
  // Compares with what this function last showed, not with the lamp itself, so a state set
  // elsewhere stays until reception changes.
  if (receiving == *shownReceiving) return;
  *shownReceiving = receiving;
  lamp->set(receiving ? Lamp::Working : Lamp::Waiting);
  gf_repaintLampBand();
}

}  // namespace

WeatherReader::WeatherReader() { weatherReply.reserve(trafficReplyReserve); }

int32_t extractQNH(const nlohmann::json& data) {
  const int32_t qnh = lf_readQnh(data);
  // Values up to kMaxQnh are taken as hPa, larger ones as hundredths of an inch: 1020 stays 1020,
  // and 2992 becomes 1013. The result is not limited here; lf_requestWeather does that.
  if (qnh <= kMaxQnh) return qnh;
  return static_cast<int32_t>(std::lround(qnh * kHectopascalPerHundredthInch));
}

void gf_weatherReader() {
  const ReaderThread thread{&weatherReader,   &trafficReader, &displayState.weatherLamp,
                            "Weather Reader", "Weather",      "gf_weatherReader"};
  gf_runReaderThread(thread, [](int32_t* code) { weatherLoop(&weatherReader, code); });
}

void gf_updateServiceLamps() {
  // Before the log-in and after a confirmed log-out the lamps are left alone.
  if (!displayState.loggedIn.get()) return;
  lf_followLamp(weatherReader.qnhFound.load(), &weatherReader.weatherLampOn, &displayState.weatherLamp);
  // The count changes only with a batch handed over, so a failed poll keeps the lamp as it is and
  // an empty reply turns it to waiting.
  lf_followLamp(trafficReader.lastBatchSize.load() > 0, &trafficReader.trafficLampOn,
                &displayState.trafficLamp);
}

}  // namespace tlx
