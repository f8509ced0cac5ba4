// The Traffic Reader thread: buffered start, live polls, the live query box.
#include "traffic/traffic_loop.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "core/display_state.h"
#include "core/log.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/string_utils.h"
#include "core/traffic_time.h"
#include "engine/traffic_mailbox.h"
#include "traffic/live_line.h"
#include "traffic/parked_request.h"
#include "traffic/reader_hooks.h"
#include "traffic/weather_reader.h"

namespace tlx {
namespace {

// Feeds the engine with live traffic, first from one buffered reply and then from repeated polls.
// Each reply is gathered in trafficReply, parsed by replyParser, turned into records in liveList
// and handed over with a delay in seconds; the entries view into trafficReply, so a reply must be
// used up before the next POST. trafficLoop alternates polls with parked-traffic requests and puts
// a wait of rrl after each. Apart from that, gf_updateQueryBox runs on the worker thread and
// reaches the polls through the locked liveBox.
constexpr int32_t kRegularDelay = 30;
constexpr int32_t kBufferCount = 5;
constexpr int32_t kBufferSeconds = 6;
constexpr size_t kLiveEntrySize = 48;
constexpr double kUnknownPosition = 0.0001;
constexpr double kBoxMoveThreshold = 0.00015;

// Every member of data (of its member group, when given) holding exactly 48 elements goes
// through processLine; member names are not used.
void lf_parseLiveData(TrafficReader* reader, std::string_view group) {
  gf_forEachDataValue(reader->replyParser, group, kLiveEntrySize, &reader->entry,
                      [reader](std::string_view) { processLine(reader); });
}

// The parsed list to the engine; the list is empty afterwards and keeps its room.
void lf_handOver(TrafficReader* reader, int32_t delaySeconds) {
  // Recorded even when the engine then refuses the batch; the traffic lamp follows this count and
  // shows waiting at 0.
  reader->lastBatchSize.store(static_cast<int64_t>(reader->liveList.size()));
  if (reader->liveList.empty()) {
    reader->lastDataTime = 0.0;
    gf_setTrafficDataTime(0.0);
  }
  try {
    gf_intakeTrafficBatch(&reader->liveList, delaySeconds);
  } catch (...) {
    // Without this the records of a failed batch would stay in the list and go out again with the
    // next reply. The caller logs the error.
    reader->liveList.clear();
    throw;
  }
  reader->liveList.clear();
  // Gives the list its room back in case the intake took over its storage; otherwise this does
  // nothing.
  reader->liveList.reserve(liveListReserve);
}

// The live and buffered bodies.
FormBody lf_trafficBody(const TrafficReader& reader) {
  // One locked copy, so that the four edges belong to the same box even if the worker replaces it
  // meanwhile.
  const LatLonBox box = reader.liveBox.get();
  FormBody body;
  body.add("GUID", reader.GUID)
      .add("top", fmt::format("{:.2F}", box.top))
      .add("bottom", fmt::format("{:.2F}", box.bottom))
      .add("left", fmt::format("{:.2F}", box.left))
      .add("right", fmt::format("{:.2F}", box.right))
      .add("querytype", "locationtraffic")
      .add("toffset", std::to_string(reader.toffset.load()));
  return body;
}

// One POST on the traffic handle into trafficReply.
HttpsResult lf_postTraffic(TrafficReader* reader, const FormBody& body) {
  // gf_postForm appends, so the previous reply has to go first.
  reader->trafficReply.clear();
  const RequestAbort abort{&reader->stop};
  return gf_postForm(reader->trcurl_, "/v4/traffic", body.text(), &reader->trafficReply, abort,
                     reader->timeouts);
}

// The buffered start: five snapshots, oldest first, each handed to the engine at once
// with its offset. True when the reply had data. Every way out waits rrl.
bool requestBufferedTraffic(TrafficReader* reader, int32_t* code) {
  if (reader->GUID.empty()) return false;
  bool result = false;
  // Becomes true once snapshots are being handed over. If the third of them raises, the first two
  // are already with the engine, and the catch below therefore still reports success.
  bool reading = false;
  try {
    FormBody body = lf_trafficBody(*reader);
    body.add("buffercount", std::to_string(kBufferCount)).add("buffertime", std::to_string(kBufferSeconds));
    const HttpsResult transfer = lf_postTraffic(reader, body);
    if (transfer.code != 0) {
      if (!gf_httpsAborted(transfer))
        gf_logError("{} buffer traffic code: {}", gf_serviceTimeText(), gf_httpsFailureText(transfer));
    } else if (reader->trafficReply.empty()) {
      gf_logError("buffer traffic: empty content{}", gf_httpsStatusNote(transfer));
    } else {
      gf_parseReply(&reader->replyParser, &reader->trafficReply);
      const ReplyParser& reply = reader->replyParser;
      const int32_t status = gf_replyStatusOr(reply, 100);
      if (status == 200) {
        reader->rrl.store(gf_replyRateLimit(reply, "rrl"));
        // Set before the first line is parsed, since lines accepted earlier would be missing from
        // the seen sets.
        reader->collectSeen.store(true);
        if (gf_replyHasData(reply)) {
          reading = true;
          for (int32_t i = 0; i < kBufferCount; ++i) {
            // The highest index is the oldest snapshot: i = 0 reads buffer_4 with offset 0 and i =
            // 4 reads buffer_0 with offset 24. The live polls carry on the 6 s steps with their
            // delay of 30.
            lf_parseLiveData(reader, fmt::format("buffer_{}", kBufferCount - 1 - i));
            lf_handOver(reader, kBufferSeconds * i);
          }
          result = true;
        }
      } else {
        *code = status;
        if (status == 406)
          gf_logError(" buffer traffic msg {}", gf_textForLog(gf_replyStringOr(reply, "message", "")));
      }
    }
  } catch (const std::exception& error) {
    gf_logError("{}: {}", "buffer", gf_textForLog(error.what()));
    result = reading;
  }
  rateLimitWait(*reader, reader->rrl.load());
  if (reader->stop.load()) {
    *code = kReaderEndOnStop;
    return false;
  }
  return result;
}

// One live poll; the status that ends the loop, or none.
std::optional<int32_t> lf_livePoll(TrafficReader* reader) {
  // The body is built anew for each poll, which is how a moved box or a changed toffset takes
  // effect.
  const HttpsResult transfer = lf_postTraffic(reader, lf_trafficBody(*reader));
  if (transfer.code != 0) {
    if (!gf_httpsAborted(transfer))
      gf_logError("curl traffic code:{} = {}", transfer.code, gf_httpsFailureText(transfer));
    // A failed transfer costs this poll only; no end status means that the loop goes on.
    return std::nullopt;
  }
  if (reader->trafficReply.empty()) {
    gf_logError("traffic receive: empty content{}", gf_httpsStatusNote(transfer));
    return std::nullopt;
  }
  gf_parseReply(&reader->replyParser, &reader->trafficReply);
  const ReplyParser& reply = reader->replyParser;
  // The fallback 100 is neither 200 nor 406, so it ends the loop like any other unexpected status.
  const int32_t status = gf_replyStatusOr(reply, 100);
  if (status == 200) {
    reader->rrl.store(gf_replyRateLimit(reply, "rrl"));
    lf_parseLiveData(reader, {});
    lf_handOver(reader, kRegularDelay);
  } else if (status == 406) {
    gf_logError("{} curl traffic msg: {}", gf_serviceTimeText(),
                gf_textForLog(gf_replyStringOr(reply, "message", "")));
  } else {
    return status;
  }
  return std::nullopt;
}

// The buffered start and the polls until stop or a status that ends them; the end code
// says which (9999 stop, 0 no GUID, else the status).
void trafficLoop(TrafficReader* reader, int32_t* code) {
  if (reader->GUID.empty()) {
    *code = 0;
    return;
  }
  int32_t bufferCode = 0;
  // A failed buffered start is only logged. Its code stays in a local variable and does not become
  // the thread's end code, and the live polls begin regardless.
  if (!requestBufferedTraffic(reader, &bufferCode) && !reader->stop.load())
    gf_logError("buffer failed {}", bufferCode);
  if (!reader->stop.load()) {
    reader->firstData.store(true);
    while (!reader->stop.load()) {
      // Reading and clearing in one step keeps a request that arrives while this one is being
      // served; it is then found on the next round.
      if (reader->parkedRequested.exchange(false)) {
        requestParkedTraffic(reader);
        rateLimitWait(*reader, reader->rrl.load());
        continue;
      }
      std::optional<int32_t> ended;
      // An exception leaves ended empty, so a single unreadable reply does not stop the polling.
      try {
        ended = lf_livePoll(reader);
      } catch (const std::exception& error) {
        gf_logError("{}: {}", "receive", gf_textForLog(error.what()));
      }
      if (ended) {
        *code = *ended;
        break;
      }
      rateLimitWait(*reader, reader->rrl.load());
    }
  }
  reader->firstData.store(false);
  // A stop outranks a service status that arrived in the same round.
  if (reader->stop.load()) *code = kReaderEndOnStop;
}

}  // namespace

void gf_trafficReader() {
  const ReaderThread thread{&trafficReader,   &weatherReader, &displayState.trafficLamp,
                            "Traffic Reader", "Traffic",      "gf_trafficReader"};
  gf_runReaderThread(thread, [](int32_t* code) {
    try {
      trafficLoop(&trafficReader, code);
    } catch (...) {
      // An exception that leaves the loop skips its own reset of the flag, so it is done here
      // before gf_runReaderThread gets the error.
      trafficReader.firstData.store(false);
      throw;
    }
  });
}

void gf_updateQueryBox() {
  TrafficReader& reader = trafficReader;
  const UserPositionData user = gf_userPosition();
  const GeoPoint centre{user.latitudeDeg, user.longitudeDeg};
  // Both coordinates must be near 0: latitude 0 with longitude 10 is a valid place on the equator.
  if (std::fabs(centre.latitude) <= kUnknownPosition && std::fabs(centre.longitude) <= kUnknownPosition)
    return;
  const double range = rangeNm.load();
  // Compared with the centre of the last computed box, not of the last call, so slow drift adds
  // up: steps of 0.00006 degrees give 0.00006, 0.00012 and then 0.00018, which recomputes. The
  // initial boxRange of -1 lets the first call through for any real range.
  if (std::fabs(centre.latitude - reader.boxCentre.latitude) < kBoxMoveThreshold &&
      std::fabs(centre.longitude - reader.boxCentre.longitude) < kBoxMoveThreshold &&
      range == reader.boxRange)
    return;
  reader.boxRange = range;
  reader.boxCentre = centre;
  reader.liveBox.set(gf_boxAround(centre, range));
}

}  // namespace tlx
