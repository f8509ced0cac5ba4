// Parked-traffic requests: served by the Traffic Reader, asked for and filtered by the worker.
#include "traffic/parked_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "core/log.h"
#include "core/settings_table.h"
#include "core/string_utils.h"
#include "core/traffic_time.h"
#include "engine/park_airport.h"
#include "traffic/parked_line.h"

namespace tlx {
namespace {

constexpr double kParkedRangeNm = 3.0;
constexpr int32_t kSlotsPerDay = 48;

// One parked request into reader->parkedList; its ParkedResult.
int32_t lf_parkedRequest(TrafficReader* reader, const LatLonBox& box) {
  // The request is made under the session's GUID, so before a log-in it fails without anything
  // being sent.
  if (reader->GUID.empty()) return kParkedFailed;
  reader->trafficReply.clear();
  reader->parkedList.clear();
  FormBody body;
  // Two decimals move an edge of the box by at most 0.005 degrees, about 0.3 nm in latitude:
  // 52.3086 is sent as 52.31.
  body.add("GUID", reader->GUID)
      .add("top", fmt::format("{:.2F}", box.top))
      .add("bottom", fmt::format("{:.2F}", box.bottom))
      .add("left", fmt::format("{:.2F}", box.left))
      .add("right", fmt::format("{:.2F}", box.right))
      .add("querytype", "parkedtraffic")
      .add("toffset", std::to_string(reader->toffset.load()));
  const RequestAbort abort{&reader->stop};
  const HttpsResult transfer = gf_postForm(reader->ptcurl_, "/v4/traffic", body.text(), &reader->trafficReply,
                                           abort, reader->timeouts);
  // A transfer cut short by the stop flag is an ordinary shutdown and gets no error line, though
  // it still counts as failed.
  if (transfer.code != 0) {
    if (!gf_httpsAborted(transfer))
      gf_logError("{} curl parkedtraffic code: {}", gf_serviceTimeText(), gf_httpsFailureText(transfer));
    return kParkedFailed;
  }
  if (reader->trafficReply.empty()) {
    gf_logError("parkedtraffic: empty content{}", gf_httpsStatusNote(transfer));
    return kParkedFailed;
  }
  if (!gf_tryParseReply(&reader->replyParser, &reader->trafficReply)) {
    gf_logError("parkedtraffic: invalid JSON");
    return kParkedFailed;
  }
  const ReplyParser& reply = reader->replyParser;
  // A reply without a status counts as 100, which the worker then reports as an error status.
  const int32_t status = gf_replyStatusOr(reply, 100);
  if (status == 200) {
    reader->rrl.store(gf_replyRateLimit(reply, "rrl"));
    gf_forEachDataMember(reply, &reader->parkedEntry,
                         [reader](std::string_view name) { processParkedTrafficLine(reader, name); });
    return kParkedDone;
  }
  // Counts as an answered request: the list was cleared above, so the worker gets success with no
  // aircraft.
  if (status == 406) {
    gf_logError("parkedtraffic msg: {}", gf_textForLog(gf_replyStringOr(reply, "message", "")));
    return kParkedDone;
  }
  return status;
}

// Age in half hours into each slot, the old ones dropped, youngest first, one per stand
// and per callsign.
std::vector<ParkedTrafficRecord> lf_filterParked(std::vector<ParkedTrafficRecord> list) {
  const int32_t now = gf_halfHourSlot();
  for (ParkedTrafficRecord& record : list) {
    // Slots wrap at midnight UTC. With now at slot 5, a report from slot 46 gives -41, and adding
    // 48 makes it 7, or three and a half hours.
    record.slot = now - record.slot;
    if (record.slot < 0) record.slot += kSlotsPerDay;
  }
  if (!RT_PARKTRAFFIC_ONLY.current.load()) {
    const int32_t maxAge = MAX_FIT.current.load();
    // The limit counts half hours and is inclusive: a MAX_FIT of 12 keeps reports up to slot age
    // 12.
    std::erase_if(list, [maxAge](const ParkedTrafficRecord& record) { return record.slot > maxAge; });
  }
  // The loop below keeps the first record of a stand or callsign, so this order decides that the
  // youngest wins. Equal ages stay in the order of the reply.
  std::stable_sort(list.begin(), list.end(), [](const ParkedTrafficRecord& a, const ParkedTrafficRecord& b) {
    return a.slot < b.slot;
  });
  std::vector<ParkedTrafficRecord> kept;
  std::unordered_set<std::string> stands;
  std::unordered_set<std::string> callsigns;
  for (ParkedTrafficRecord& record : list) {
    if (stands.contains(record.stand)) continue;
    if (!record.callsign.empty() && callsigns.contains(record.callsign)) continue;
    // Names are noted for kept records alone. If A1 with callsign X is kept, B2 with X is skipped,
    // yet a later B2 with Y still gets its place.
    stands.insert(record.stand);
    if (!record.callsign.empty()) callsigns.insert(record.callsign);
    kept.push_back(std::move(record));
  }
  return kept;
}

}  // namespace

void requestParkedTraffic(TrafficReader* reader) {
  ParkedExchange& parked = reader->parked;
  uint64_t generation = 0;
  LatLonBox box;
  {
    // Generation and box are copied together and the lock is released before the transfer. The
    // worker can thus give up on time while the request is still running.
    std::lock_guard lock(parked.mutex);
    generation = parked.generation;
    box = parked.box;
  }
  int32_t result = kParkedFailed;
  try {
    result = lf_parkedRequest(reader, box);
  } catch (const std::exception& error) {
    // Answered as failed, so that the worker does not wait for its time-out.
    gf_logError("{}: {}", "parkedtraffic", gf_textForLog(error.what()));
  }
  {
    std::lock_guard lock(parked.mutex);
    // The generation rules out an answer to an abandoned request, the pending state a second
    // answer to the same one.
    if (generation == parked.generation && parked.result == kParkedPending) {
      parked.result = result;
      parked.records = std::move(reader->parkedList);
    }
  }
  parked.answered.notify_all();
  // An answer that was not published still has its records here, and a moved-from list has no
  // promised content.
  reader->parkedList.clear();
}

bool gf_getParkedTraffic(std::vector<ParkedTrafficRecord>* records, std::chrono::milliseconds limit) {
  TrafficReader& reader = trafficReader;
  ParkedExchange& parked = reader.parked;
  const LatLonBox box = gf_boxAround(gf_activeParkAirport()->position, kParkedRangeNm);
  int32_t result = kParkedPending;
  std::vector<ParkedTrafficRecord> list;
  {
    std::unique_lock lock(parked.mutex);
    // The box and the cleared result are in place before the flag is raised, all under the mutex.
    // A reader that sees the flag must take the same mutex and so finds this request complete.
    ++parked.generation;
    parked.box = box;
    parked.result = kParkedPending;
    parked.records.clear();
    reader.parkedRequested.store(true);
    // The condition is tested again at each wake-up, so a notification for an outdated answer does
    // not end the wait.
    if (!parked.answered.wait_for(lock, limit, [&parked] { return parked.result != kParkedPending; })) {
      // Not sent yet: it need not be; in flight: its answer is for a past generation.
      reader.parkedRequested.store(false);
      ++parked.generation;
      lock.unlock();
      gf_logLine("ParkedTraffic receiving timed out after {} seconds",
                 std::chrono::duration<double>(limit).count());
      return false;
    }
    result = parked.result;
    list = std::move(parked.records);
  }
  // The mutex is free by now, so logging, throwing and filtering do not hold up the reader.
  switch (result) {
    case kParkedDone:
      break;
    case kParkedFailed:
      return false;
    case 400:
      throw std::runtime_error("RT API parameter fault");
    case 401:
      gf_logError("RT Parkedtraffic: re-authentication to RT API is needed {}", "ORVA");
      return false;
    case 403:
      throw std::runtime_error(
          "RT Parkedtraffic: the service refuses parked traffic for this account (status 403)");
    default:
      if (result > 0) {
        gf_logError("RT Parkedtraffic error status: {}", result);
        return false;
      }
      break;
  }
  *records = lf_filterParked(std::move(list));
  return true;
}

}  // namespace tlx
