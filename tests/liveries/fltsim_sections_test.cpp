// parseFltsimSections: how a file splits into sections, each rule of a section with the
// entry it reports, the title claim across sections, and files as the text readers give
// them (other line ends and charsets, garbage).
#include "liveries/fltsim_sections.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "liveries/scan_results.h"
#include "tests/liveries/aircraft_cfg_fixture.h"

namespace tlx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Feeds lines of an aircraft.cfg to parseFltsimSections and checks both results: the returned
// records and the entries left in the shared scan lists. Most tests pass ready lines through
// parse(); the last ones run raw bytes through readCfgLines first, so splitting and charset
// conversion are covered too. Claimed titles and report entries pile up across calls, which is why
// loops call clearLiveryScanResults before each pass. The two paths here supply the text that the
// expected entries quote.
const std::filesystem::path folder = "pkg/A320";
const std::filesystem::path cfgPath = "pkg/A320/aircraft.cfg";
// The blank at the end is part of the entry, since the entries are compared as whole strings.
const std::string missingAirline =
    "pkg/A320/aircraft.cfg [fltsim.0] icao_airline is missing, or it has invalid info ";

// What the tests compare of a record.
struct Livery {
  std::string airline;
  std::string atcId;
  bool cargo = false;
  bool operator==(const Livery&) const = default;
};

// The scan lists are std::list while the cases hold vectors; copying makes them comparable with
// EXPECT_EQ, which then prints both in full on a mismatch.
std::vector<std::string> lf_texts(const std::list<std::string>& list) { return {list.begin(), list.end()}; }

class FltsimSectionsTest : public AircraftCfgTest {
 protected:
  std::list<LiveryData> parse(const std::vector<std::string>& lines, const std::string& model = "A320") {
    // Package index 3 is an arbitrary mark that the rule test looks for again in the record.
    return parseFltsimSections(3, lines, model, cfgPath, folder);
  }
};

