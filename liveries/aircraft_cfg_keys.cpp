// The one-line readers of an aircraft.cfg, written as single forward scans.
#include "liveries/aircraft_cfg_keys.h"

#include <charconv>
#include <cstdint>
#include <mutex>

#include "core/log.h"
#include "core/string_utils.h"
#include "liveries/livery_data.h"
#include "liveries/scan_results.h"

namespace tlx {

namespace {

// Takes single lines of an aircraft.cfg apart by index scans over string views. The key = value
// readers get the trimmed raw value from gf_keyLineValue, pass it through the quote rule of
// gf_unquotedValue and then apply their own case, length or fallback rule. Section numbers stay
// text while a line is read and become integers only when a whole file is checked. The IVAO
// matchers work apart from this, on a path and a title. Views handed back point into the caller's
// text and must not outlive it.
constexpr int32_t highestFltsimNumber = 10000;
// Equal to highestFltsimNumber, so a malformed header still passes the range check, which refuses
// only larger numbers.
constexpr std::string_view unreadableFltsimNumber = "10000";
constexpr size_t longestAtcId = 12;

// Plain comparisons do not depend on the locale and accept negative char values, which
// std::isspace does not.
bool lf_isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool lf_isLineEnd(char c) { return c == '\n' || c == '\r'; }

bool lf_isDigit(char c) { return c >= '0' && c <= '9'; }

bool lf_isWordChar(char c) {
  return lf_isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

char lf_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool lf_equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lf_lower(a[i]) != lf_lower(b[i])) return false;
  return true;
}

bool lf_startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && lf_equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Returns text.size() when only whitespace is left, so callers test for the end before they read a
// character.
size_t lf_skipSpace(std::string_view text, size_t i) {
  while (i < text.size() && lf_isSpace(text[i])) ++i;
  return i;
}

std::string lf_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = gf_toUpperChar(c);
  return upper;
}

// The non-empty unquoted value of a key line.
bool lf_matchValue(std::string_view line, std::string_view key, std::string* value) {
  const std::optional<std::string_view> raw = gf_keyLineValue(line, key);
  if (!raw) return false;
  const std::string_view unquoted = gf_unquotedValue(*raw);
  if (unquoted.empty()) return false;
  *value = unquoted;
  return true;
}

// A line without the key and a line with an empty value both come back empty; its callers treat
// the two alike.
std::string lf_unquotedValueOf(std::string_view line, std::string_view key) {
  const std::optional<std::string_view> raw = gf_keyLineValue(line, key);
  return raw ? std::string(gf_unquotedValue(*raw)) : std::string();
}

}  // namespace

