// Element readers, hexids and the position check of the traffic parsers.
#include "traffic/entry_reading.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace tlx {
namespace {

// Gives the traffic parsers typed access to an entry's elements, and parses hexids and checks
// positions for them. The element readers all go through gf_entryElement, so a non-array or a
// short entry raises the same errors whichever is called. They differ in how they treat an element
// of the wrong kind: gf_entryNumberOrRaise throws, the others return zero, an empty text or false.
constexpr uint32_t kLargestHexid = 0xFFFFFF;

int lf_hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool lf_isNumber(JsonKind kind) { return kind == JsonKind::Integer || kind == JsonKind::Float; }

// The general JSON reader's name of the kind, as its errors give it.
std::string_view lf_kindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Null:
      return "null";
    case JsonKind::Boolean:
      return "boolean";
    case JsonKind::Integer:
    case JsonKind::Float:
      return "number";
    case JsonKind::String:
      return "string";
    case JsonKind::Array:
      return "array";
    case JsonKind::Object:
      return "object";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new kind is not handled.
  return "null";
}

}  // namespace

const EntryElement& gf_entryElement(const ServiceEntry& entry, size_t index) {
  // The kind is tested first: a non-array has no elements and would otherwise be reported as an
  // index out of range.
  if (entry.kind != JsonKind::Array)
    throw std::domain_error(
        fmt::format("[json.exception.type_error.304] cannot use at() with {}", lf_kindName(entry.kind)));
  if (index >= entry.elements.size())
    throw std::out_of_range(
        fmt::format("[json.exception.out_of_range.401] array index {} is out of range", index));
  return entry.elements[index];
}

double gf_entryNumber(const ServiceEntry& entry, size_t index) {
  const EntryElement& element = gf_entryElement(entry, index);
  if (!lf_isNumber(element.kind)) return 0.0;
  return std::isfinite(element.number) ? element.number : 0.0;
}

double gf_entryFloat(const ServiceEntry& entry, size_t index) {
  const EntryElement& element = gf_entryElement(entry, index);
  if (element.kind != JsonKind::Float) return 0.0;
  return std::isfinite(element.number) ? element.number : 0.0;
}

double gf_entryNumberOrRaise(const ServiceEntry& entry, size_t index) {
  const EntryElement& element = gf_entryElement(entry, index);
  if (!lf_isNumber(element.kind))
    throw std::domain_error(fmt::format("[json.exception.type_error.302] type must be number, but is {}",
                                        lf_kindName(element.kind)));
  // Unlike in gf_entryNumber, NaN and infinity pass through unchanged.
  return element.number;
}

bool gf_entryIsNumber(const ServiceEntry& entry, size_t index) {
  return lf_isNumber(gf_entryElement(entry, index).kind);
}

std::string_view gf_entryText(const ServiceEntry& entry, size_t index) {
  const EntryElement& element = gf_entryElement(entry, index);
  // A wrong kind and a text that is really empty look the same here; gf_entryIsText tells them
  // apart.
  return element.kind == JsonKind::String ? element.text : std::string_view();
}

bool gf_entryIsText(const ServiceEntry& entry, size_t index) {
  return gf_entryElement(entry, index).kind == JsonKind::String;
}

std::string_view gf_nullAsEmpty(std::string_view text) { return text == "null" ? std::string_view() : text; }

int32_t gf_parseHexid(std::string_view text) {
  uint32_t value = 0;  // stays 0 without a digit
  for (const char c : text) {
    const int digit = lf_hexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
    // Before each step the value is at most 0xFFFFFF, so times 16 plus 15 still fits 32 bits.
    // "1000000" exceeds the limit at its seventh digit and gives 0, while "00ABCDEF" passes
    // because leading zeros add nothing.
    if (value > kLargestHexid) return 0;  // checked per digit, so it never wraps
  }
  return static_cast<int32_t>(value);
}

std::string formatLatLon(double lat, double lon) { return fmt::format("{:.6f},{:.6f}", lat, lon); }

void gf_checkEntryPosition(double lat, double lon, std::string_view prefix) {
  // NaN fails these comparisons, so it counts as off the globe and is dropped.
  const bool onGlobe = lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0;
  // Both coordinates must be near zero: 0.00005,0.00005 is dropped, but 0,5 on the equator is
  // kept.
  const bool nearNullIsland = std::fabs(lat) <= 0.0001 && std::fabs(lon) <= 0.0001;
  if (!onGlobe || nearNullIsland) throw SilentDropError(fmt::format("{}{}", prefix, formatLatLon(lat, lon)));
}

}  // namespace tlx