TEST_F(FltsimSectionsTest, EachRuleOfASectionGivesItsRecordOrItsEntry) {
  struct Case {
    const char* why;
    std::vector<std::string> keys;  // the lines after [fltsim.0]
    // Empty means the section must give no record at all, not a record with empty fields.
    std::optional<Livery> livery;
    std::vector<std::string> entries;  // incompleteSectionLines
    std::string model = "A320";
    // Defaults let most cases end after their entries; a case that names an airline entry must
    // also spell out the model before it.
    std::vector<std::string> airlineEntries = {};
  };
  // The blanks after XYZ belong to the entry.
  const std::string invalidXyz = "XYZ          in pkg/A320/aircraft.cfg [fltsim.0]";
  // The airline is looked for in steps: the section's own code, then the airline of the
  // registration, then PVT. So XYZ with D-AIZA gives DLH and XYZ alone gives PVT. On the Heavy
  // type B744 the PVT step is missing, and the section gives no record. The entry about the
  // missing airline is written even when a later step finds one. The order of keys matters too: a
  // Fenix title before the airline leaves that entry, a PMDG title after it leaves none.
  const Case cases[] = {
      {"every key",
       {"title = T", "icao_airline = DLH", "atc_id = D-AIZA", "atc_parking_types = GATE"},
       Livery{"DLH", "D-AIZA", false},
       {}},
      {"cargo parking",
       {"title = T", "icao_airline = DLH", "atc_parking_types = cargo"},
       Livery{"DLH", "", true},
       {}},
      {"cargo beside a gate",
       {"title = T", "icao_airline = DLH", "atc_parking_types = GATE,CARGO"},
       Livery{"DLH", "", false},
       {}},
      {"cargo ramp beside a gate",
       {"title = T", "icao_airline = DLH", "atc_parking_types = RAMP_CARGO, GATE"},
       Livery{"DLH", "", false},
       {}},
      {"military cargo",
       {"title = T", "icao_airline = DLH", "atc_parking_types = MIL_CARGO"},
       Livery{"DLH", "", true},
       {}},
      {"a cargo marker C", {"title = T", "icao_airline = BAWC"}, Livery{"BAW", "", false}, {}},
      {"an extra marker X", {"title = T", "icao_airline = DLHX"}, Livery{"DLH", "", false}, {}},
      {"RFO is left without an airline entry",
       {"title = T", "icao_airline = RFO"},
       std::nullopt,
       {missingAirline}},
      {"an unknown airline, then the registration's",
       {"title = T", "icao_airline = XYZ", "atc_id = D-AIZA"},
       Livery{"DLH", "D-AIZA", false},
       {missingAirline},
       "A320",
       {invalidXyz}},
      {"an unknown airline, then PVT",
       {"title = T", "icao_airline = XYZ"},
       Livery{"PVT", "", false},
       {missingAirline},
       "A320",
       {invalidXyz}},
      {"an unknown airline on a Heavy type with an unknown registration",
       {"title = T", "icao_airline = XYZ", "atc_id = D-XXXX"},
       std::nullopt,
       {missingAirline, "'pkg/A320' '[fltsim.0]' 'T' has no airline and regcode not in dbase"},
       "B744",
       {invalidXyz}},
      {"the generic airline drops the registration",
       {"title = T", "icao_airline = ZZZZ", "atc_id = D-AIZA"},
       Livery{"ZZZ", "", false},
       {}},
      {"a stub title is generic",
       {"title = Airbus A320-STUB", "icao_airline = DLH", "atc_id = D-AIZA"},
       Livery{"ZZZ", "", false},
       {}},
      {"a Fenix title before its airline",
       {"title = FenixA320 DLH", "icao_airline = DLH"},
       std::nullopt,
       {missingAirline}},
      {"a PMDG title after its airline", {"icao_airline = DLH", "title = PMDG 737-800"}, std::nullopt, {}},
      {"two titles",
       {"icao_airline = DLH", "title = T", "title = U"},
       std::nullopt,
       {"pkg/A320 [fltsim.0] has more than one title key"}},
      {"a commented airline at the end counts for nothing",
       {"title = T", "icao_airline = DLH", "//icao_airline = BAW", ""},
       Livery{"DLH", "", false},
       {}},
      {"a commented airline inside counts",
       {"title = T", "icao_airline = DLH", "//icao_airline = BAW", "atc_id = D-AIZA"},
       std::nullopt,
       {"pkg/A320 [fltsim.0] has more than one icao_airline key"}},
      {"two parking keys",
       {"title = T", "icao_airline = DLH", "atc_parking_types = GATE", "atc_parking_types = RAMP"},
       std::nullopt,
       {"pkg/A320 [fltsim.0] has more than one atc_parking_types key"}},
      {"a comment cut off the registration",
       {"title = T", "icao_airline = DLH", "atc_id = D-AIZA ;old"},
       Livery{"DLH", "D-AIZA", false},
       {}},
      {"a list of registrations gives none",
       {"title = T", "icao_airline = DLH", "atc_id = D-AIZA, D-AIZB"},
       Livery{"DLH", "", false},
       {}},
      {"an invalid registration",
       {"title = T", "icao_airline = DLH", "atc_id = N12*4"},
       Livery{"DLH", "", false},
       {"invalid atc_id=N12*4 in: T"}},
      {"an empty registration after the cut",
       {"icao_airline = DLH", "atc_id=;x", "title = T"},
       Livery{"DLH", "", false},
       {"invalid atc_id= in: "}},
      {"two atc_id keys",
       {"title = T", "icao_airline = DLH", "atc_id = D-AIZA", "atc_id=D-AIZB"},
       std::nullopt,
       {"pkg/A320, [fltsim.0], has more than one atc_id key"}},
      {"a second atc_id with a blank is not seen",
       {"title = T", "icao_airline = DLH", "atc_id = D-AIZA", "atc_id = X"},
       Livery{"DLH", "D-AIZA", false},
       {}},
      {"the airline of a registration spelt without hyphen",
       {"title = T", "atc_id = DAIZA"},
       Livery{"DLH", "DAIZA", false},
       {missingAirline}},
      {"no airline nor registration on a Heavy type",
       {"title = T"},
       std::nullopt,
       {missingAirline, "'pkg/A320' '[fltsim.0]' 'T' has no airline and no regcode info"},
       "B744"},
      {"no airline nor registration on a Light type: PVT with a key of the title",
       {"title = Cessna D-EABC"},
       Livery{"PVT", "D-E", false},
       {missingAirline},
       "C172"},
      {"a registration entry without airline is no airline on a Heavy type",
       {"title = T", "atc_id = D-NOAL"},
       std::nullopt,
       {missingAirline, "'pkg/A320' '[fltsim.0]' 'T' has no airline and regcode not in dbase"},
       "B744"},
      {"a registration entry without airline gives PVT otherwise",
       {"title = T", "atc_id = D-NOAL"},
       Livery{"PVT", "D-NOAL", false},
       {missingAirline}},
      {"no title", {"icao_airline = DLH"}, std::nullopt, {"pkg/A320 [fltsim.0] misses title"}},
      {"a header alone", {}, std::nullopt, {missingAirline, "pkg/A320 [fltsim.0] misses title"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Nearly every case uses the title T. Without clearing, the claim of the first case would make
    // the later ones report that the title already exists.
    clearLiveryScanResults();
    // The header is added here, so a case with no keys tests a header standing alone.
    std::vector<std::string> lines = {"[fltsim.0]"};
    lines.insert(lines.end(), c.keys.begin(), c.keys.end());
    const std::list<LiveryData> liveries = parse(lines, c.model);
    if (c.livery) {
      // front() on an empty list is undefined, so the size is asserted first; a failure here ends
      // the whole test, not just this case.
      ASSERT_EQ(liveries.size(), 1u);
      const LiveryData& livery = liveries.front();
      // The outer parentheses keep the commas in the braces from being read as macro arguments.
      // Cargo is true only when the parking types name nothing but cargo: MIL_CARGO gives true,
      // "RAMP_CARGO, GATE" gives false.
      EXPECT_EQ((Livery{livery.airline, livery.atcId, livery.cargo}), *c.livery);
      EXPECT_EQ(livery.model, c.model);
      EXPECT_EQ(livery.packageIndex, 3);
      // Giving a record and claiming its title go together; the other branch checks that neither
      // happens.
      EXPECT_TRUE(scannedTitles.contains(livery.title));
    } else {
      EXPECT_THAT(liveries, IsEmpty());
      // A section without a record claims no title.
      EXPECT_THAT(scannedTitles, IsEmpty());
    }
    // Both lists are compared in every case, so an unexpected extra entry fails as well as a
    // missing one.
    EXPECT_EQ(lf_texts(incompleteSectionLines), c.entries);
    EXPECT_EQ(lf_texts(invalidAirlineCodeLines), c.airlineEntries);
  }
}

TEST_F(FltsimSectionsTest, TheGenericAirlineIsAnInvalidCodeWhenTheDatabaseLacksIt) {
  // This replaces the database with one whose airline list lacks ZZZ, which turns the generic
  // airline into an unknown code.
  loadLiveryTestDbase(log_.folder().path());  // airlines DLH BAW FDX only
  const auto liveries = parse({"[fltsim.0]", "title = T", "icao_airline = ZZZZ"});
  ASSERT_EQ(liveries.size(), 1u);
  // PVT is not in that airline list either, yet it is still given: the last step does not depend
  // on the list.
  EXPECT_EQ(liveries.front().airline, "PVT");
  // The entry shows ZZZ though the section said ZZZZ, because the fourth character is gone before
  // the code is looked up.
  EXPECT_THAT(invalidAirlineCodeLines, ElementsAre("ZZZ          in pkg/A320/aircraft.cfg [fltsim.0]"));
}

TEST_F(FltsimSectionsTest, TitlesOfTheDontUseListAreDroppedSilently) {
  // The section is otherwise complete, so the list alone explains the missing record. It leaves no
  // report entry and no claim on the title.
  dontUseTitles = {"T"};
  EXPECT_THAT(parse({"[fltsim.0]", "title = T", "icao_airline = DLH"}), IsEmpty());
  EXPECT_THAT(incompleteSectionLines, IsEmpty());
  EXPECT_THAT(scannedTitles, IsEmpty());
}

TEST_F(FltsimSectionsTest, OnlyTheFirstSectionOfATitleGivesARecord) {
  // The two sections differ in their airline, so DLH in the record shows that it came from the
  // first.
  const auto liveries = parse(
      {"[fltsim.0]", "title = T", "icao_airline = DLH", "[fltsim.1]", "title = T", "icao_airline = BAW"});
  ASSERT_EQ(liveries.size(), 1u);
  EXPECT_EQ(liveries.front().airline, "DLH");
  EXPECT_THAT(incompleteSectionLines, ElementsAre("pkg/A320 [fltsim.1] title 'T' already exists"));
}

TEST_F(FltsimSectionsTest, SectionsEndAtAnyHeaderNearTheStartOfALine) {
  // Lines before the first fltsim header and after [VERSION] or [Other] belong to no section. Were
  // [VERSION] not to end section B, B would have two titles and be reported; the same goes for C
  // and the airline after [Other]. Were the bracket in the deeply indented comment to end B, its
  // airline would be lost. Headers with five or six leading blanks still count.
  const auto liveries = parse({
      "[General]",
      "title = General",
      "icao_airline = DLH",
      "[fltsim.0]",
      "title = A",
      "icao_airline = DLH",
      "[fltsim.0]",  // the number plays no part
      "title = B",
      "        ; [old] a comment does not end the section",
      "icao_airline = BAW",
      "[VERSION]",
      "title = Version",
      "icao_airline = DLH",
      "      [fltsim.2]",
      "title = C",
      "icao_airline = KLM",
      "     [Other]",
      "icao_airline = DLH",
  });
  std::vector<std::string> titles;
  // Title and airline are joined so that one comparison checks both, together with the order of
  // the sections.
  for (const LiveryData& livery : liveries) titles.push_back(livery.title + " " + livery.airline);
  EXPECT_THAT(titles, ElementsAre("A DLH", "B BAW", "C KLM"));
  EXPECT_THAT(incompleteSectionLines, IsEmpty());
}

TEST_F(FltsimSectionsTest, FilesOfOtherLineEndsAndCharsetsGiveTheSameRecords) {
  // The quotes around the title are part of the file but not of the expected title. The two bytes
  // C3 A9 are the e acute in UTF-8.
  const std::string text =
      "[General]\nicao_type_designator = A320\n[fltsim.0]\ntitle = \"Airbus \xC3\xA9\"\n"
      "icao_airline = DLH\natc_id = D-AIZA\n";
  std::string crlf;
  // Every line feed gains a carriage return; the UTF-16 text below is built from this version, so
  // it covers both differences at once.
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // FF FE is the byte order mark of little-endian UTF-16.
  std::string utf16 = "\xFF\xFE";
  for (const char c : crlf) {  // the text is ASCII but for the e acute
    // In UTF-16 the e acute is one unit, E9 00, instead of two UTF-8 bytes: the first byte is
    // skipped and the second becomes E9.
    if (c == '\xC3') continue;
    utf16 += c == '\xA9' ? '\xE9' : c;
    // The high byte of each unit is zero because no character here lies above FF. It is appended
    // as a char; an empty string literal would add nothing.
    utf16 += '\0';
  }
  const std::vector<std::pair<std::string, std::string>> files = {
      {"lf", text}, {"crlf", crlf}, {"utf16", utf16}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // The three files carry the same title, so a claim left from the previous one would suppress
    // this record.
    clearLiveryScanResults();
    const auto liveries = parse(readCfgLines(log_.folder() / name, bytes));
    ASSERT_EQ(liveries.size(), 1u);
    // Whatever the input charset, the title comes out in UTF-8 and without its quotes.
    EXPECT_EQ(liveries.front().title, "Airbus \xC3\xA9");
    EXPECT_EQ(liveries.front().atcId, "D-AIZA");
  }
}

// A megabyte in one line, every byte value, line ends of one carriage return: nothing may
// crash, and a good section beside the garbage keeps its record.
TEST_F(FltsimSectionsTest, GarbageInAFileLeavesItsGoodSectionsAlone) {
  // The counter is an int because a char cannot reach 256 and the loop would not end. The string
  // holds a zero byte and a line feed, so the text has to be built by length and not as a C
  // string.
  std::string binary;
  for (int c = 0; c < 256; ++c) binary += static_cast<char>(c);
  const std::string megabyte(1 << 20, '"');
  // The garbage follows the keys of the first section and so lies inside it. The second section
  // has an enormous title made of quotes and no airline line of its own.
  std::string file = "[fltsim.0]\ntitle = Good\nicao_airline = DLH\n" + megabyte + "\n" + binary + "\n" +
                     "[fltsim.1]\ntitle = " + megabyte + "x\n" + binary + "\n";
  const auto liveries = parse(readCfgLines(log_.folder() / "garbage.cfg", file));
  ASSERT_EQ(liveries.size(), 1u);
  EXPECT_EQ(liveries.front().title, "Good");

  // Without line feeds the file is one line: a header with an unreadable number and nothing
  // else, so the section is reported and gives no record.
  clearLiveryScanResults();
  const auto lines = readCfgLines(log_.folder() / "cr.cfg", "[fltsim.0]\rtitle = T\ricao_airline = DLH\r");
  // Carriage returns alone do not split lines; this has to hold before the section result below
  // means anything.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(parse(lines), IsEmpty());
  // Two entries is also what a lone header gives in the rule table. The count is compared rather
  // than the text.
  EXPECT_EQ(incompleteSectionLines.size(), 2u);
}

}  // namespace
}  // namespace tlx::test
