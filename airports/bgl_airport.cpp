// One airport record of a BGL file: its header, helipads and parking positions, and the
// ids of its stands.
#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "airports/bgl_decoder.h"
#include "airports/stand.h"

namespace tlx {
namespace {

// Decodes one airport record of a BGL file, given as 32-bit words, into an AirportFile with its
// stands. decodeAirportRecord first asks for a link, then reads the altitude and walks the
// subrecords, passing helipads and parking positions to their decoders. The decoders share a
// BglAirportContext, which holds the airport being filled, the ids in use, and the helipad
// positions and counter. Entries with unusable values are left out, while damaged sizes end the
// walk. An airport that was not linked is handed on for writing when the walk is over.
constexpr uint32_t kHelipadRecord = 0x26;
constexpr uint32_t kTaxiwayParkingRecord = 0xE7;
constexpr size_t kAirportSubrecordsWord = 17;  // byte 68
constexpr size_t kParkingEntryWords = 14;      // 56 bytes before the airline codes
// Bounds the walk even if the sizes in a damaged file hardly move it forward.
constexpr int32_t kMaxSubrecords = 5000;
constexpr double kMetresPerNm = 1852.0;

// The raw value counts from the north pole southwards: 0 is 90 degrees and 2^28 (268435456) is the
// equator. Larger values can run far below -90, which lf_validPosition refuses.
double lf_latitude(uint32_t raw) { return 90.0 - raw * 3.3527612686157227e-7; }
double lf_longitude(uint32_t raw) { return raw * 4.470348358154297e-7 - 180.0; }

bool lf_validPosition(double latitude, double longitude) {
  if (latitude < -90.0 || latitude > 90.0 || longitude < -180.0 || longitude > 180.0) return false;
  // A position within 0.0001 degrees of 0/0 in both directions is refused. One coordinate near
  // zero is fine, so airports on the equator or the prime meridian pass.
  return std::abs(latitude) > 1e-4 || std::abs(longitude) > 1e-4;
}

// Takes the word's bits as a float and does not convert its number: 0x3F800000 is 1.0.
float lf_float(const std::vector<uint32_t>& words, size_t index) {
  return std::bit_cast<float>(bglWord(words, index));
}

void lf_skippedRadius(double radiusMetres, const BglAirportContext& context, const BglOutputs& out) {
  out.scanMessage(fmt::format("Skipped position with radius {:.1F} m in {}", radiusMetres, context.bglPath));
}

// Parking types that become stands: 1 to 11, 14 and 15.
bool lf_isStandType(uint32_t type) { return (type >= 1 && type <= 11) || type == 14 || type == 15; }
// A subset of the stand types: 8 to 11 and 15 become stands but are not ramps.
bool lf_isRampType(uint32_t type) { return (type >= 1 && type <= 7) || type == 14; }

}  // namespace

// Codes 0 and 11 give no name, so the id is the bare number. From 12 on the code becomes a letter:
// 12 + 53 = 65 is "A" and 37 + 53 = 90 is "Z".
std::string parkingNameCode(uint32_t code) {
  static constexpr std::array<std::string_view, 12> names{"",   "r",   "p",  "np",  "ep", "sep",
                                                          "sp", "swp", "wp", "nwp", "g",  ""};
  if (code < names.size()) return std::string(names[code]);
  return std::string(1, static_cast<char>(code + 53));
}

// Tries the plain id and then the suffixes "a" to "j", so the third "g5" of an airport becomes
// "g5b". When all eleven are taken the result is false with the id unchanged, and the caller has
// to drop the stand, as that id belongs to another one.
std::pair<std::string, bool> uniqueStandId(std::string_view id, std::set<std::string, std::less<>>* standIds,
                                           std::string_view bglPath, const BglOutputs& out) {
  if (standIds->emplace(id).second) return {std::string(id), true};
  for (char suffix = 'a'; suffix <= 'j'; ++suffix) {
    std::string candidate = fmt::format("{}{}", id, suffix);
    if (standIds->insert(candidate).second) return {std::move(candidate), true};
  }
  out.scanMessage(fmt::format("{}Warning: more than 10 duplicate IDs {} in {}", "===> ", id, bglPath));
  return {std::string(id), false};
}

int32_t readAirportHeader(size_t index, const std::vector<uint32_t>& words) {
  const auto millimetres = static_cast<int32_t>(bglWord(words, index + 5));
  // Millimetres to feet: 100000 mm gives 328. The signed cast above keeps heights below sea level
  // negative, and a result outside -20 to 10000 feet is replaced by 0.
  const auto feet = static_cast<int32_t>(std::lround(millimetres * 3.2808399 / 1000.0));
  return feet < -20 || feet > 10000 ? 0 : feet;
}

void decodeHelipad(size_t index, const std::vector<uint32_t>& words, BglAirportContext* context,
                   const BglOutputs& out) {
  const double latitude = lf_latitude(bglWord(words, index + 4));
  const double longitude = lf_longitude(bglWord(words, index + 3));
  const float width = lf_float(words, index + 7);
  if (!lf_validPosition(latitude, longitude)) {
    out.scanMessage(fmt::format("lat/lon helipad incorrect (skipped): {:.6f},{:.6f}", latitude, longitude));
    return;
  }
  // Written as a negation so that NaN is refused too, since comparisons with NaN are false; the
  // second test catches infinity.
  if (!(width > 0.0F) || !std::isfinite(width)) {
    lf_skippedRadius(width * 0.5, *context, out);
    return;
  }
  // Compares with the helipads accepted so far for this airport. A repeated one is reported and
  // uses up no number of the counter.
  for (const auto& [otherLatitude, otherLongitude] : context->helipadPositions) {
    if (std::abs(otherLatitude - latitude) < 1e-8 && std::abs(otherLongitude - longitude) < 1e-8) {
      out.scanMessage(fmt::format("double helipad {} (skipped) {:.6f},{:.6f}", context->airport->airportName,
                                  latitude, longitude));
      return;
    }
  }
  context->helipadPositions.emplace_back(latitude, longitude);
  Stand helipad;
  helipad.id = fmt::format("helipad{}", context->helipadCounter);
  helipad.latitude = latitude;
  helipad.longitude = longitude;
  helipad.heading = 0.0;
  // The record gives the full width in metres and the stand wants a radius in nautical miles:
  // 18.52 m gives 9.26 / 1852 = 0.005.
  helipad.radius = width * 0.5 / kMetresPerNm;
  helipad.helipad = true;
  helipad.conflicts.reserve(8);
  context->airport->stands.push_back(std::move(helipad));
  ++context->helipadCounter;
}

void decodeTaxiwayParking(size_t index, size_t endWord, const std::vector<uint32_t>& words,
                          BglAirportContext* context, const BglOutputs& out) {
  const uint32_t entries = bglWord(words, index + 1) >> 16;
  size_t entry = index + 2;
  for (uint32_t i = 0; i < entries; ++i) {
    // The entry's fields must lie inside its subrecord, so that the bytes of the records
    // after it never become stands.
    if (entry + kParkingEntryWords > endWord) throw std::out_of_range("invalid vector subscript");
    // The first word packs four values. 0x0200530A means name code 10 ("g"), type 3, number 5 and
    // two airline codes, so the id is "g5".
    const uint32_t head = bglWord(words, entry);
    const uint32_t airlineCodes = head >> 24;
    // Each airline code takes one more word behind the 14 fixed ones. The codes are not read but
    // have to be stepped over to find the next entry.
    const size_t next = entry + kParkingEntryWords + airlineCodes;
    const float radius = lf_float(words, entry + 1);
    const float heading = lf_float(words, entry + 2);
    const uint32_t nameCode = head & 0x3FU;
    const uint32_t type = (head >> 8) & 0x0FU;
    const uint32_t number = ((head >> 8) & 0xFFFFU) >> 4;
    const double latitude = lf_latitude(bglWord(words, entry + 8));
    const double longitude = lf_longitude(bglWord(words, entry + 7));
    // Moved on before the checks, so each continue below goes to the next entry.
    entry = next;
    // Written out, a NaN would read as "nan"; the range test alone lets it through.
    if (!(radius > 1.0F && radius < 200.0F) || !std::isfinite(heading)) {
      lf_skippedRadius(radius, *context, out);
      continue;
    }
    const std::string id = fmt::format("{}{}", parkingNameCode(nameCode), number);
    // Tested, like the position below, before uniqueStandId, so an entry that is dropped does not
    // claim an id or a suffix.
    if (!lf_isStandType(type)) continue;
    if (!lf_validPosition(latitude, longitude)) {
      out.scanMessage(fmt::format("LatLon {:.6f},{:.6f} invalid (skipped)", latitude, longitude));
      continue;
    }
    auto [uniqueId, ok] = uniqueStandId(id, &context->standIds, context->bglPath, out);
    if (!ok) continue;
    double headingRad = heading * std::numbers::pi / 180.0;
    // A heading of exactly 0 is stored as a full turn, so a stand facing north is written as
    // "360.0" in the stand file.
    if (headingRad == 0.0) headingRad = 2.0 * std::numbers::pi;
    context->airport->stands.push_back(makeStand(std::move(uniqueId), {}, latitude, longitude, headingRad,
                                                 radius, type != 5, !lf_isRampType(type), true));
  }
}

void decodeAirportRecord(size_t index, const std::vector<uint32_t>& words, size_t sizeWords,
                         std::string_view icao, std::string_view bglPath, const BglOutputs& out) {
  AirportFile airport;
  airport.code = std::string(icao);
  const bool linked = out.linkAirport(&airport, bglPath);
  // A linked airport needs no decoding and ends here unless MSFS 2020 is set. There its record is
  // still walked, with the messages that brings, but no stand file is generated for it.
  if (!out.msfs2020 && linked) return;
  airport.altitude = readAirportHeader(index, words);
  BglAirportContext context;
  context.airport = &airport;
  context.bglPath = bglPath;
  const size_t end = index + sizeWords;
  size_t sub = index + kAirportSubrecordsWord;
  for (int32_t walked = 0; sub < end; ++walked) {
    if (walked == kMaxSubrecords) {
      out.logError("   Error: Maximum loop iterations reached \x97 possible corrupt SIA or malformed input.");
      break;
    }
    // The record's end comes from its stated size, which may reach past the data that was read, so
    // the position is checked against the buffer too.
    if (sub >= words.size()) {
      out.logLine(
          fmt::format("   Error: o3={} exceeded data buffer size ({}), aborting.", sub, words.size()));
      break;
    }
    const uint32_t id = bglWord(words, sub) & 0xFFFFU;
    const uint32_t size = bglRecordSize(words, sub);
    if (id == kHelipadRecord) {
      decodeHelipad(sub, words, &context, out);
      // A size of 0 would keep the walk on the same subrecord. The helipad has been decoded by
      // then and stays.
      if (size == 0) {
        out.logError(fmt::format("   Warning: decodeSizeAtBoundary returned 0 at o3 = {}", sub));
        break;
      }
    } else if (id == kTaxiwayParkingRecord) {
      // The walk ends with the first parking subrecord, so later subrecords are not read. If its
      // entry count does not fit its size, the exception passes through here and nothing is
      // generated for the airport.
      decodeTaxiwayParking(sub, sub + size / 4, words, &context, out);
      break;
    } else if (size == 0) {
      out.logLine(fmt::format("   Warning: decodeSizeAtBoundary returned 0 at o3 = {}", sub));
      break;
    }
    // Sizes are in bytes and positions in words, so a subrecord of 56 bytes moves the walk on by
    // 14.
    sub += size / 4;
  }
  // The breaks above lead here as well, so stands decoded before a damaged subrecord are still
  // written.
  if (!linked) out.writeGenerated(&airport, context.helipadCounter - 1);
}

}  // namespace tlx
