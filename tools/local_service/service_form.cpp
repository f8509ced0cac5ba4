// Form fields of the live-traffic service's requests: presence, numbers, ranges, the box.
#include "tools/local_service/service_form.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <set>

namespace tlx::local_service {

// The edges count as inside. With left 170 and right -170 the second test applies: 175 and -175
// are inside, 0 is not.
bool QueryBox::contains(double lat, double lon) const {
  if (lat < bottom || lat > top) return false;
  if (left <= right) return lon >= left && lon <= right;
  return lon >= left || lon <= right;
}

// Keeps a reference to the request, which must therefore outlive the reader.
FormReader::FormReader(const ReceivedRequest& request) : request_(request) {
  if (!request.formValid) {
    fail("malformed form body");
    return;
  }
  std::set<std::string> names;
  for (const auto& field : request.form) {
    if (!names.insert(field.first).second) {
      fail(fmt::format("parameter '{}' given twice", field.first));
      return;
    }
  }
}

// Later faults are dropped, so a handler can read all its fields and test ok() once; the reply
// then names the first fault.
void FormReader::fail(std::string text) {
  if (fault_.empty()) fault_ = std::move(text);
}

std::optional<std::string> FormReader::text(const char* name, bool mayBeEmpty) {
  std::optional<std::string> value = request_.field(name);
  if (!value) {
    fail(fmt::format("parameter '{}' missing", name));
  } else if (value->empty() && !mayBeEmpty) {
    fail(fmt::format("parameter '{}' empty", name));
    value.reset();
  }
  return value;
}

// The whole text as a number of the type, within the limits.
template <typename Number>
std::optional<Number> FormReader::parsed(const char* name, Number min, Number max, const char* kind) {
  const std::optional<std::string> value = text(name);
  if (!value) return std::nullopt;
  Number number = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, number);
  // stop != end refuses trailing characters, such as "12x" or, for a whole number, "12.5". The
  // isfinite test is needed because from_chars reads "nan" as a double, and NaN would slip through
  // both limit comparisons.
  if (error != std::errc() || stop != end || !std::isfinite(static_cast<double>(number)) || number < min ||
      number > max) {
    fail(fmt::format("parameter '{}' is not {} from {} to {}", name, kind, min, max));
    return std::nullopt;
  }
  return number;
}

std::optional<double> FormReader::number(const char* name, double min, double max) {
  return parsed(name, min, max, "a number");
}

std::optional<int> FormReader::integer(const char* name, int min, int max) {
  return parsed(name, min, max, "a whole number");
}

// Equal top and bottom are accepted. Left above right is no fault here, because QueryBox::contains
// takes it as a box across the antimeridian.
std::optional<QueryBox> FormReader::box() {
  const std::optional<double> top = number("top", -90, 90);
  const std::optional<double> bottom = number("bottom", -90, 90);
  const std::optional<double> left = number("left", -180, 180);
  const std::optional<double> right = number("right", -180, 180);
  if (!top || !bottom || !left || !right) return std::nullopt;
  if (*top < *bottom) {
    fail("parameter 'top' is below 'bottom'");
    return std::nullopt;
  }
  return QueryBox{*top, *bottom, *left, *right};
}

}  // namespace tlx::local_service