std::optional<std::string_view> gf_keyLineValue(std::string_view line, std::string_view key) {
  size_t i = lf_skipSpace(line, 0);
  // A longer key passes this prefix test but fails at the "=" test below: for the key title,
  // "titles = X" stops at the "s".
  if (!lf_startsWithNoCase(line.substr(i), key)) return std::nullopt;
  i = lf_skipSpace(line, i + key.size());
  if (i == line.size() || line[i] != '=') return std::nullopt;
  const size_t begin = lf_skipSpace(line, i + 1);
  size_t end = line.size();
  while (end > begin && lf_isSpace(line[end - 1])) --end;
  if (end == begin) return std::nullopt;
  const std::string_view value = line.substr(begin, end - begin);
  // Inside the value only a line end breaks the match: it is whitespace, but no character.
  if (value.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return value;
}

std::string_view gf_unquotedValue(std::string_view value) {
  // Text outside the quotes is dropped: abc "KLM" def gives KLM.
  const size_t open = value.find('"');
  if (open == std::string_view::npos) return value;
  const size_t close = value.find('"', open + 1);
  if (close == std::string_view::npos) return {};
  return value.substr(open + 1, close - open - 1);
}

bool matchTitle(std::string_view line, std::string* value) { return lf_matchValue(line, "title", value); }

bool matchTexture(std::string_view line, std::string* value) { return lf_matchValue(line, "texture", value); }

bool matchAtcId(std::string_view line, std::string* value) { return lf_matchValue(line, "atc_id", value); }

bool matchAtcParkingTypes(std::string_view line, std::string* value) {
  return lf_matchValue(line, "atc_parking_types", value);
}

bool matchIcaoAirline(std::string_view line, std::string* value) {
  const std::optional<std::string_view> raw = gf_keyLineValue(line, "icao_airline");
  // A line with nothing after "=" has no raw value and returns false, while icao_airline = "" has
  // one and becomes ZZZ.
  if (!raw) return false;
  const std::string_view unquoted = gf_unquotedValue(*raw);
  *value = unquoted.empty() || unquoted == "ZZZZ" ? std::string("ZZZ") : lf_upper(unquoted);
  return true;
}

std::string matchIcaoTypeDesignator(std::string_view line) {
  const std::string value = lf_unquotedValueOf(line, "icao_type_designator");
  // substr shortens its count for values under 4 characters. The view points into the local
  // string, which lives until lf_upper has made its copy.
  return lf_upper(std::string_view(value).substr(0, 4));
}

std::string matchBaseContainer(std::string_view line) {
  const std::string value = lf_unquotedValueOf(line, "base_container");
  // Guards the substr below and refuses a value with nothing after its first three characters.
  if (value.size() <= 3) return {};
  const std::optional<std::string> type = gf_stockAircraftType(value.substr(3));
  return type ? lf_upper(*type) : std::string();
}

bool hasAtcIdKey(std::string_view line) { return line.find("atc_id=") != std::string_view::npos; }

bool hasAtcParkingTypesKey(std::string_view line) {
  return line.find("atc_parking_types") != std::string_view::npos;
}

std::string matchFltsimHeader(std::string_view line) {
  // Only a comment mark in the first column counts; an indented "//[fltsim.0]" reaches the
  // fallback below and gives "10000".
  if (line.starts_with("//")) return {};
  constexpr std::string_view opening = "[fltsim.";
  const size_t start = lf_skipSpace(line, 0);
  if (lf_startsWithNoCase(line.substr(start), opening)) {
    const size_t digits = start + opening.size();
    size_t end = digits;
    while (end < line.size() && lf_isDigit(line[end])) ++end;
    // "[fltsim.12]" with trailing blanks gives "12"; a missing digit, a missing bracket or any
    // text after the bracket leads to the fallback.
    if (end > digits && end < line.size() && line[end] == ']' && lf_skipSpace(line, end + 1) == line.size())
      return std::string(line.substr(digits, end - digits));
  }
  // Just these two spellings are searched for, so a malformed "[Fltsim.x]" in mixed case counts as
  // no header at all.
  if (line.find("[fltsim.") != std::string_view::npos || line.find("[FLTSIM.") != std::string_view::npos)
    return std::string(unreadableFltsimNumber);
  return {};
}

bool checkFltsimNumbers(const std::vector<std::string>& lines, const std::filesystem::path& path) {
  bool anyHeader = false;
  bool outOfRange = false;
  for (const std::string& line : lines) {
    const std::string header = matchFltsimHeader(line);
    if (header.empty()) continue;
    anyHeader = true;
    int32_t number = 0;
    // The header text is digits only, so parsing fails just on overflow: "007" reads as 7, while
    // "99999999999" does not fit.
    const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), number);
    if (error != std::errc() || end != header.data() + header.size()) {
      gf_logError("fltsim num {} incorrect", line);
      return false;
    }
    // Only noted here, so that the loop goes on: a later number that does not fit still ends in
    // the log line, and several large numbers make one entry.
    if (number < 0 || number > highestFltsimNumber) outOfRange = true;
  }
  if (!anyHeader) {
    addNoFltsimSectionFile(gf_narrowPathText(path));
    return true;
  }
  if (outOfRange) {
    addInvalidCfgFile(gf_narrowPathText(path) + " contains a [fltsim.x] section with a number < 0 or > " +
                      std::to_string(highestFltsimNumber));
    return false;
  }
  return true;
}

