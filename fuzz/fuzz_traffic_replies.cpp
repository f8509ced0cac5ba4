// Fuzzing the service's replies as the Traffic and Weather Readers take them apart: the
// first byte chooses a live reply (every 48-element member of "data" and of its buffer_0
// through processLine), a parked reply (every member of "data" through processParkedTrafficLine) or a weather
// reply (the QNH of "data"); the rest is the reply's body.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/geodesy.h"
#include "engine/park_airport.h"
#include "fuzz/fuzz_folder.h"
#include "traffic/live_line.h"
#include "traffic/parked_line.h"
#include "traffic/reply_reading.h"
#include "traffic/traffic_reader.h"
#include "traffic/weather_reader.h"

namespace tlx {
namespace {

constexpr GeoPoint kEham{52.3086, 4.7639};
constexpr size_t kLiveEntrySize = 48;

// A reader as a run starts it, the user at EHAM; a fresh one per input resets every
// filter's state (seen sets, blocked-callsign notice, last report time).
std::unique_ptr<TrafficReader> lf_freshReader() {
  auto reader = std::make_unique<TrafficReader>();
  reader->queryPosition.set(kEham);
  reader->parkElevation.set(-11.0);
  return reader;
}

// The reply's "data", or null when the reply is no JSON object (the Weather Reader logs that).
nlohmann::json lf_replyData(std::string_view body) {
  nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (reply.is_discarded() || !reply.is_object()) return nullptr;
  const auto data = reply.find("data");
  return data == reply.end() ? nullptr : std::move(*data);
}

// The reply's bytes in the reader's reply, as the transfer leaves them; with the head read
// as the readers read it.
bool lf_parseReply(TrafficReader* reader, std::string_view body) {
  reader->trafficReply.assign(body);
  if (!gf_tryParseReply(&reader->replyParser, &reader->trafficReply)) return false;
  (void)gf_replyStatusOr(reader->replyParser, 100);
  (void)gf_replyRateLimit(reader->replyParser, "rrl");
  (void)gf_replyStringOr(reader->replyParser, "message", "");
  return true;
}

void lf_liveReply(std::string_view body) {
  const auto reader = lf_freshReader();
  if (!lf_parseReply(reader.get(), body)) return;
  TrafficReader* live = reader.get();
  const auto parse = [live](std::string_view) { processLine(live); };
  gf_forEachDataValue(reader->replyParser, {}, kLiveEntrySize, &reader->entry, parse);
  if (gf_replyHasData(reader->replyParser))
    gf_forEachDataValue(reader->replyParser, "buffer_0", kLiveEntrySize, &reader->entry, parse);
}

void lf_parkedReply(std::string_view body) {
  const auto reader = lf_freshReader();
  if (!lf_parseReply(reader.get(), body)) return;
  TrafficReader* parked = reader.get();
  gf_forEachDataMember(reader->replyParser, &reader->parkedEntry,
                       [parked](std::string_view name) { processParkedTrafficLine(parked, name); });
}

void lf_weatherReply(std::string_view body) {
  try {
    extractQNH(lf_replyData(body));
  } catch (const std::range_error&) {
    // A QNH beyond int32: the Weather Reader's cycle logs it and goes on.
  }
}

}  // namespace
}  // namespace tlx

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tlx::gf_enterFuzzFolder("traffic_replies");
  tlx::ActiveParkAirport airport;
  airport.code = "EHAM";
  airport.iataCode = "AMS";
  airport.position = tlx::kEham;
  airport.elevationFeet = -11;
  tlx::gf_setActiveParkAirport(airport);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto input = tlx::gf_splitFuzzInput(data, size);
  if (!input) return 0;
  const std::string_view body = input->text;
  switch (input->choice % 3) {
    case 0:
      tlx::lf_liveReply(body);
      break;
    case 1:
      tlx::lf_parkedReply(body);
      break;
    default:
      tlx::lf_weatherReply(body);
      break;
  }
  return 0;
}
