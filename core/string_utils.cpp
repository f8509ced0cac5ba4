// Trimming, splitting, comparisons, categories and banners.
#include "core/string_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tlx {
namespace {

// Stateless helpers that cut, compare and format text. Trimming works on views through
// lf_trimmedView, and the public functions copy only what they return. The comma functions all
// build on gf_splitAndTrim, so they share its handling of empty pieces. Case conversion and
// comparison go through gf_toUpperChar, which ignores the locale.
constexpr std::string_view whitespace = " \t\n\r";

constexpr std::array<std::string_view, 9> nonAircraftCategories = {
    "BALL", "EMER", "GLID", "GRND", "GND", "PARA", "SERV", "SHIP", "VENT",
};

// The result points into the caller's characters, so it must not outlive them.
std::string_view lf_trimmedView(std::string_view text) {
  const auto first = text.find_first_not_of(whitespace);
  // Text of whitespace alone ends here; past this point a last kept character is sure to exist.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(whitespace);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string gf_trimWhitespace(std::string_view text) { return std::string(lf_trimmedView(text)); }

std::optional<double> gf_parseFiniteDouble(std::string_view text) {
  text = lf_trimmedView(text);
  // std::from_chars accepts a minus but no plus, so the plus is removed first. The second test
  // keeps "+-5" from being read as -5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end with the end of the text rejects trailing characters, as in "12abc". The finite
  // test is needed because from_chars also reads "inf" and "nan".
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::vector<std::string> gf_splitAndTrim(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  pieces.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1);
  size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    // For the last piece end is npos; the huge length is then cut by substr to what remains.
    pieces.emplace_back(lf_trimmedView(text.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

std::vector<std::string> gf_splitByComma(std::string_view text) { return gf_splitAndTrim(text, ','); }

std::list<std::string> gf_splitByCommaToList(std::string_view text) {
  std::vector<std::string> pieces = gf_splitByComma(text);
  std::sort(pieces.begin(), pieces.end());
  // std::unique drops only neighbouring duplicates, so it depends on the sort above.
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  return {std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end())};
}

void gf_normaliseCommaList(std::string* text) {
  // Without whitespace, trimming could change nothing, so the string is not rebuilt. Empty pieces
  // survive either way: "A, ,B" becomes "A,,B".
  if (text->find_first_of(whitespace) == std::string::npos) return;
  const std::vector<std::string> pieces = gf_splitByComma(*text);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += ',';
    joined += pieces[i];
  }
  *text = std::move(joined);
}

char gf_toUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string gf_upperCasedAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), gf_toUpperChar);
  return upper;
}

// Only text is upper-cased; a pattern containing a lower-case ASCII letter never matches.
bool gf_equalsUppercased(std::string_view pattern, std::string_view text) {
  if (pattern.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (gf_toUpperChar(text[i]) != pattern[i]) return false;
  return true;
}

bool gf_equalsWithStar(std::string_view text, std::string_view other) {
  return text.size() == other.size() + 1 && text.starts_with(other) && text.back() == '*';
}

bool gf_isNonAircraftCategory(std::string_view category) {
  // No listed category is longer than four characters; a longer entry in the table would need this
  // limit raised.
  if (category.size() > 4) return false;
  return std::find(nonAircraftCategories.begin(), nonAircraftCategories.end(), category) !=
         nonAircraftCategories.end();
}

std::string gf_textForLog(std::string_view text, size_t maxBytes) {
  size_t cut = text.size();
  if (cut > maxBytes) {
    cut = maxBytes;
    // Back off to the start of a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string shown;
  shown.reserve(cut + 16);
  for (const char c : text.substr(0, cut)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += fmt::format("\\x{:02X}", byte);
    }
  }
  if (cut < text.size()) shown += fmt::format("... ({} bytes)", text.size());
  return shown;
}

std::string gf_centreText(int64_t a, int64_t b, bool leadingBreak, std::string_view title,
                          bool trailingBreak) {
  int64_t width = a + b;
  if (width % 2 != 0) ++width;
  std::string body;
  if (title.empty()) {
    body.assign(static_cast<size_t>(std::max<int64_t>(width, 0)), '*');
  } else if (width <= static_cast<int64_t>(title.size()) + 2) {
    body = title;
  } else {
    // The width does not count the title: a = 96, b = 0 and a 4-character title give 47 + 1 + 4 +
    // 1 + 47 = 100. A 5-character title with a = 95 is rounded up to 96 and gives 101. The branch
    // above ensures at least one asterisk on each side.
    const std::string stars(static_cast<size_t>(width / 2 - 1), '*');
    body = stars + ' ' + std::string(title) + ' ' + stars;
  }
  return (leadingBreak ? "\n" : "") + body + (trailingBreak ? "\n" : "");
}

}  // namespace tlx
