// Reading the elements of the traffic service's entries (JSON arrays read by index) by the
// rules both traffic parsers share: numbers, texts, hexids and the position check. An
// entry is a plain record that the reply reader (traffic/reply_reading.h) fills.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// A line the parsers drop without a log line (a position off the globe, a heading above
// 360 degrees); its text says why.
class SilentDropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kind of a JSON value; integers of any sign are one kind.
enum class JsonKind : uint8_t { Null, Boolean, Integer, Float, String, Array, Object };

struct EntryElement {
  JsonKind kind = JsonKind::Null;
  double number = 0.0;    // of an Integer or a Float
  std::string_view text;  // of a String: a view into the parsed reply
};

// One value of a reply's "data": its kind and, for an array, its elements. THE TEXTS ARE
// VIEWS INTO THE REPLY PARSER'S DOCUMENT: valid until that parser parses again.
struct ServiceEntry {
  JsonKind kind = JsonKind::Null;
  std::vector<EntryElement> elements;  // of an Array only
};

// The element at the index. Raises the errors that the general JSON reader raises (and
// the log has always shown) when the entry is no array ("[json.exception.type_error.304]
// cannot use at() with object") or is too short ("[json.exception.out_of_range.401] array
// index 28 is out of range").
const EntryElement& gf_entryElement(const ServiceEntry& entry, size_t index);

// A number element as a double (integer and floating values); any other value reads 0, and
// so does NaN or infinity (which only an entry built in code can hold: the parsers refuse
// them).
double gf_entryNumber(const ServiceEntry& entry, size_t index);

// A floating-point element only; any other value (an integer too, NaN and infinity) reads 0.
double gf_entryFloat(const ServiceEntry& entry, size_t index);

// A number element as it is; any other value raises the general JSON reader's error
// ("[json.exception.type_error.302] type must be number, but is string").
double gf_entryNumberOrRaise(const ServiceEntry& entry, size_t index);

// True when the element is a number.
bool gf_entryIsNumber(const ServiceEntry& entry, size_t index);

// A text element (a view into the reply); any other value reads as the empty text.
std::string_view gf_entryText(const ServiceEntry& entry, size_t index);

// True when the element is a text.
bool gf_entryIsText(const ServiceEntry& entry, size_t index);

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
