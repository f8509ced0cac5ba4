// Plural endings, percentages, short numbers and object ids.
#include "core/number_text.h"

#include <fmt/format.h>

#include <cmath>
#include <gsl/narrow>
#include <limits>

#include "core/sim_choice.h"

namespace tlx {

std::string_view gf_pluralSuffix(int32_t count) { return count == 1 || count < 0 ? "" : "s"; }
std::string_view gf_pluralSuffix(int64_t count) { return count == 1 || count < 0 ? "" : "s"; }
std::string_view gf_pluralSuffix(size_t count) { return count == 1 ? "" : "s"; }

int32_t gf_percentage(int64_t part, int64_t whole) {
  if (whole <= 0) return 0;
  const double rounded = std::round(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
  // Checked before the cast: a double outside the int32 range has no defined conversion.
  if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
    throw gsl::narrowing_error{};
  return static_cast<int32_t>(rounded);
}

std::string gf_formatNumberShort(float value) {
  if (value == std::trunc(value)) return fmt::format("{:.0f}", value);
  return fmt::format("{:.1f}", value);
}

std::string gf_objectIdText(uint32_t objectId) {
  if (msfs2020Selected.load()) return fmt::format("{}", objectId);
  return fmt::format("{:x}", objectId);
}

}  // namespace tlx
