// Version triples: parsing, printing, comparing, and the log line of a failed parse.
#include "core/version.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/log.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

TEST(Version, ParsesTextAndJson) {
  struct Case {
    const char* text;
    VersionData expected;
    const char* logged;  // start of the one log line expected, or "" for none
  } cases[] = {
      {"11.10.3", {11, 10, 3}, ""},
      {"", {0, 0, 0}, ""},
      {"11-10-3", {11, 10, 3}, ""},  // any one character separates
      {"11.10", {0, 0, 0}, ""},      // the JSON number 11.1: not an object
      {"[1,2,3]", {0, 0, 0}, ""},
      {R"({"major": 11, "minor": 10, "patch": 3})", {11, 10, 3}, ""},
      {R"({"major": 2})", {2, 0, 0}, ""},
      {"v11.10.3", {0, 0, 0}, "VersionData exception: [json.exception.parse_error"},
      {"11.10.3 ", {0, 0, 0}, "VersionData exception: [json.exception.parse_error"},
      {"12345678901.1.1", {0, 0, 0}, "VersionData exception: parse error in version string"},
      {"1.12345678901.1", {1, 0, 0}, "VersionData exception: parse error in version string"},
      {R"({"major": 1, "minor": "2"})", {1, 0, 0}, "VersionData exception: version member 'minor'"},
      {R"({"major": 1.5})", {0, 0, 0}, "VersionData exception: version member 'major'"},
      {R"({"major": 4294967296})", {0, 0, 0}, "VersionData exception: version member 'major'"},
      {R"({"major": -2147483649})", {0, 0, 0}, "VersionData exception: version member 'major'"},
      {R"({"major": -3})", {-3, 0, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    test::LogCapture log;
    EXPECT_EQ(VersionData(std::string_view(c.text)), c.expected);
    const auto lines = log.lines();
    if (*c.logged) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
  }
}

// The pattern the groups are defined by, as the oracle over every short text of an alphabet
// that holds the digit bounds, their neighbours, both line ends and a byte above 127.
TEST(Version, DigitGroupsAreThoseABacktrackingMatchPicks) {
  const std::regex pattern(R"((\d+).(\d+).(\d+))", std::regex::ECMAScript);
  constexpr std::string_view alphabet("09/:\n\r\xe9", 7);
  int failures = 0;
  for (size_t length = 0; length <= 7 && failures < 5; ++length) {
    std::vector<size_t> digits(length, 0);
    std::string text(length, alphabet[0]);
    for (bool more = true; more && failures < 5;) {
      std::smatch match;
      const bool matched = std::regex_match(text, match, pattern);
      const auto groups = gf_versionDigitGroups(text);
      const bool same = matched ? groups && (*groups)[0] == match.str(1) && (*groups)[1] == match.str(2) &&
                                      (*groups)[2] == match.str(3)
                                : !groups;
      if (!same) {
        ++failures;
        ADD_FAILURE() << "text '" << text << "' (length " << length << "): regex "
                      << (matched ? match.str(1) + "|" + match.str(2) + "|" + match.str(3) : "no match");
      }
      more = false;
      for (size_t i = 0; i < length && !more; ++i) {
        digits[i] = (digits[i] + 1) % alphabet.size();
        text[i] = alphabet[digits[i]];
        more = digits[i] != 0;
      }
    }
  }
}

// A backtracking match of a long version text takes time by the cube of its length and
// overflows the stack; each of these ends the test run if parsed that way.
TEST(Version, LongTextsAreReadInOnePass) {
  const std::string digits(50000, '7');
  struct Case {
    std::string text;
    VersionData expected;
    const char* logged;
  } cases[] = {
      {digits, {0, 0, 0}, "VersionData exception: parse error in version string"},
      {"11.10." + digits, {11, 10, 0}, "VersionData exception: parse error in version string"},
      {"11.10.3" + std::string(50000, ' '), {0, 0, 0}, "VersionData exception: [json.exception.parse_error"},
      {"1.2" + std::string(50000, '.') + "3",
       {0, 0, 0},
       "VersionData exception: [json.exception.parse_error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 12));
    test::LogCapture log;
    EXPECT_EQ(VersionData(std::string_view(c.text)), c.expected);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0].substr(0, 80);
  }
}

TEST(Version, PrintsAndRoundTrips) {
  EXPECT_EQ(VersionData(11, 10, 3).toString(), "11.10.3");
  EXPECT_EQ(VersionData().toString(), "0.0.0");
  EXPECT_EQ(VersionData(-1, 0, 7).toString(), "-1.0.7");
  EXPECT_EQ(VersionData(VersionData(2147483647, 0, 12).toString()), VersionData(2147483647, 0, 12));
  EXPECT_EQ(programVersion, VersionData(11, 10, 3));
}

TEST(Version, NewerThanIsStrictAndOrdered) {
  struct Case {
    VersionData a, b;
    bool newer;
  } cases[] = {
      {{11, 10, 3}, {11, 9, 20}, true},  {{11, 10, 3}, {11, 10, 2}, true},  {{12, 0, 0}, {11, 99, 99}, true},
      {{11, 10, 3}, {11, 10, 3}, false}, {{11, 10, 3}, {11, 10, 4}, false}, {{0, 0, 1}, {0, 0, 0}, true},
      {{0, 0, 0}, {-1, 5, 5}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.toString() + " vs " + c.b.toString());
    EXPECT_EQ(c.a.newerThan(c.b), c.newer);
  }
}

}  // namespace
}  // namespace tlx
