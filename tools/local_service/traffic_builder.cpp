// Live and parked traffic entries as the live-traffic service writes them.
#include "tools/local_service/traffic_builder.h"

#include <fmt/format.h>

#include <cmath>

namespace tlx::local_service {

nlohmann::json gf_liveEntry(const LiveEntryFields& fields) {
  nlohmann::json entry = nlohmann::json::array();
  // The array gets its full length first, so the assignments below can go by position and the
  // unlisted positions stay null.
  for (int i = 0; i < liveindex::count; ++i) entry.push_back(nullptr);
  entry[liveindex::hexid] = fields.hexid;
  entry[liveindex::lat] = fields.lat;
  entry[liveindex::lon] = fields.lon;
  entry[liveindex::track] = fields.track;
  entry[liveindex::altitude] = fields.altitude;
  entry[liveindex::groundSpeed] = fields.groundSpeed;
  entry[liveindex::type] = fields.type;
  entry[liveindex::registration] = fields.registration;
  entry[liveindex::time] = fields.time;
  entry[liveindex::origin] = fields.origin;
  entry[liveindex::destination] = fields.destination;
  entry[liveindex::callsign] = fields.callsign;
  entry[liveindex::verticalRate] = fields.verticalRate;
  entry[liveindex::source] = fields.source;
  entry[liveindex::airspeed] = fields.airspeed;
  entry[liveindex::bank] = fields.bank;
  entry[liveindex::trueHeading] = fields.trueHeading;
  entry[liveindex::category] = fields.category;
  return entry;
}

// The hexid is left out of the array; the caller uses it as the member name.
nlohmann::json gf_parkedEntry(const ParkedEntryFields& fields) {
  nlohmann::json entry = nlohmann::json::array();
  for (int i = 0; i < parkedindex::count; ++i) entry.push_back(nullptr);
  // A double stays a floating-point JSON number even when whole (52.0), which readers of
  // parked entries insist on.
  entry[parkedindex::lat] = fields.lat;
  entry[parkedindex::lon] = fields.lon;
  entry[parkedindex::stand] = fields.stand;
  entry[parkedindex::type] = fields.type;
  entry[parkedindex::registration] = fields.registration;
  // 1700000000.0 is written as 1700000000, while 1700000000.5 stays a fraction. The bound keeps
  // the cast within int64_t and below 2^53, up to which a double holds every whole number. It also
  // stops infinity, which equals its own floor; NaN already fails the first comparison.
  if (std::floor(fields.time) == fields.time && std::fabs(fields.time) < 9e15) {
    entry[parkedindex::time] = static_cast<int64_t>(fields.time);
  } else {
    entry[parkedindex::time] = fields.time;
  }
  entry[parkedindex::callsign] = fields.callsign;
  return entry;
}

// Pads with zeros on the left, so 0x4ca becomes "0004ca". Six is a minimum width: a value above 24
// bits gives more digits and is not cut.
std::string gf_hexidText(uint32_t hexid) { return fmt::format("{:06x}", hexid); }

}  // namespace tlx::local_service
