// Starting, stopping, waiting for and resetting the two service readers.
#include "traffic/reader_control.h"

#include <thread>

#include "core/log.h"
#include "core/traffic_time.h"
#include "traffic/session.h"
#include "traffic/traffic_loop.h"
#include "traffic/weather_reader.h"

namespace tlx {
namespace {

constexpr auto kPollStep = std::chrono::milliseconds(25);

// The flags are set before the thread exists. Set afterwards, they could overwrite the stopped
// flag of a body that ended at once, and a wait would then run to its limit.
void lf_start(ServiceClient* client, void (*body)()) {
  client->stopped.store(false);
  client->started.store(true);
  try {
    std::thread(body).detach();
  } catch (...) {
    client->started.store(false);
    throw;
  }
}

// A reader that was not started counts as not running, so waiting does not hang on it.
bool lf_running(const ServiceClient& client) { return client.started.load() && !client.stopped.load(); }

// Logs the handle that could not be made; true when it exists.
bool lf_renewed(bool renewed, const CurlEasy& handle) {
  if (!renewed) gf_logError("{} curl_easy_init() failed", handle.name());
  return renewed;
}

bool lf_resetTrafficReader(TrafficReader* reader) {
  bool handles = lf_renewed(resetServiceClient(reader), reader->aucurl_);
  // The renewal stands left of &&, so it is carried out even when an earlier handle failed, and
  // each failure gets its own line.
  handles = lf_renewed(reader->trcurl_.renew(), reader->trcurl_) && handles;
  handles = lf_renewed(reader->ptcurl_.renew(), reader->ptcurl_) && handles;
  reader->trafficReply.clear();
  reader->entry = {};
  reader->parkedEntry = {};
  reader->lastDataTime = 0.0;
  gf_setTrafficDataTime(0.0);
  reader->badReportTimeLogged = false;
  // Callsigns and hexids go together: the planner takes both sets at once.
  reader->seen.clear();
  reader->collectSeen.store(false);
  reader->liveList.clear();
  reader->lastBatchSize.store(0);
  // Until an elevation is set again, live altitudes are not snapped to the field.
  reader->parkElevation.set(std::nullopt);
  reader->qnh.store(1013);
  reader->boxRange = -1.0;
  reader->boxCentre = GeoPoint{};
  reader->liveBox.set(initialQueryBox);
  reader->trafficLampOn = true;
  // Armed again, so a callsign that stays blocked gives a new notice in the next run.
  reader->blockNoticeArmed = true;
  return handles;
}

bool lf_resetWeatherReader(WeatherReader* reader) {
  bool handles = lf_renewed(resetServiceClient(reader), reader->aucurl_);
  handles = lf_renewed(reader->wrcurl_.renew(), reader->wrcurl_) && handles;
  handles = lf_renewed(reader->nmcurl_.renew(), reader->nmcurl_) && handles;
  reader->weatherReply.clear();
  reader->qnh.store(1013);
  reader->qnhFound.store(false);
  reader->weatherLampOn = true;
  reader->station.clear();
  return handles;
}

}  // namespace

void gf_startWeatherReader() { lf_start(&weatherReader, &gf_weatherReader); }

void gf_startTrafficReader() { lf_start(&trafficReader, &gf_trafficReader); }

// Returns at once; the threads may still be finishing a request, so wait before touching their
// objects.
void gf_stopReaders() {
  trafficReader.stop.store(true);
  weatherReader.stop.store(true);
}

bool gf_waitForReadersStopped(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The readers are checked before the clock, so a limit of 0 still succeeds if both have stopped.
  while (lf_running(trafficReader) || lf_running(weatherReader)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

void gf_endServiceSession(std::chrono::milliseconds limit) {
  if (weatherReader.GUID.empty()) return;
  gf_stopReaders();
  if (!gf_waitForReadersStopped(limit)) {
    gf_logError("The service readers did not stop within {} seconds, no log-out",
                std::chrono::duration<double>(limit).count());
    return;
  }
  gf_deauthenticate(&trafficReader);
}

// Sets no stop flag itself. Readers that were not told to stop earlier use up the limit, and the
// result is false.
bool gf_resetReaders(std::chrono::milliseconds limit) {
  if (!gf_waitForReadersStopped(limit)) {
    gf_logError("gf_resetReaders: a service reader still runs, the readers are not reset");
    return false;
  }
  // Two separate calls, so the weather reader is reset even if a traffic handle failed.
  const bool traffic = lf_resetTrafficReader(&trafficReader);
  const bool weather = lf_resetWeatherReader(&weatherReader);
  return traffic && weather;
}

}  // namespace tlx
