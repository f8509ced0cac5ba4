// Element readers, hexids and the position check of the traffic parsers.
#include "traffic/entry_reading.h"

#include <fmt/format.h>

#include <cmath>

namespace tlx {
namespace {

constexpr uint32_t kLargestHexid = 0xFFFFFF;

int lf_hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const nlohmann::json& gf_entryElement(const nlohmann::json& entry, size_t index) { return entry.at(index); }

double gf_entryNumber(const nlohmann::json& entry, size_t index) {
  const nlohmann::json& element = gf_entryElement(entry, index);
  if (!element.is_number()) return 0.0;
  const double value = element.get<double>();
  return std::isfinite(value) ? value : 0.0;
}

double gf_entryFloat(const nlohmann::json& entry, size_t index) {
  const nlohmann::json& element = gf_entryElement(entry, index);
  if (!element.is_number_float()) return 0.0;
  const double value = element.get<double>();
  return std::isfinite(value) ? value : 0.0;
}

std::string_view gf_entryText(const nlohmann::json& entry, size_t index) {
  const nlohmann::json& element = gf_entryElement(entry, index);
  if (!element.is_string()) return {};
  return element.get_ref<const std::string&>();
}

std::string_view gf_nullAsEmpty(std::string_view text) { return text == "null" ? std::string_view() : text; }

int32_t gf_parseHexid(std::string_view text) {
  uint32_t value = 0;  // stays 0 without a digit
  for (const char c : text) {
    const int digit = lf_hexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
    if (value > kLargestHexid) return 0;  // checked per digit, so it never wraps
  }
  return static_cast<int32_t>(value);
}

std::string formatLatLon(double lat, double lon) { return fmt::format("{:.6f},{:.6f}", lat, lon); }

void gf_checkEntryPosition(double lat, double lon, std::string_view prefix) {
  const bool onGlobe = lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0;
  const bool nearNullIsland = std::fabs(lat) <= 0.0001 && std::fabs(lon) <= 0.0001;
  if (!onGlobe || nearNullIsland) throw SilentDropError(fmt::format("{}{}", prefix, formatLatLon(lat, lon)));
}

}  // namespace tlx
