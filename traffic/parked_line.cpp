// processParkedTrafficLine: one parked entry to a filtered ParkedTrafficRecord.
#include "traffic/parked_line.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "core/log.h"
#include "core/settings_table.h"
#include "core/string_utils.h"
#include "core/traffic_time.h"
#include "engine/park_airport.h"
#include "liveries/category_liveries.h"
#include "refdata/aircraft_types.h"
#include "refdata/registrations.h"
#include "traffic/entry_reading.h"
#include "traffic/reader_hooks.h"

namespace tlx {
namespace {

// Element positions of a parked entry.
namespace element {
constexpr size_t lat = 0;
constexpr size_t lon = 1;
constexpr size_t stand = 2;
constexpr size_t type = 3;
constexpr size_t registration = 4;
constexpr size_t time = 5;
constexpr size_t callsign = 6;
}  // namespace element

constexpr size_t kMaxRegistrationLength = 12;
constexpr size_t kMaxCallsignLength = 8;

// Family names the service reports for parked aircraft, and the type the program uses.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> typeSubstitutions = {{
    {"A380", "A388"},
    {"B767", "B763"},
    {"B747", "B744"},
    {"B757", "B752"},
}};

// The UTC half-hour slot of a report time rounded to whole seconds; -1 when it is no time.
int32_t lf_slotOfReportTime(double reportTime) {
  const double rounded = std::round(reportTime);
  if (!(rounded >= -9.0e18 && rounded <= 9.0e18)) return -1;
  return gf_halfHourSlotOf(static_cast<int64_t>(rounded));
}

std::string_view lf_substitutedType(std::string_view type) {
  for (const auto& [reported, used] : typeSubstitutions)
    if (type == reported) return used;
  return type;
}

std::string_view lf_cleanCallsign(std::string_view callsign) {
  if (callsign == "null" || callsign.find('@') != std::string_view::npos) return {};
  if (callsign.find("00000") != std::string_view::npos || callsign.size() > kMaxCallsignLength) return {};
  if (callsign.starts_with('.')) callsign.remove_prefix(1);
  return callsign;
}

void lf_takeIdentity(const RegistrationInfo& info, ParkedTrafficRecord* record) {
  record->airline = info.operatorCode.empty() ? info.airline : info.operatorCode;
  record->type = info.type;
}

// The registration database's airline and type; a known registration also serves as the
// missing callsign, a callsign that is a known registration as the missing registration.
void lf_completeIdentity(ParkedTrafficRecord* record) {
  if (!record->registration.empty()) {
    if (const RegistrationInfo* info = gf_findRegistration(record->registration)) {
      lf_takeIdentity(*info, record);
      if (record->callsign.empty()) record->callsign = record->registration;
    }
  } else if (!record->callsign.empty()) {
    if (const RegistrationInfo* info = gf_findRegistration(record->callsign)) {
      lf_takeIdentity(*info, record);
      record->registration = record->callsign;
    }
  }
}

void lf_parseParkedLine(TrafficReader* reader, std::string_view memberName) {
  const ServiceEntry& entry = reader->parkedEntry;
  ParkedTrafficRecord record;

  record.hexid = gf_parseHexid(memberName);
  if (record.hexid <= maxStaticHexid) return;

  // A report time that is no number raises here, and the entry is logged and dropped.
  record.slot = lf_slotOfReportTime(gf_entryNumberOrRaise(entry, element::time));

  const std::string_view registration = gf_entryText(entry, element::registration);
  if (registration.size() <= kMaxRegistrationLength) record.registration = gf_nullAsEmpty(registration);

  const std::string_view type = gf_entryText(entry, element::type);
  if (type != "0" && type != "ZZZZ") record.type = lf_substitutedType(type);

  record.lat = gf_entryFloat(entry, element::lat);
  record.lon = gf_entryFloat(entry, element::lon);
  gf_checkEntryPosition(record.lat, record.lon, "lalo:");

  record.callsign = lf_cleanCallsign(gf_entryText(entry, element::callsign));
  lf_completeIdentity(&record);
  if (!gf_isKnownAircraftType(record.type)) return;  // the empty type included
  if (!gf_categoryEnabled(gf_aircraftCategory(record.type))) return;

  record.marked = false;
  if (!gf_entryIsText(entry, element::stand)) return;
  record.stand = gf_entryText(entry, element::stand);

  // Only a named stand excludes: an empty name means no reserved stand, or no user stand.
  const auto parkAirport = gf_activeParkAirport();
  if (!parkAirport->reservedStand.empty() && record.stand == parkAirport->reservedStand) return;
  const std::string userStand = gf_userStandName();
  if (!userStand.empty() && record.stand == userStand) return;

  reader->parkedList.push_back(std::move(record));
}

}  // namespace

void processParkedTrafficLine(TrafficReader* reader, std::string_view memberName) {
  try {
    lf_parseParkedLine(reader, memberName);
  } catch (const SilentDropError&) {
    // A position off the globe: dropped without a line.
  } catch (const std::exception& error) {
    gf_logError("{}: {}", "processParkedTrafficLine", gf_textForLog(error.what()));
  }
}

}  // namespace tlx
