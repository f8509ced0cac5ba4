// Small text operations shared by many files: trimming, splitting at a separator, comparing,
// the non-aircraft traffic categories, outside texts made fit for the log, and the log
// banner. No state; any thread.
//
// Whitespace here is exactly blank, tab, line feed and carriage return; other control
// characters and non-breaking spaces are kept.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// The text without leading and trailing whitespace.
std::string gf_trimWhitespace(std::string_view text);

// A decimal number that is the whole text but for surrounding whitespace and one leading
// "+": "50.03", " -8.5 ", "1e3". Nothing for any other text, infinities and NaN included.
std::optional<double> gf_parseFiniteDouble(std::string_view text);

// The pieces between the separators, in order, each trimmed. The empty text gives no
// pieces; a leading, trailing or doubled separator gives an empty piece.
std::vector<std::string> gf_splitAndTrim(std::string_view text, char separator);

// gf_splitAndTrim at ","; gf_splitAtComma is a second name of the same operation.
std::vector<std::string> gf_splitByComma(std::string_view text);
inline std::vector<std::string> gf_splitAtComma(std::string_view text) { return gf_splitByComma(text); }

// The comma pieces, trimmed, sorted in ascending byte order, each piece once.
std::list<std::string> gf_splitByCommaToList(std::string_view text);

// When the text holds whitespace: its comma pieces trimmed and joined with "," again
// ("A, B ,C" becomes "A,B,C"); otherwise it is left as it is.
void gf_normaliseCommaList(std::string* text);

// True when the text, every byte upper-cased (ASCII), equals the pattern.
bool gf_equalsUppercased(std::string_view pattern, std::string_view text);

// True when the text equals other followed by "*".
bool gf_equalsWithStar(std::string_view text, std::string_view other);

char gf_toUpperChar(char c);  // ASCII
// The text with its ASCII letters upper-cased; every other byte (UTF-8 too) kept.
std::string gf_upperCasedAscii(std::string_view text);

// True for the traffic categories that are no aircraft: "BALL", "EMER", "GLID", "GRND",
// "GND", "PARA", "SERV", "SHIP", "VENT" (exactly; case matters).
bool gf_isNonAircraftCategory(std::string_view category);

// A text from outside the program (a service reply, a callsign) as a log line may carry
// it: each control character (bytes below 0x20 and 0x7F) written as \n, \r, \t or \xNN,
// and a text of more than maxBytes bytes cut there (never inside a UTF-8 sequence) and
// marked "... (N bytes)" with its whole length.
std::string gf_textForLog(std::string_view text, size_t maxBytes = 200);

// A banner line of width W = a + b (raised by one when odd): W asterisks for an empty title;
// the title alone when W is at most its length + 2; otherwise W/2 - 1 asterisks, a blank,
// the title, a blank and W/2 - 1 asterisks. With the line breaks asked for, "\n" before
// and after. A heading 100 wide: a = 100 - title length, b = 0.
std::string gf_centreText(int64_t a, int64_t b, bool leadingBreak, std::string_view title,
                          bool trailingBreak);

}  // namespace tlx
