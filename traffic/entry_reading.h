// Reading the elements of the traffic service's entries (JSON arrays read by index) by the
// rules both traffic parsers share: numbers, texts, hexids and the position check.
// Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tlx {

// A line the parsers drop without a log line (a position off the globe, a heading above
// 360 degrees); its text says why.
class SilentDropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The element at the index; nlohmann::json's own error when the entry is no array or is
// too short.
const nlohmann::json& gf_entryElement(const nlohmann::json& entry, size_t index);

// A number element as a double (integer, unsigned and floating values); any other value
// reads 0, and so does NaN or infinity (which only an entry built in code can hold: the
// JSON parser refuses them).
double gf_entryNumber(const nlohmann::json& entry, size_t index);

// A floating-point element only; any other value (an integer too, NaN and infinity) reads 0.
double gf_entryFloat(const nlohmann::json& entry, size_t index);

// A text element (a view into the entry); any other value reads as the empty text.
std::string_view gf_entryText(const nlohmann::json& entry, size_t index);

// "null" as the empty text; any other text as it is.
std::string_view gf_nullAsEmpty(std::string_view text);

// A hexid: the hex digits (0-9, A-F, a-f) from the start up to the first other character.
// 0 when there is none or the value takes more than 24 bits (an ICAO address has 24).
int32_t gf_parseHexid(std::string_view text);

// "{:.6f},{:.6f}" of a position.
std::string formatLatLon(double lat, double lon);

// Raises SilentDropError "<prefix><formatLatLon>" when the latitude lies outside -90..90 or
// the longitude outside -180..180 (bounds included), or both lie within 0.0001 of 0.
void gf_checkEntryPosition(double lat, double lon, std::string_view prefix);

}  // namespace tlx
