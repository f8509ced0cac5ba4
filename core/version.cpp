// Version triples parsed from text or JSON.
#include "core/version.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <tuple>

#include "core/log.h"

namespace tlx {

const VersionData programVersion{std::string_view("11.10.3")};

namespace {

int32_t lf_parseGroup(const std::string& digits) {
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

VersionData::VersionData(std::string_view text) {
  if (text.empty()) return;
  try {
    static const std::regex pattern(R"((\d+).(\d+).(\d+))", std::regex::ECMAScript);
    const std::string owned(text);
    std::smatch match;
    if (std::regex_match(owned, match, pattern)) {
      major = lf_parseGroup(match[1].str());
      minor = lf_parseGroup(match[2].str());
      patch = lf_parseGroup(match[3].str());
      return;
    }
    const auto json = nlohmann::json::parse(owned);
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
