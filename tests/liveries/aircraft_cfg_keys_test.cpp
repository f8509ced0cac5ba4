// The one-line readers of an aircraft.cfg: the hand-written matchers against the regular
// expressions they stand for (on short lines), the quote rule and each reader's finishing,
// the section header and number check, atc_id lists, the IVAO matchers, and garbage lines.
#include "liveries/aircraft_cfg_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "liveries/scan_results.h"
#include "tests/liveries/aircraft_cfg_fixture.h"

namespace tlx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks the readers of single aircraft.cfg lines in two ways. Tables pair chosen lines with exact
// results, and random lines are given both to a reader and to a regular expression, which must
// agree. lf_randomLines builds those lines from the tokens a reader decides on, and lf_regexGroup
// supplies the expected answer. Very long lines appear only in the last test, which works without
// expressions. FltsimNumbersTest also depends on the shared scan results and the captured log, so
// it clears or measures them before each case.
constexpr auto regexFlags = std::regex::ECMAScript | std::regex::icase;

// Short random lines of the characters and words the matchers decide on.
std::vector<std::string> lf_randomLines(const std::vector<std::string>& tokens, size_t count, uint32_t seed) {
  // The fixed seed gives the same lines on every run with the same standard library, so a failure
  // can be repeated. The standard does not fix how the distributions draw, so another library may
  // produce other lines.
  std::mt19937 random(seed);
  // Zero tokens are possible, so empty lines are among the samples.
  std::uniform_int_distribution<size_t> length(0, 7);
  // The token list must not be empty, or size() - 1 would wrap around to a huge index.
  std::uniform_int_distribution<size_t> pick(0, tokens.size() - 1);
  std::vector<std::string> lines;
  for (size_t n = 0; n < count; ++n) {
    std::string line;
    for (size_t k = length(random); k > 0; --k) line += tokens[pick(random)];
    lines.push_back(line);
  }
  return lines;
}

// The whitespace that \s accepts in ASCII. \r and \n matter most: \s takes them, but the dot in an
// expression does not, so they may stand around a value but not inside it.
const std::vector<std::string> whitespaceTokens = {" ", "\t", "\r", "\n", "\v", "\f"};

std::vector<std::string> lf_withWhitespace(std::vector<std::string> tokens) {
  tokens.insert(tokens.end(), whitespaceTokens.begin(), whitespaceTokens.end());
  return tokens;
}

std::optional<std::string> lf_regexGroup(const std::regex& expression, const std::string& text,
                                         size_t group) {
  std::smatch match;
  // regex_match has to cover the whole text, so one stray character before or after gives nothing.
  // A group that took no part in a match would come back as an empty string, not as nullopt.
  if (!std::regex_match(text, match, expression)) return std::nullopt;
  return match[group].str();
}

TEST(KeyLineValue, AgreesWithTheKeyExpressionOnShortLines) {
  // The value ends at its last non-blank character: "  TiTlE =  a b  " gives "a b", and "title ==
  // a" gives "= a". "title = a\rb" gives nothing, as the dot stops at \r, while "title = a \r\n"
  // gives "a" because the line end counts as trailing whitespace.
  const std::regex expression(R"(\s*(title)\s*=\s*(.*\S)\s*)", regexFlags);
  std::vector<std::string> lines = {
      "title=x",    "  TiTlE =  a b  ", "title = \"v\" ; c", "ui_title = x",   "// title = x",
      "title =",    "title = \r",       "title = a\rb",      "title = a \r\n", "\ttitle\t=\tz\t",
      "titlex = a", "title == a",       "title = \xC3\xA9"};
  const auto random =
      lf_randomLines(lf_withWhitespace({"title", "TITLE", "ui_", "=", "a", "\"", ";", "\xE9"}), 20000, 28);
  lines.insert(lines.end(), random.begin(), random.end());
  for (const std::string& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    const std::optional<std::string_view> value = gf_keyLineValue(line, "title");
    // The reader returns a view into the line, so it is copied into a string to be compared with
    // the group.
    EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, lf_regexGroup(expression, line, 2));
  }
}

