// Version triples parsed from text or JSON.
#include "core/version.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>

#include "core/log.h"

namespace tlx {

const VersionData programVersion{std::string_view("11.10.3")};

namespace {

bool lf_isDigit(char c) { return c >= '0' && c <= '9'; }

// The separators are "any one character" of an ECMAScript pattern, which excludes line ends.
bool lf_isSeparator(char c) { return c != '\n' && c != '\r'; }

size_t lf_digitRunEnd(std::string_view text, size_t from) {
  while (from < text.size() && lf_isDigit(text[from])) ++from;
  return from;
}

int32_t lf_parseGroup(std::string_view digits) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    throw std::runtime_error("parse error in version string");
  }
  return value;
}

// A JSON member must be a whole number within 32 bits; anything else is a parse error.
int32_t lf_jsonMember(const nlohmann::json& member, const char* name) {
  if (!member.is_number_integer()) {
    throw std::runtime_error(fmt::format("version member '{}' is not an integer", name));
  }
  const bool fits = member.is_number_unsigned()
                        ? member.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                        : member.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              member.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) throw std::runtime_error(fmt::format("version member '{}' is out of range", name));
  return static_cast<int32_t>(member.get<int64_t>());
}

}  // namespace

std::optional<std::array<std::string_view, 3>> gf_versionDigitGroups(std::string_view text) {
  const size_t size = text.size();
  const size_t leading = lf_digitRunEnd(text, 0);
  size_t trailing = 0;
  while (trailing < size && lf_isDigit(text[size - 1 - trailing])) ++trailing;
  if (leading == 0 || trailing == 0 || size < 5) return std::nullopt;
  // The third group lies in the trailing digit run, so the second separator stands at
  // thirdFrom - 1 or later, and at size - 2 at the latest.
  const size_t thirdFrom = size - trailing;
  // The first group as long as possible. While the second group starts inside the leading
  // run it can only run to that run's end, so the digit runs are walked at most twice.
  for (size_t first = std::min(leading, size - 4); first >= 1; --first) {
    if (!lf_isSeparator(text[first])) continue;
    const size_t secondFrom = first + 1;
    const size_t secondRunEnd = secondFrom < leading ? leading : lf_digitRunEnd(text, secondFrom);
    // The second group as long as possible: it ends where the second separator stands.
    size_t separator = std::min(secondRunEnd, size - 2);
    if (!lf_isSeparator(text[separator])) --separator;  // only the run's end can be a line end
    const size_t lowest = std::max(secondFrom + 1, thirdFrom == 0 ? 0 : thirdFrom - 1);
    if (separator < lowest) continue;
    return std::array{text.substr(0, first), text.substr(secondFrom, separator - secondFrom),
                      text.substr(separator + 1)};
  }
  return std::nullopt;
}

VersionData::VersionData(std::string_view text) {
  if (text.empty()) return;
  try {
    if (const auto groups = gf_versionDigitGroups(text)) {
      major = lf_parseGroup((*groups)[0]);
      minor = lf_parseGroup((*groups)[1]);
      patch = lf_parseGroup((*groups)[2]);
      return;
    }
    const auto json = nlohmann::json::parse(text);
    if (!json.is_object()) return;
    for (auto [name, field] : {std::tuple{"major", &major}, {"minor", &minor}, {"patch", &patch}}) {
      if (const auto it = json.find(name); it != json.end()) *field = lf_jsonMember(*it, name);
    }
  } catch (const std::exception& e) {
    gf_logLine("{} exception: {}", "VersionData", e.what());
  }
}

std::string VersionData::toString() const { return fmt::format("{}.{}.{}", major, minor, patch); }

bool VersionData::newerThan(const VersionData& other) const {
  return std::tie(major, minor, patch) > std::tie(other.major, other.minor, other.patch);
}

}  // namespace tlx
