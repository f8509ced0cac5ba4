// processLine: one live entry to a filtered LiveTrafficRecord.
#include "traffic/live_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/geodesy.h"
#include "core/log.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/string_utils.h"
#include "core/traffic_time.h"
#include "engine/park_airport.h"
#include "platform/system/clock.h"
#include "traffic/entry_reading.h"
#include "traffic/reader_hooks.h"

namespace tlx {
namespace {

// Element positions of a live entry.
namespace element {
// These indices fit the live entry alone. A parked entry has its own layout, with latitude at 0
// instead of 1, so the tables in the two parsers must not be swapped or merged.
constexpr size_t hexid = 0;
constexpr size_t lat = 1;
constexpr size_t lon = 2;
constexpr size_t track = 3;
constexpr size_t altitude = 4;
constexpr size_t groundSpeed = 5;
constexpr size_t type = 8;
constexpr size_t registration = 9;
constexpr size_t time = 10;
constexpr size_t origin = 11;
constexpr size_t destination = 12;
constexpr size_t callsign = 13;
constexpr size_t verticalRate = 15;
constexpr size_t source = 17;
constexpr size_t airspeed = 20;
constexpr size_t bank = 23;
constexpr size_t trueHeading = 25;
constexpr size_t category = 28;
}  // namespace element

constexpr size_t kMaxRegistrationLength = 12;
constexpr double kGroundTrafficRadiusNm = 5.0;
constexpr double kStandardPressure = 1013.25;
constexpr double kFeetPerHectopascal = 27.0;

// Emitter categories of things that are no aircraft of ours (gliders, balloons, ...).
constexpr std::array<std::string_view, 5> droppedEmitterCategories = {"B1", "B2", "B4", "C1", "C2"};

// Callsigns of ground stations and test transmitters.
constexpr std::array<std::string_view, 4> droppedCallsigns = {"ERARMTR0", "ERARMTR1", "AIRPORT1", "00000000"};

// Matches whole texts and is case-sensitive: "B1" is found among the categories, "b1" or "B10" is
// not.
template <size_t N>
bool lf_isOneOf(const std::array<std::string_view, N>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Both limits are inclusive. With the clock at 1,700,000,000, times from 1,698,704,000 to
// 1,700,086,400 pass, so a time of 0 is refused, and so are NaN and infinity.
bool lf_isUsableReportTime(double reportTime) {
  const auto now = static_cast<double>(gf_systemNowSeconds());
  return std::isfinite(reportTime) && reportTime >= now - maxReportAgeSeconds &&
         reportTime <= now + maxReportLeadSeconds;
}

// The airspeed of an aircraft that reports none, by its altitude.
double lf_airspeedForAltitude(double altitude) {
  // Each upper bound belongs to its own step: 2000 gives 180, 2001 gives 220, and anything above
  // 20000 gives 430.
  if (altitude <= 2000) return 180;
  if (altitude <= 5000) return 220;
  if (altitude <= 10000) return 250;
  if (altitude <= 20000) return 350;
  return 430;
}

// Element 4 into the sample's altitude, corrected for the QNH and snapped to the ground;
// false when AIRBORNE_ONLY drops the line. The ground speed must be set.
bool lf_correctAltitude(const TrafficReader& reader, const ActiveParkAirport& parkAirport,
                        PositionSample* sample) {
  double altitude = gf_entryNumber(reader.entry, element::altitude);
  if (altitude > 0) {
    const double qnh = reader.qnh.load(std::memory_order_relaxed);
    // The reported altitude is taken as measured against standard pressure and moved to the local
    // QNH. With a QNH of 1023 an altitude of 3000 becomes 3000 + 9.75 * 27 = 3263.25. In low
    // pressure a small altitude would turn negative, hence the floor at 0.
    altitude = std::max(0.0, altitude + (qnh - kStandardPressure) * kFeetPerHectopascal);
    if (altitude > 0 && altitude < 14000) {
      // Without a known park elevation the fallback of -1000 makes the distance at least 1000, so
      // none of the snapping conditions below can hold.
      const double distance = altitude - reader.parkElevation.get().value_or(-1000.0);
      const double gs = sample->groundSpeed;
      const double d = std::fabs(distance);
      // The closer a target is to the field's elevation, the faster it may move and still count as
      // on the ground. At 60 ft above the field a target at 75 kt is snapped to 0 by the second
      // pair, while one at 100 kt meets none of them and keeps its altitude. At or below the field
      // the speed does not matter.
      if (distance <= 0 || (d <= 42 && gs <= 120) || (d <= 84 && gs <= 80) || (d <= 108 && gs <= 43)) {
        altitude = 0;
      }
    }
    if (sample->groundSpeed <= 35) altitude = 0;  // slow targets are on the ground, whatever they say
  } else {
    // Zero, negative and NaN altitudes all end here, because NaN fails the comparison above.
    altitude = 0;
  }
  sample->altitude = altitude;
  if (!AIRBORNE_ONLY.current.load(std::memory_order_relaxed)) return true;
  const double reference = parkAirport.code.empty() ? 0.0 : parkAirport.elevationFeet;
  return std::fabs(altitude - reference) > 300;
}

// Element 13 into the record's callsign; false when the line is dropped for it. A line of
// the blocked callsign gives one BLOCKED notice per blocked callsign.
bool lf_checkCallsign(TrafficReader* reader, LiveTrafficRecord* record) {
  const std::string_view callsign = gf_entryText(reader->entry, element::callsign);
  if (callsign == "null" || callsign.find('@') != std::string_view::npos) return true;  // stays empty
  if (lf_isOneOf(droppedCallsigns, callsign)) return false;
  record->callsign = callsign;

  // An empty setting blocks nothing, so the test for it comes first; otherwise a line with an
  // empty callsign would match it.
  const std::string blocked = BLOCK_CALLSIGN.value();
  if (blocked.empty() || blocked != callsign) return true;
  if (!reader->blockNoticeArmed && blocked != reader->lastBlockedCallsign) {
    // The user blocked another callsign since the last notice: this line gives the next.
    reader->blockNoticeArmed = true;
    reader->lastBlockedCallsign.clear();
  }
  // The first line of a blocked callsign disarms the notice and remembers the callsign. Later
  // lines of the same callsign find both unchanged and are dropped quietly.
  if (reader->blockNoticeArmed) {
    reader->blockNoticeArmed = false;
    reader->lastBlockedCallsign = blocked;
    gf_postBlockedNotice(record->hexid);
    gf_setStatusText(fmt::format("Live aircraft '{}' blocked", gf_textForLog(blocked)), true);
  }
  return false;
}

// The checks run on a local record, and the reader's list is touched in the last statement alone.
// An early return or an exception therefore leaves no half-filled record behind.
void lf_parseLine(TrafficReader* reader) {
  const ServiceEntry& entry = reader->entry;
  LiveTrafficRecord record;
  PositionSample& sample = record.sample;

  record.dataTime = gf_entryNumber(entry, element::time);
  if (!lf_isUsableReportTime(record.dataTime)) {
    // Such a time must not reach the traffic time or the engine's timing of the batch.
    if (!reader->badReportTimeLogged) {
      reader->badReportTimeLogged = true;
      gf_logLine("processLine: unusable report time {}, such lines are dropped", record.dataTime);
    }
    return;
  }
  // Set ahead of the remaining filters, so a line dropped further down still moves the traffic
  // time.
  reader->lastDataTime = record.dataTime;
  gf_setTrafficDataTime(record.dataTime);

  const std::string_view registration = gf_entryText(entry, element::registration);
  // Twelve characters pass, thirteen drop the whole line. The parked parser differs: it goes on
  // with an empty registration instead.
  if (registration.size() > kMaxRegistrationLength) return;
  record.registration = gf_nullAsEmpty(registration);

  std::string_view type = gf_entryText(entry, element::type);
  if (type == "0" || type == "ZZZZ") type = {};
  if (type.empty()) return;
  const std::string_view category = gf_entryText(entry, element::category);
  if (!category.empty() && category != "null") {
    if (lf_isOneOf(droppedEmitterCategories, category)) return;
    if (gf_isNonAircraftCategory(type)) return;
  }
  record.type = type;

  sample.lat = gf_entryNumber(entry, element::lat);
  sample.lon = gf_entryNumber(entry, element::lon);
  // A position out of range leaves through SilentDropError, so the distance below is computed from
  // checked coordinates.
  gf_checkEntryPosition(sample.lat, sample.lon, "lalo: ");
  const GeoPoint position{sample.lat, sample.lon};
  if (gf_distanceNm(reader->queryPosition.get(), position) > rangeNm.load(std::memory_order_relaxed)) return;

  if (gf_entryText(entry, element::source) == "adsb_icao") {
    const double heading = gf_entryNumber(entry, element::trueHeading);
    if (heading > 360) throw SilentDropError(fmt::format("true heading: {:.2F}", heading));
    // A heading of 0 is stored as a full turn and not as 0. A negative number leaves the optional
    // empty, and with it adsbHeading false.
    if (heading == 0) {
      sample.trueHeading = kFullTurn;
    } else if (heading > 0) {
      sample.trueHeading = heading * kDegreesToRadians;
    }
    sample.adsbHeading = sample.trueHeading.has_value();
  }

  record.hexid = gf_parseHexid(gf_entryText(entry, element::hexid));
  if (record.hexid <= maxStaticHexid) return;

  sample.groundSpeed = gf_entryNumber(entry, element::groundSpeed);
  // Fetched once and kept, so that the altitude check and the ground radius below refer to the
  // same airport.
  const auto parkAirport = gf_activeParkAirport();
  if (!lf_correctAltitude(*reader, *parkAirport, &sample)) return;
  // Follows the corrected altitude, not the reported one. A target at 5000 ft with 20 kt was set
  // to 0 and is ground traffic from here on.
  sample.airborne = sample.altitude > 0;

  if (!lf_checkCallsign(reader, &record)) return;
  if (record.registration.empty() && record.callsign.empty()) return;

  // Comes before the ground filter, so aircraft on the ground far from the park airport are still
  // noted as seen. The callsign may be empty here if the registration is not.
  if (reader->collectSeen.load()) reader->seen.insert(record.callsign, record.hexid);

  // Ground traffic needs a park airport to be near to; without one it is dropped altogether.
  if (!sample.airborne) {
    if (parkAirport->code.empty()) return;
    if (gf_distanceNm(parkAirport->position, position) > kGroundTrafficRadiusNm) return;
  }

  sample.track = gf_entryNumber(entry, element::track);
  // A track of 0 is treated as not given when a heading is known. The heading is in radians and
  // the track in degrees, so a heading of 90 comes back as a track of 90.
  if (sample.track == 0 && sample.trueHeading) sample.track = *sample.trueHeading * kRadiansToDegrees;
  sample.verticalRate = gf_entryNumber(entry, element::verticalRate);
  record.origin = gf_nullAsEmpty(gf_entryText(entry, element::origin));
  record.destination = gf_nullAsEmpty(gf_entryText(entry, element::destination));

  if (sample.airborne) {
    const double bank = gf_entryNumber(entry, element::bank);
    // The values 0 and -1 leave the sample's bank untouched. Others change sign as well as unit:
    // 20 becomes about -0.349.
    if (bank != 0 && bank != -1) sample.bank = -bank * kDegreesToRadians;
  }

  const double reported = gf_entryNumber(entry, element::airspeed);
  // A reported 0 is a real value and is kept; an element that is no number, or -1, gets the
  // estimate. This uses the corrected altitude, so 8000 gives 250 and a target on the ground 180.
  sample.airspeed = gf_entryIsNumber(entry, element::airspeed) && reported != -1
                        ? reported
                        : lf_airspeedForAltitude(sample.altitude);

  sample.parked = false;
  reader->liveList.push_back(std::move(record));
}

}  // namespace

void processLine(TrafficReader* reader) {
  try {
    lf_parseLine(reader);
  } catch (const SilentDropError&) {
    // A position or heading out of range: dropped without a line.
  } catch (const std::exception& error) {
    gf_logLine("{}: {}", "processLine", gf_textForLog(error.what()));
  }
}

}  // namespace tlx
