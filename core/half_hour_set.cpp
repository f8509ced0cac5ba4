// Parsing and writing the text form of half-hour slot sets.
#include "core/half_hour_set.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <vector>

#include "core/log.h"

namespace tlx {
namespace {

std::string_view lf_trimSpace(std::string_view text) {
  // The cast is needed because std::isspace is undefined for negative values, which bytes above
  // 127 have where char is signed.
  const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Gives at least one field and keeps empty ones: "1,,5" gives "1", "" and "5", and "14:" gives
// "14" and "". The views point into text, so they are valid only as long as its characters are.
std::vector<std::string_view> lf_splitAt(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end - start));  // npos - start still reaches the end
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// One slot number from the start of the trimmed field; trailing characters are ignored,
// as in "12abc". Logs and gives nothing for no number, an overflow or a slot out of range.
std::optional<int> lf_parseSlot(std::string_view field, std::string_view wholeText) {
  const std::string_view trimmed = lf_trimSpace(field);
  int value = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  // An empty field fails in from_chars; "48" and "-1" parse but lie outside 0 to 47.
  if (error != std::errc() || value < 0 || value >= kHalfHourSlots) {
    gf_logError("{} invalid hour '{}' in {}", "operator ()", trimmed, wholeText);
    return std::nullopt;
  }
  return value;
}

// Needs a colon in text, which gf_hours2bitset checks first. The split then gives at least two
// fields and a third one returns early, so values holds exactly two slots once bad is ruled out.
HalfHourSet lf_parseRange(std::string_view text) {
  std::vector<int> values;
  size_t fieldsTaken = 0;
  bool bad = false;
  for (const std::string_view field : lf_splitAt(text, ':')) {
    if (fieldsTaken == 2) {
      gf_logError("{} more than one colon char in: {}", "gf_hours2bitset", text);
      return {};
    }
    ++fieldsTaken;
    if (const auto slot = lf_parseSlot(field, text)) {
      values.push_back(*slot);
    } else {
      // The loop goes on after a bad field, so "x:99" logs both fields before the empty set is
      // returned.
      bad = true;
    }
  }
  if (bad) return {};
  const int first = values[0];
  const int last = values[1];
  if (last < first) {
    gf_logError("{} descending range not allowed ({}:{} in {})", "gf_hours2bitset", first, last, text);
    return {};
  }
  HalfHourSet set;
  for (int slot = first; slot <= last; ++slot) set.set(slot);
  return set;
}

}  // namespace

HalfHourSet gf_hours2bitset(std::string_view text) {
  if (text.empty()) return {};
  if (text.find(':') != std::string_view::npos) return lf_parseRange(text);
  HalfHourSet set;
  for (const std::string_view field : lf_splitAt(text, ',')) {
    if (const auto slot = lf_parseSlot(field, text)) set.set(*slot);
  }
  return set;
}

std::optional<std::string> gf_bitsetToHours(const HalfHourSet& set) {
  if (set.none()) return std::nullopt;
  // The empty set has already returned, so both scans are sure to stop at a set bit.
  int first = 0;
  while (!set.test(first)) ++first;
  int last = kHalfHourSlots - 1;
  while (!set.test(last)) --last;
  // A run has as many bits as its span: slots 14 to 19 give 6 and 19 - 14 + 1 = 6. Slots 1 and 5
  // give 2 against a span of 5, so there is a gap.
  if (set.count() != static_cast<size_t>(last - first + 1)) return std::nullopt;
  if (first == last) return fmt::format("{}", first);
  return fmt::format("{}:{}", first, last);
}

}  // namespace tlx