bool isValidAtcIdList(std::string_view value, std::string* result) {
  const std::vector<std::string> pieces = gf_splitAndTrim(value, ',');
  if (pieces.empty()) return false;
  // All pieces are checked before *result is written, so one bad piece rejects the list without
  // touching the caller's string. The length counts bytes.
  for (const std::string& piece : pieces)
    if (piece.empty() || piece.size() > longestAtcId || piece.find('*') != std::string::npos) return false;
  *result = pieces.size() == 1 ? pieces.front() : std::string();
  return true;
}

std::optional<std::string> gf_ivaoTypeFolder(std::string_view pathText) {
  // The last five parts, each with the offset where it begins.
  struct Part {
    std::string_view name;
    // Shows whether anything stands before the package folder: "/IVAO_MTL/..." gives 1 and is
    // refused, "D/IVAO_MTL/..." gives 2 and passes.
    size_t begin = 0;
  };
  // Filled from the end of the path: for
  // "D:/IVAO_MTL/SimObjects/Airplanes/IVAO_B738/aircraft.cfg", parts[0] is the file name, parts[1]
  // "IVAO_B738" and parts[4] "IVAO_MTL".
  Part parts[5];
  size_t end = pathText.size();
  for (Part& part : parts) {
    // Starting at end - 1 steps past the separator found last; the zero test keeps that
    // subtraction from wrapping. Doubled separators give an empty part, which matches no name.
    const size_t separator = end == 0 ? std::string_view::npos : pathText.find_last_of("/\\", end - 1);
    if (separator == std::string_view::npos) return std::nullopt;
    part = {pathText.substr(separator + 1, end - separator - 1), separator + 1};
    end = separator;
  }
  // parts[4] is the package folder; something must stand before its separator.
  if (parts[4].begin < 2) return std::nullopt;
  if (!lf_equalsNoCase(parts[0].name, "aircraft.cfg") || !lf_equalsNoCase(parts[2].name, "Airplanes") ||
      !lf_equalsNoCase(parts[3].name, "SimObjects") ||
      !(lf_equalsNoCase(parts[4].name, "IVAO_MTL") || lf_equalsNoCase(parts[4].name, "ivao_x-csl")))
    return std::nullopt;
  constexpr std::string_view typePrefix = "IVAO_";
  const std::string_view typeFolder = parts[1].name;
  // The prefix alone, without a type after it, is refused.
  if (!lf_startsWithNoCase(typeFolder, typePrefix) || typeFolder.size() == typePrefix.size())
    return std::nullopt;
  const std::string_view type = typeFolder.substr(typePrefix.size());
  for (const char c : type)
    if (!lf_isWordChar(c)) return std::nullopt;
  return std::string(type);
}

std::optional<std::string> gf_ivaoTitleAirline(std::string_view title, std::string_view model,
                                               bool packFlag) {
  // The match also guarantees that model.size() is a valid position in the title.
  if (!lf_startsWithNoCase(title, model)) return std::nullopt;
  size_t i = model.size();
  // With model "B738" and the flag set, "B738W KLM" moves i from 4 to 5, then past the blank to 6,
  // and gives "KLM". Without the flag the same title is refused, because the three characters "W
  // K" hold a blank.
  if (packFlag) {
    if (i == title.size() || lf_lower(title[i]) != 'w') return std::nullopt;
    ++i;
  }
  i = lf_skipSpace(title, i);
  // i never passes title.size(), so the unsigned subtraction cannot wrap.
  if (title.size() - i < 3) return std::nullopt;
  const std::string_view airline = title.substr(i, 3);
  for (const char c : airline)
    if (!lf_isWordChar(c)) return std::nullopt;
  for (const char c : title.substr(i + 3))
    if (lf_isLineEnd(c)) return std::nullopt;
  return std::string(airline);
}

}  // namespace tlx