TEST(KeyReaders, TakeTheQuotedPartAndFinishTheValueOfTheirKey) {
  struct Case {
    const char* why;
    bool (*reader)(std::string_view, std::string*);
    std::string line;
    std::optional<std::string> value;  // nothing: the reader returns false
  };
  // The quotes decide what belongs to the value: with a closed pair only the text between them
  // counts, and without one a trailing "; old" stays. An empty pair is no title, but for the
  // airline it is a match that yields the generic ZZZ. The airline is compared with ZZZZ before it
  // is put in upper case, so zzzz ends as ZZZZ and not as ZZZ.
  const Case cases[] = {
      {"quoted, comment behind", matchTitle, "title = \"Airbus A320neo Lufthansa\" ; old",
       "Airbus A320neo Lufthansa"},
      {"key in any case, no quotes", matchTitle, "Title=Boeing 737-800 KLM", "Boeing 737-800 KLM"},
      {"a comment without quotes stays", matchTitle, "title = KLM ; old", "KLM ; old"},
      {"two quotes enclose nothing", matchTitle, "title = \"\"", std::nullopt},
      {"one quote alone", matchTitle, "title = \"", std::nullopt},
      {"no closing quote", matchTitle, "title = \"Open end", std::nullopt},
      {"only the quoted part counts", matchTitle, "title = Boeing 737 \"Special\" livery", "Special"},
      {"blanks inside quotes stay", matchTitle, "title = \" KLM \"", " KLM "},
      {"another key that ends in title", matchTitle, "ui_title = X", std::nullopt},
      {"a comment line", matchTitle, "// title = X", std::nullopt},
      {"nothing after the equals sign", matchTitle, "title =   ", std::nullopt},
      {"texture", matchTexture, "texture = \"DLH\"", "DLH"},
      {"atc_id with a blank", matchAtcId, "atc_id = D-AIZA", "D-AIZA"},
      {"atc_id without a blank", matchAtcId, "atc_id=D-AIZA", "D-AIZA"},
      {"parking types as written", matchAtcParkingTypes, "ATC_PARKING_TYPES = ramp, cargo", "ramp, cargo"},
      {"airline in upper case", matchIcaoAirline, "icao_airline = dlh", "DLH"},
      {"ZZZZ is the generic code", matchIcaoAirline, "icao_airline = ZZZZ", "ZZZ"},
      {"quoted ZZZZ too", matchIcaoAirline, "icao_airline = \"ZZZZ\"", "ZZZ"},
      {"an empty quoted airline is generic", matchIcaoAirline, "icao_airline = \"\"", "ZZZ"},
      {"zzzz is compared before the case change", matchIcaoAirline, "icao_airline = zzzz", "ZZZZ"},
      {"no airline line", matchIcaoAirline, "icao_airline =", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The marker shows that a reader that returns false leaves the caller's string untouched.
    std::string value = "kept";
    EXPECT_EQ(c.reader(c.line, &value), c.value.has_value());
    EXPECT_EQ(value, c.value.value_or("kept"));
  }
}

// These readers have no success flag: an empty string stands for another key, an empty value and
// an unknown container alike, so a caller cannot tell them apart.
TEST(KeyReaders, TypeAndBaseContainerGiveAnUpperCaseType) {
  struct Case {
    const char* why;
    std::string (*reader)(std::string_view);
    std::string line;
    std::string type;
  };
  // A type line is cut and put in upper case, so A320neo becomes A320. A container goes through a
  // fixed mapping instead, since Asobo_A320_NEO becomes A20N, which the folder name does not
  // contain; that lookup respects case.
  const Case cases[] = {
      {"quoted, lower case", matchIcaoTypeDesignator, "icao_type_designator = \"b738\"", "B738"},
      {"cut to four characters", matchIcaoTypeDesignator, "icao_type_designator = A320neo", "A320"},
      {"empty quoted value", matchIcaoTypeDesignator, "icao_type_designator = \"\"", ""},
      {"other key", matchIcaoTypeDesignator, "icao_type = B738", ""},
      {"stock folder, quoted", matchBaseContainer, "base_container = \"..\\Asobo_A320_NEO\"", "A20N"},
      {"stock folder", matchBaseContainer, "base_container = ..\\Asobo_B747_8i", "B748"},
      {"no stock folder", matchBaseContainer, "base_container = ..\\SomeOther", ""},
      {"folder case counts", matchBaseContainer, "base_container = ..\\asobo_a320_neo", ""},
      {"three characters only", matchBaseContainer, "base_container = ..\\", ""},
      {"three-character type", matchBaseContainer, "base_container = ..\\Asobo_VL3", "VL3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.reader(c.line), c.type);
  }
}

// These tests search for a literal text anywhere in the line, so a commented-out key counts too.
// They are stricter than the readers: matchAtcId accepts "atc_id = D-AIZA", which hasAtcIdKey does
// not find.
TEST(KeyTests, SecondKeysAreFoundOnlyInTheirExactSpelling) {
  EXPECT_TRUE(hasAtcIdKey("atc_id=D-AIZA"));
  EXPECT_TRUE(hasAtcIdKey("//atc_id=D-AIZA"));
  EXPECT_FALSE(hasAtcIdKey("atc_id = D-AIZA"));
  EXPECT_FALSE(hasAtcIdKey("ATC_ID=D-AIZA"));
  EXPECT_TRUE(hasAtcParkingTypesKey("  // atc_parking_types = GATE"));
  EXPECT_FALSE(hasAtcParkingTypesKey("ATC_PARKING_TYPES = GATE"));
}

TEST(FltsimHeader, GivesTheNumberOrTenThousandForAnUnreadableHeader) {
  struct Case {
    std::string line;
    std::string number;
  };
  // There are three outcomes. A readable header gives its digits as written, so 007 keeps its
  // zeros. A line that contains [fltsim. or [FLTSIM. but cannot be read gives 10000. Anything else
  // gives an empty string, and so does [FltSim.x], because the fallback knows only those two
  // spellings although a readable header may use any case.
  const Case cases[] = {
      {"[fltsim.12]", "12"},         {"[FltSim.007]", "007"},
      {"      [fltsim.2]  ", "2"},   {"[fltsim.x]", "10000"},
      {"[fltsim.1] ; old", "10000"}, {"[FLTSIM. 1]", "10000"},
      {"  //[fltsim.1]", "10000"},   {"[FltSim.x]", ""},
      {"//[fltsim.1]", ""},          {"[General]", ""},
      {"[fltsim.]", "10000"},        {"", ""},
      {"[fltsim.-1]", "10000"},      {"/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(matchFltsimHeader(c.line), c.number);
  }
}

TEST(FltsimHeader, AgreesWithTheHeaderExpressionOnShortLines) {
  const std::regex expression(R"(\s*(\[fltsim\.)(\d+)\]\s*)", regexFlags);
  const auto lines = lf_randomLines(
      lf_withWhitespace({"[fltsim.", "[FLTSIM.", "[FltSim.", "[", "]", "0", "12", "x", "//", "."}), 20000,
      280);
  for (const std::string& line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    std::string expected;
    // Only slashes in the first column make a comment. With blanks in front of them the line goes
    // on to the fallback and counts as an unreadable header.
    if (!line.starts_with("//")) {
      if (const auto digits = lf_regexGroup(expression, line, 2))
        expected = *digits;
      else if (line.find("[fltsim.") != std::string::npos || line.find("[FLTSIM.") != std::string::npos)
        expected = "10000";
    }
    EXPECT_EQ(matchFltsimHeader(line), expected);
  }
}

using FltsimNumbersTest = AircraftCfgTest;

TEST_F(FltsimNumbersTest, NumbersOutOfRangeOrBeyond32BitsSkipTheFile) {
  struct Case {
    const char* why;
    std::vector<std::string> lines;
    bool passes;
    std::vector<std::string> invalidEntries;
    bool logged;
    bool listedWithoutSection;
  };
  const std::string entry = "a/aircraft.cfg contains a [fltsim.x] section with a number < 0 or > 10000";
  // 10000 is the highest number allowed, so an unreadable header, which counts as 10000, does not
  // reject the file. Two numbers above it still give one entry. 12345678901 does not fit into 32
  // bits and is logged instead of listed, while the long 000000000000007 is just 7. A file without
  // a header passes but is noted in noFltsimSectionFiles.
  const Case cases[] = {
      {"above 10000", {"[fltsim.0]", "[fltsim.10001]", "[fltsim.20000]"}, false, {entry}, false, false},
      {"10000 itself", {"[fltsim.0]", "[fltsim.10000]"}, true, {}, false, false},
      {"an unreadable header counts as 10000", {"[fltsim.x]"}, true, {}, false, false},
      {"eleven digits", {"[fltsim.0]", "[fltsim.12345678901]"}, false, {}, true, false},
      {"leading zeros fit", {"[fltsim.000000000000007]"}, true, {}, false, false},
      {"no header at all", {"[General]", "title = x"}, true, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clearLiveryScanResults();
    // The scan results are cleared for each case, but the captured log keeps growing through the
    // test, so its length before the call is what a silent case is compared with.
    const size_t logLines = log_.lines().size();
    EXPECT_EQ(checkFltsimNumbers(c.lines, "a/aircraft.cfg"), c.passes);
    EXPECT_EQ(std::vector<std::string>(invalidAircraftCfgLines.begin(), invalidAircraftCfgLines.end()),
              c.invalidEntries);
    const std::vector<std::string> log = log_.lines();
    if (c.logged)
      EXPECT_THAT(log.back(), HasSubstr("fltsim num [fltsim.12345678901] incorrect"));
    else
      EXPECT_EQ(log.size(), logLines);
    EXPECT_EQ(noFltsimSectionFiles.size(), c.listedWithoutSection ? 1u : 0u);
  }
}

TEST(AtcIdList, OneRegistrationIsKeptAndAListGivesNone) {
  struct Case {
    std::string value;
    bool valid;
    std::string registration;  // "kept" when the result is left alone
  };
  // A valid list of several ids succeeds but empties the registration, whereas an invalid value
  // leaves it alone. Blanks around an id are dropped, 12 characters still fit and 13 do not, and
  // one empty element, even after a last comma, spoils the whole list.
  const Case cases[] = {
      {"D-AIZA", true, "D-AIZA"},       {" D-AIZA ", true, "D-AIZA"},
      {"D-AIZA, D-AIZB", true, ""},     {"D-AIZA,,D-AIZB", false, "kept"},
      {"ABCDEFGHIJKLM", false, "kept"}, {"ABCDEFGHIJKL", true, "ABCDEFGHIJKL"},
      {"N123*", false, "kept"},         {"", false, "kept"},
      {"D-AIZA,", false, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string registration = "kept";
    EXPECT_EQ(isValidAtcIdList(c.value, &registration), c.valid);
    EXPECT_EQ(registration, c.registration);
  }
}

TEST(IvaoTypeFolder, AgreesWithThePathExpressionsAndTakesSlashesToo) {
  const std::regex mtl(R"(.+\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_(\w+)\\aircraft.cfg$)", regexFlags);
  const std::regex csl(R"(.+\\ivao_x-csl\\SimObjects\\Airplanes\\IVAO_(\w+)\\aircraft.cfg$)", regexFlags);
  // The first three match in any case and return the folder part as written, such as A320wCFM. The
  // others each break one condition: something must stand before \IVAO_MTL, the part after IVAO_
  // must be non-empty and made of word characters, and aircraft.cfg must lie directly in that
  // folder.
  std::vector<std::string> paths = {
      "C:\\Community\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_B738\\aircraft.cfg",
      "C:\\x\\ivao_x-csl\\SimObjects\\Airplanes\\IVAO_A320wCFM\\Aircraft.CFG",
      "C:\\x\\ivao_mtl\\simobjects\\airplanes\\ivao_B77W_GE\\aircraft.cfg",
      "\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_B738\\aircraft.cfg",
      "IVAO_MTL\\SimObjects\\Airplanes\\IVAO_B738\\aircraft.cfg",
      "C:\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_\\aircraft.cfg",
      "C:\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_B7-8\\aircraft.cfg",
      "C:\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_B738\\sub\\aircraft.cfg",
      "C:\\Other\\SimObjects\\Airplanes\\IVAO_B738\\aircraft.cfg",
  };
  // Whole runs of folders serve as single tokens, because lines of at most seven tokens would
  // hardly ever form a full path from single names.
  const auto random = lf_randomLines(
      {"\\", "C:", "x", "-", "B738", "\\aircraft.cfg", "\\IVAO_MTL",
       "\\ivao_x-csl\\SimObjects\\Airplanes\\IVAO_", "\\IVAO_MTL\\SimObjects\\Airplanes\\IVAO_"},
      20000, 2801);
  paths.insert(paths.end(), random.begin(), random.end());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::optional<std::string> expected = lf_regexGroup(mtl, path, 1);
    if (!expected) expected = lf_regexGroup(csl, path, 1);
    EXPECT_EQ(gf_ivaoTypeFolder(path), expected);
    // The expressions know only backslashes, so the result for the original path also serves as
    // the expected one for its copy with slashes.
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    EXPECT_EQ(gf_ivaoTypeFolder(slashes), expected);
  }
}

TEST(IvaoTitleAirline, AgreesWithTheTitleExpressionOnShortTitles) {
  struct Model {
    std::string model;
    bool packFlag;
  };
  // With the flag set, a W must follow the model: for A320 the title "A320W DLH" gives DLH and
  // "A320 DLH" gives nothing. The lower-case b77w has to match titles in upper case too.
  const Model models[] = {{"B738", false}, {"A320", true}, {"b77w", false}};
  std::vector<std::string> titles = {"B738 KLM Royal Dutch Airlines",
                                     "B738KLM",
                                     "b738 klm",
                                     "B737 KLM",
                                     "A320W DLH",
                                     "A320 DLH",
                                     "B738 KL",
                                     "B738 KLM\rx",
                                     "B738\r\nKLM",
                                     "B738 K-LM"};
  const auto random = lf_randomLines(
      lf_withWhitespace({"B738", "b738", "A320", "W", "w", "KLM", "d", "_", "-", "B77W", "\xC3\xA9"}), 20000,
      2802);
  titles.insert(titles.end(), random.begin(), random.end());
  for (const Model& m : models) {
    // The three word characters may follow the model directly, so B738KLM gives KLM, and a line
    // end between them counts as whitespace. "B738 KL" is too short, and in "B738 KLM\rx" the dot
    // cannot pass the \r. The model goes into the expression unescaped, so it must hold no special
    // characters.
    const std::regex expression(m.model + (m.packFlag ? "W" : "") + R"(\s*(\w\w\w).*$)", regexFlags);
    for (const std::string& title : titles) {
      SCOPED_TRACE(::testing::PrintToString(m.model + " | " + title));
      EXPECT_EQ(gf_ivaoTitleAirline(title, m.model, m.packFlag), lf_regexGroup(expression, title, 1));
    }
  }
}

// What a package author's editor or a broken download may leave: a megabyte in one line,
// every byte value, line ends of one carriage return. Nothing may crash or hang.
TEST(KeyReaders, GarbageLinesGiveNothingOrTheirPlainValue) {
  // The expected values are written out here because std::regex can recurse for each character and
  // exhaust the stack on a line of 1,048,576.
  const std::string longValue(1 << 20, 'x');
  std::string value;
  EXPECT_TRUE(matchTitle("title = " + longValue, &value));
  EXPECT_EQ(value, longValue);
  EXPECT_FALSE(matchTitle(" " + longValue, &value));
  // The header reader returns the digits as text without converting them, so their number does not
  // matter here; the range is the concern of checkFltsimNumbers.
  EXPECT_EQ(matchFltsimHeader("[fltsim." + std::string(1 << 20, '7') + "]"), std::string(1 << 20, '7'));
  EXPECT_EQ(matchFltsimHeader(std::string(1 << 20, '[')), "");
  EXPECT_FALSE(isValidAtcIdList(std::string(1 << 20, ','), &value));
  EXPECT_FALSE(gf_ivaoTypeFolder(std::string(1 << 20, '/')));
  EXPECT_FALSE(gf_ivaoTitleAirline(std::string(1 << 20, ' '), "B738", false));

  std::string binary;
  // Appending byte by byte keeps the zero byte, which would end a string built from a literal.
  for (int c = 0; c < 256; ++c) binary += static_cast<char>(c);
  EXPECT_FALSE(matchTitle(binary, &value));
  EXPECT_FALSE(matchTitle("title = " + binary, &value));  // its line ends break the match
  // Exactly four bytes, so the cut to four characters drops nothing, and the change to upper case
  // must leave bytes that are not letters as they are.
  EXPECT_EQ(matchIcaoTypeDesignator("icao_type_designator = \x01\xFF\x80\x7F"), "\x01\xFF\x80\x7F");
  EXPECT_EQ(matchFltsimHeader(binary), "");
  EXPECT_EQ(matchFltsimHeader("\xFF[fltsim.\x01]"), "10000");

  // With lone carriage returns the whole file arrives as one line. The title is then not at its
  // start and is not found, while the header text is found but followed by more, so it counts as
  // unreadable.
  EXPECT_FALSE(matchTitle("[fltsim.0]\rtitle = A\ricao_airline = DLH", &value));
  EXPECT_EQ(matchFltsimHeader("[fltsim.0]\rtitle = A\ricao_airline = DLH"), "10000");
}

}  // namespace
}  // namespace tlx::test
