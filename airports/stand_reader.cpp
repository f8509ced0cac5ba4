// Reading "parkpos" and "opt" elements into the stand list.
#include "airports/stand_reader.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "airports/stand.h"
#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "core/half_hour_set.h"
#include "core/log.h"
#include "core/string_utils.h"
#include "core/user_error.h"
#include "core/xml_meta.h"
#include "refdata/registrations.h"

namespace tlx {
namespace {

// Turns the "parkpos" elements of a stand file into stands and appends them to the stand list.
// readParkpositions checks the ids and hands each element to readParkpos, which checks the
// numbers, gathers the usage options from the "opt" children and appends the finished stand.
// Faults have two degrees: a missing, empty or repeated id raises and ends the reading, while an
// unusable position, heading or radius costs only that stand.
bool lf_validLatitude(double latitude) { return std::isfinite(latitude) && std::abs(latitude) <= 90.0; }
bool lf_validLongitude(double longitude) { return std::isfinite(longitude) && std::abs(longitude) <= 180.0; }

// The reason a stand cannot be used, naming the attribute and its value; none when fine.
std::optional<std::string> lf_standFault(double latitude, double longitude, double heading, double radius) {
  if (!lf_validLatitude(latitude)) return fmt::format("latitude {}", latitude);
  if (!lf_validLongitude(longitude)) return fmt::format("longitude {}", longitude);
  if (!std::isfinite(heading)) return fmt::format("heading {}", heading);
  // The finite test is needed for NaN, which is not less than 0 and would otherwise pass as a
  // radius.
  if (!std::isfinite(radius) || radius < 0.0) return fmt::format("radius {}", radius);
  return std::nullopt;
}

// Degrees into [0, 360).
double lf_wrapDegrees(double degrees) {
  // fmod keeps the sign: 725 gives 5, while -90 stays -90 and becomes 270 in the next step.
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  // A tiny negative value plus 360 can round to exactly 360, which lies outside the range and is
  // turned into 0.
  return wrapped >= 360.0 ? 0.0 : wrapped;
}

std::vector<StandOption> lf_readOptions(const pugi::xml_node& parkpos, int32_t source) {
  std::vector<StandOption> options;
  const auto opts = parkpos.children("opt");
  // Counts the elements skipped below as well; the spare room is given back after the loop.
  options.reserve(static_cast<size_t>(std::distance(opts.begin(), opts.end())));
  int32_t number = 0;
  for (const pugi::xml_node opt : opts) {
    const std::string hours = gf_getAttributeString(opt, "hh");
    const unsigned day = opt.attribute("day").as_uint(0);
    // A missing "day" reads as 0 and so falls out here, together with days beyond 7.
    if (hours.empty() || day < 1 || day > 7) continue;
    // The number rises only for an element that is kept. If the second of three is skipped, the
    // others get 1 and 2, so the highest number equals the size of the list, on which
    // appendStandOption builds.
    options.push_back(
        readOptRecord(opt, gf_hours2bitset(hours), ++number, static_cast<int32_t>(day), source));
  }
  options.shrink_to_fit();
  return options;
}

}  // namespace

bool gf_isValidStandPosition(double latitude, double longitude) {
  return lf_validLatitude(latitude) && lf_validLongitude(longitude);
}

OptIdentity readOptIdentity(const pugi::xml_node& opt) {
  OptIdentity identity;
  const std::string callsigns = gf_getAttributeString(opt, "cs");
  const size_t colon = callsigns.find(':');
  // "AB1:CD2" gives "AB1" and "CD2". Without a colon the whole text is the first callsign, since
  // substr up to npos takes everything; any further colon stays in the second.
  identity.callsign = callsigns.substr(0, colon);
  if (colon != std::string::npos) identity.callsign2 = callsigns.substr(colon + 1);

  const std::string registration = gf_getAttributeString(opt, "reg");
  if (!registration.empty()) {
    // A registration the database does not know falls through to the "airl" and "type" attributes
    // below.
    if (const auto info = gf_findRegistration(registration)) {
      identity.airline = info->operatorCode.empty() ? info->airline : info->operatorCode;
      identity.type = info->type;
      return identity;
    }
  }
  identity.airline = gf_getAttributeString(opt, "airl");
  identity.type = gf_getAttributeString(opt, "type");
  return identity;
}

StandOption readOptRecord(const pugi::xml_node& opt, const HalfHourSet& hours, int32_t number, int32_t day,
                          int32_t source) {
  OptIdentity identity = readOptIdentity(opt);
  StandOption option;
  option.airline = std::move(identity.airline);
  option.type = std::move(identity.type);
  option.registration = gf_getAttributeString(opt, "reg");
  option.callsign = std::move(identity.callsign);
  option.callsign2 = std::move(identity.callsign2);
  option.halfHours = hours;
  option.number = number;
  option.day = day;
  option.source = source;
  // Without a "soft" attribute the option is hard; gf_standOptionMatches passes over soft ones.
  option.hard = !opt.attribute("soft").as_bool(false);
  option.coupled = opt.attribute("cpl").as_bool(false);
  return option;
}

bool readParkpos(const pugi::xml_node& parkpos, std::string id, int32_t source, std::string_view fileName) {
  const double latitude = parkpos.attribute("latitude").as_double(0.0);
  const double longitude = parkpos.attribute("longitude").as_double(0.0);
  // Missing coordinates read as 0, so an element without a position is left out here without a log
  // line. A single 0 is a real place on the equator or the prime meridian and goes on.
  if (latitude == 0.0 && longitude == 0.0) return false;
  const double radius = parkpos.attribute("radius").as_double(0.0);
  const double heading = parkpos.attribute("heading").as_double(0.0);
  // Has to precede lf_wrapDegrees, because fmod of an infinite heading would give NaN.
  if (const auto fault = lf_standFault(latitude, longitude, heading, radius)) {
    gf_logError("{}: parking position '{}' skipped, invalid {}", fileName, id, *fault);
    return false;
  }
  const bool cargo = parkpos.attribute("cargo").as_bool(false);
  const bool ramp = parkpos.attribute("ramp").as_bool(false);
  const bool helipad = parkpos.attribute("heli").as_bool(false);
  // The heading is passed in radians and the three flags are negated, so an element without these
  // attributes hands over true for each of them.
  gf_appendStand(makeStand(std::move(id), lf_readOptions(parkpos, source), latitude, longitude,
                           lf_wrapDegrees(heading) * kDegreesToRadians, radius, !cargo, !ramp, !helipad));
  return true;
}

void readParkpositions(const pugi::xml_node& document, std::string_view fileName) {
  const pugi::xml_node parkpositions = gf_childUnderRoot(document, "parkpositions");
  if (!parkpositions) return;
  // Covers this one document; ids of stands already in the list are not compared.
  std::unordered_set<std::string> seenIds;
  seenIds.reserve(512);
  int32_t number = 0;
  for (const pugi::xml_node parkpos : parkpositions.children("parkpos")) {
    // Raised before the checks, so the messages give the element's place in the file counted from
    // 1, including stands that were skipped.
    ++number;
    const pugi::xml_attribute idAttribute = parkpos.attribute("id");
    if (!idAttribute) {
      throw UserErrorException(93, fmt::format("Parking position #{} has no '{}' attribute.", number, "id"));
    }
    std::string id = gf_trimWhitespace(idAttribute.as_string());
    if (id.empty()) {
      throw UserErrorException(93,
                               fmt::format("Parking position #{} has empty '{}' attribute.", number, "id"));
    }
    // Compared after trimming, so "A1" and "A1 " clash. The set takes a copy, which leaves id
    // intact for the message and for the move below.
    if (!seenIds.insert(id).second) {
      throw UserErrorException(94, fmt::format("Parking position '{}' appears more than once.", id));
    }
    // The result is not needed: a stand skipped for bad values does not stop the reading, and its
    // id still counts as seen.
    readParkpos(parkpos, std::move(id), 1, fileName);
  }
}

}  // namespace tlx
