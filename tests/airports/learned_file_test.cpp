// Learned airport files: the one path of writer and reader, the merge by stand id, old and
// hand-made files, the nine settings applied (clamped, unsaved) and put back, and the save.
#include "airports/learned_file.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "airports/park_visit.h"
#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/settings_table.h"
#include "tests/airports/visit_fixture.h"

namespace tlx {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Base position shared by the airport entry in the fixture and the stands of most tests, so a
// stand at exactly these values lies on the airport itself.
constexpr double kLatitude = 49.009722;
constexpr double kLongitude = 2.547778;

// A learned file of the version with the parameters and parkpositions.
std::string lf_learnedText(std::string_view parameters, std::string_view parkpositions,
                           std::string_view version = "11.10.3") {
  // The placeholders are filled in the order version, parameters, parkpositions. The fragments go
  // in unescaped, so callers pass ready XML elements. The default version is newer than 11.10.0,
  // which the loader requires before it takes over usage records from a learned file.
  return fmt::format(R"(<?xml version="1.0"?>
<root>
  <meta><info name="version" value="{}"/><info name="copyright" value="test"/></meta>
  <parameters>{}</parameters>
  <parkpositions>{}</parkpositions>
</root>
)",
                     version, parameters, parkpositions);
}

// Builds one usage record. The text in more lands inside the tag behind the fixed attributes, so a
// caller can add soft, cs or cpl without a second helper; left empty, the record counts as hard.
std::string lf_opt(std::string_view reg, int day, std::string_view hours, std::string_view more = "") {
  return fmt::format(R"(<opt reg="{}" airl="AFR" type="A320" day="{}" hh="{}" {}/>)", reg, day, hours, more);
}

// Fixture for a whole visit to LFPG: put a stand file, optionally put a learned file, load, then
// end the visit with gf_restoreSettingsSnapshot, which also writes the learned file. The stand
// list and the settings are globals, so tests that loop over cases must undo each case themselves.
class LearnedFileTest : public test::VisitTest {
 protected:
  // LFPG has to be known to the airport database before any load. The last number is its count of
  // stands there.
  LearnedFileTest() { folder_.airports = {{"LFPG", {{kLatitude, kLongitude}, 1}}}; }

  // The stand file airports/my_simaddon/LFPG.xml with stands A1 (one record) and A2.
  void putStandFile(std::string_view publisher = "simaddon") const {
    // The publisher matters beyond display: the learned file's folder is derived from it, so it
    // decides which learned file the load looks for.
    const std::string parameters = test::parameterText("airport_name", "Charles de Gaulle") +
                                   test::parameterText("publisher", publisher) +
                                   test::parameterText("altitude", "392");
    // A1 carries one record, which the merge and save tests use as the already known one. A2 lies
    // 0.01 degrees further north, 0.6 nautical miles or about 1111 m, and has no records, so
    // whatever shows up on it was learned.
    folder_.put(standFile, test::standFileText(test::parkposText("A1", kLatitude, kLongitude, 20.0,
                                                                 lf_opt("F-TEST", 1, "10")) +
                                                   test::parkposText("A2", kLatitude + 0.01, kLongitude),
                                               parameters));
  }
  // Writes to the path the loader itself computes. The publisher has to equal the one given to
  // putStandFile, otherwise the load finds no learned file and the test checks nothing.
  void putLearned(std::string_view text, std::string_view publisher = "simaddon") const {
    folder_.put(learnedAirportPath("LFPG", publisher), text);
  }
  // Empties the stand list first, so a second load in the same test shows what the files hold and
  // not what the first load left behind. Returns an empty string on success and the error text
  // otherwise.
  std::string load() {
    gf_clearStands();
    return gf_readApf(standFile, "LFPG", {});
  }
  // The reference points into the live stand list, so it must not be used after the list is
  // cleared or loaded again.
  const Stand& stand(std::string_view id) const {
    const auto found = gf_findStandByName(id);
    EXPECT_NE(found, gf_standList().end()) << id;
    return *found;
  }

  // The folder stays my_simaddon even when a test puts another publisher into the file: the
  // learned path follows the publisher parameter, not the folder the stand file lies in.
  const std::string standFile = "airports/my_simaddon/LFPG.xml";
};

// Writer and reader share learnedAirportPath, so a change to its rules would leave learned files
// already on disk unfound. The table pins the exact result for plain, odd and unusable names.
TEST_F(LearnedFileTest, OnePathServesWriterAndReader) {
  struct Case {
    std::string_view code;
    std::string_view publisher;
    std::string expected;
  };
  // Only the exact names stock and simaddon get a folder of their own; " stock " with blanks goes
  // below thirdparty. In a publisher, slashes and backslashes become blanks, the characters : ? *
  // and control characters become underscores, and outer blanks and trailing dots are dropped. So
  // ".." leaves nothing and the file lies directly in thirdparty. A code that is empty or holds a
  // path yields an empty path.
  const std::vector<Case> cases = {
      {"LFPG", "stock", "airports/learned/stock/LFPG.xml"},
      {"LFPG", "simaddon", "airports/learned/simaddon/LFPG.xml"},
      {"LFPG", "Some Publisher", "airports/learned/thirdparty/Some Publisher/LFPG.xml"},
      {"LFPG", "", "airports/learned/thirdparty/LFPG.xml"},
      {"LFPG", " stock ", "airports/learned/thirdparty/stock/LFPG.xml"},
      {"LFPG", "../../etc", "airports/learned/thirdparty/.. .. etc/LFPG.xml"},
      {"LFPG", "/absolute", "airports/learned/thirdparty/absolute/LFPG.xml"},
      {"LFPG", "..", "airports/learned/thirdparty/LFPG.xml"},
      {"LFPG", "C:\\Studio", "airports/learned/thirdparty/C_ Studio/LFPG.xml"},
      {"LFPG", "Studio...", "airports/learned/thirdparty/Studio/LFPG.xml"},
      {"LFPG", "A?B*\x01", "airports/learned/thirdparty/A_B__/LFPG.xml"},
      {"../x", "stock", ""},
      {"", "stock", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} / {}", c.code, c.publisher));
    // generic_string gives forward slashes on every platform, so one table serves them all.
    EXPECT_EQ(learnedAirportPath(c.code, c.publisher).generic_string(), c.expected);
  }
}

TEST_F(LearnedFileTest, ASavedFileIsReadBackAtTheNextVisitForEveryPublisher) {
  for (const std::string_view publisher : {"stock", "simaddon", "Some Publisher", ""}) {
    SCOPED_TRACE(publisher);
    putStandFile(publisher);
    ASSERT_EQ(load(), "");
    // Radii are held in nautical miles while the files use metres: 30 m is 30 / 1852. Index 1 is
    // A2, as stands keep the order of the file.
    gf_standList()[1].radius = 30.0 / 1852.0;
    // The flag has to be set along with the value; it marks the radius as learned and is itself
    // checked after the reload.
    gf_standList()[1].radiusChanged = true;
    // Ending the visit is what writes the learned file; there is no separate save call.
    gf_restoreSettingsSnapshot();
    const std::filesystem::path learned = learnedAirportPath("LFPG", publisher);
    ASSERT_TRUE(std::filesystem::exists(learned));

    // The stand file is unchanged and the list is cleared, so the 30 m radius below can only come
    // from the learned file.
    ASSERT_EQ(load(), "");
    EXPECT_THAT(folder_.log.lines(),
                Contains("Read from learned airport file: '" + learned.generic_string() + "'"));
    EXPECT_TRUE(stand("A2").radiusChanged);
    EXPECT_DOUBLE_EQ(stand("A2").radius, 30.0 / 1852.0);
    // With the flag off, the end of the visit writes no learned file but still puts the settings
    // back. It must be cleared before the call.
    parkAirportLoaded = false;
    gf_restoreSettingsSnapshot();
    std::filesystem::remove(learned);
  }
}

TEST_F(LearnedFileTest, LearnedStandsMergeByIdAndStandsPlacedByHandAreAdded) {
  putStandFile();
  // Of these seven records only F-NEW at 5 and F-SOFT are added. The hours are one code or a
  // first:last range, so 4:6 covers 5 and counts as a repeat of F-NEW. Days 0 and 8 and the empty
  // hours are skipped with a log line each.
  const std::string a1 =
      R"(<parkpos id="A1" radius_change="true" radius="30" cargo_change="true" cargo="true">)" +
      lf_opt("F-TEST", 1, "10:11") +  // the stand file's record: already known
      lf_opt("F-NEW", 2, "5") +       // new: number 2
      lf_opt("F-NEW", 2, "4:6") +     // overlaps the one before
      lf_opt("F-DAY", 0, "7") + lf_opt("F-DAY", 8, "7") + lf_opt("F-HH", 3, "") +
      lf_opt("F-SOFT", 2, "5", R"(soft="true" cs="AFR1:AFR2" cpl="true")") + "</parkpos>";
  const std::string manual =
      test::parkposText("M1", kLatitude + 0.02, kLongitude, 25.0, lf_opt("F-MAN", 4, "20"));
  // "<parkpos" is 8 characters long, so the attribute is inserted right behind the element name.
  // This relies on parkposText starting with exactly that.
  const std::string manualTagged = manual.substr(0, 8) + R"( manual="true")" + manual.substr(8);
  // Each further stand takes another branch. ZZ is neither in the stand file nor marked manual; A2
  // is marked manual but its id is taken; M2 lies so close to 0/0 that its position counts as
  // missing; M3 has no radius. Only M1 may be added.
  putLearned(lf_learnedText(
      test::parameterText("airport_name", "Charles de Gaulle"),
      a1 + R"(<parkpos id="ZZ"/>)" + manualTagged +
          R"(<parkpos id="A2" manual="true" latitude="49.1" longitude="2.5" radius="20"/>)" +
          R"(<parkpos id="M2" manual="true" latitude="0.00005" longitude="-0.00005" radius="20"/>)" +
          R"(<parkpos id="M3" manual="true" latitude="49.2" longitude="2.6"/>)"));
  // Unusable entries in a learned file are logged and skipped; they do not make the load fail.
  ASSERT_EQ(load(), "");

  const Stand& first = stand("A1");
  EXPECT_DOUBLE_EQ(first.radius, 30.0 / 1852.0);
  EXPECT_TRUE(first.radiusChanged);
  EXPECT_TRUE(first.cargo);
  EXPECT_TRUE(first.cargoChanged);
  // An ASSERT, since the lines below index the records and must not run on a shorter list.
  ASSERT_EQ(first.options.size(), 3u);
  // Source 1 marks a record of the stand file, 0 a learned one. The learned F-TEST record at 10:11
  // overlaps the known one at 10, so the stand file's record stays and keeps its source.
  EXPECT_EQ(first.options[0].source, 1);
  EXPECT_EQ(first.options[1].registration, "F-NEW");
  EXPECT_EQ(first.options[1].number, 2);
  EXPECT_EQ(first.options[1].source, 0);
  EXPECT_EQ(first.options[2].registration, "F-SOFT");
  EXPECT_EQ(first.options[2].number, 3) << "numbers follow without a gap";
  EXPECT_FALSE(first.options[2].hard);
  // The cs attribute holds two callsigns parted by a colon; the second half ends up here.
  EXPECT_EQ(first.options[2].callsign2, "AFR2");
  EXPECT_TRUE(first.options[2].coupled);

  // A1, A2 and M1. The added stand continues the numbering of the stand file, hence number 3
  // below.
  ASSERT_EQ(gf_standList().size(), 3u);
  const Stand& placed = stand("M1");
  EXPECT_TRUE(placed.manual);
  EXPECT_EQ(placed.number, 3);
  ASSERT_EQ(placed.options.size(), 1u);
  EXPECT_EQ(placed.options[0].source, 0);

  const std::string file = learnedAirportPath("LFPG", "simaddon").generic_string();
  // A superset check: the load logs other lines as well, and the order of these is not tested.
  EXPECT_THAT(folder_.log.lines(),
              ::testing::IsSupersetOf(std::vector<std::string>{
                  "==> learned stand A1 in " + file + ": day 0 is not 1 to 7, usage record skipped",
                  "==> learned stand A1 in " + file + ": day 8 is not 1 to 7, usage record skipped",
                  "==> empty bit set", "learned stand ZZ in " + file + " not found?",
                  "==> manually created standid A2 already exists in " + file,
                  "==> manually created standid M2 misses correct attributes in " + file,
                  "==> manually created standid M3 misses correct attributes in " + file}));
}

// Versions compare part by part as numbers: 11.9.4 is older than 11.10.0 because 9 is less than
// 10, although as text it would sort behind it.
TEST_F(LearnedFileTest, AFileOlderThanElevenTenKeepsStandChangesButNoRecords) {
  putStandFile();
  const std::string manual =
      R"(<parkpos id="M1" manual="true" latitude="49.02" longitude="2.55" radius="25">)" +
      lf_opt("F-MAN", 4, "20") + "</parkpos>";
  // A2 comes from the stand file, so its learned radius is kept while its record is dropped. M1
  // exists only in this file and brings its record along.
  putLearned(lf_learnedText("",
                            R"(<parkpos id="A2" radius_change="true" radius="30">)" +
                                lf_opt("F-NEW", 2, "5") + "</parkpos>" + manual,
                            "11.9.4"));
  ASSERT_EQ(load(), "");
  EXPECT_TRUE(stand("A2").radiusChanged);
  EXPECT_THAT(stand("A2").options, IsEmpty());
  EXPECT_THAT(stand("M1").options, ::testing::SizeIs(1)) << "stands placed by hand keep theirs";
  EXPECT_THAT(folder_.log.text(), HasSubstr("older ORVA version than 11.10.0"));
}

// A version row read by backtracking takes time by the cube of its length and overflows the
// stack at this length; read in one pass, it is just a version that cannot be read.
TEST_F(LearnedFileTest, AVersionRowOfFiftyThousandDigitsReadsAsAnUnknownOldVersion) {
  putStandFile();
  // The long version is the only unusual thing here. The parse error is logged, the load still
  // succeeds, and the file is then treated like one from before 11.10.0: radius kept, record
  // dropped.
  putLearned(lf_learnedText(
      "", R"(<parkpos id="A2" radius_change="true" radius="30">)" + lf_opt("F-NEW", 2, "5") + "</parkpos>",
      std::string(50000, '9')));
  ASSERT_EQ(load(), "");
  EXPECT_TRUE(stand("A2").radiusChanged);
  EXPECT_THAT(stand("A2").options, IsEmpty());
  EXPECT_THAT(folder_.log.lines(), Contains("VersionData exception: parse error in version string"));
  EXPECT_THAT(folder_.log.text(), HasSubstr("older ORVA version than 11.10.0"));
}

TEST_F(LearnedFileTest, AHandmadeFileReplacesTheStandFile) {
  putStandFile();
  // The handmade parameter switches from merging to replacing, so A1 and A2 must be gone
  // afterwards. The file gives no airport name, yet the log names Charles de Gaulle, which comes
  // from the stand file.
  putLearned(lf_learnedText(test::parameterText("handmade", "true"),
                            test::parkposText("H1", kLatitude, kLongitude, 20.0, lf_opt("F-H", 5, "30:33")) +
                                test::parkposText("H2", kLatitude + 0.01, kLongitude)));
  ASSERT_EQ(load(), "");
  ASSERT_EQ(gf_standList().size(), 2u);
  EXPECT_EQ(gf_standList()[0].id, "H1");
  // Records of a handmade file get source 1, as if they came from the stand file, because it takes
  // that file's place.
  EXPECT_EQ(gf_standList()[0].options[0].source, 1);
  EXPECT_TRUE(parkFileHandmade);
  EXPECT_TRUE(displayState.handmadeFile.get());
  const std::string file = learnedAirportPath("LFPG", "simaddon").generic_string();
  EXPECT_THAT(folder_.log.lines(), ::testing::IsSupersetOf(std::vector<std::string>{
                                       "A handmade airport file overruled the archived file!",
                                       "Airport file read from '" + file + "' for Charles de Gaulle"}));

  // Written back whole, with its quality factor.
  gf_restoreSettingsSnapshot();
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(file.c_str()));
  // Both stands are written although neither was changed. An ordinary learned file would leave
  // them out, but here the file is the only place that has them.
  EXPECT_EQ(saved.select_nodes("//parkpos").size(), 2u);
  EXPECT_TRUE(saved.select_node("//parameter[@name='Qf_real']"));
  EXPECT_THAT(folder_.logLinesWith("saved with"),
              ElementsAre(HasSubstr(" handmade '" + file + "' saved with 0 updates")));
}

TEST_F(LearnedFileTest, ALearnedFileThatDoesNotParseIsKeptAsABackupAndIgnored) {
  putStandFile();
  // Cut off after two opening tags, so the XML parser rejects it.
  putLearned("<root><parameters>");
  ASSERT_EQ(load(), "");
  const std::filesystem::path learned = learnedAirportPath("LFPG", "simaddon");
  // The unreadable file is kept beside the learned one with a 0 behind the code, so the next save
  // at the usual path does not destroy its content.
  EXPECT_TRUE(std::filesystem::exists(learned.parent_path() / "LFPG0.xml"));
  EXPECT_THAT(folder_.logLinesWith("could not be loaded"),
              ElementsAre(HasSubstr("==> " + learned.generic_string() +
                                    " found, but could not be loaded, saved as *.0.xml: ")));
  EXPECT_EQ(gf_standList().size(), 2u);
}

TEST_F(LearnedFileTest, LearnedSettingsAreClampedAndAppliedWithoutSaving) {
  struct Case {
    std::string parameters;
    int32_t maxLiveSel;
    int32_t range;
    int32_t parkingPercentage;
    int32_t maxFit;
  };
  // Without a percentage the parameter is left out altogether, which is a different case from
  // giving 0.
  const auto parameters = [](int maxLive, int range, std::optional<int> percentage, int maxFit) {
    std::string text = test::parameterText("MAX_LIVE_SEL", std::to_string(maxLive)) +
                       test::parameterText("RANGE", std::to_string(range)) +
                       test::parameterText("MAX_FIT", std::to_string(maxFit));
    if (percentage) text += test::parameterText("parking_percentage", std::to_string(*percentage));
    return text;
  };
  // Limits: MAX_LIVE_SEL 0 to 500, RANGE 2 to 100, parking_percentage 0 to 100, MAX_FIT 0 to 47.
  // The second row exceeds all four upper limits and the third falls below all four lower ones.
  // The last row has no percentage and ends at 30.
  const std::vector<Case> cases = {
      {parameters(75, 25, 45, 11), 75, 25, 45, 11},
      {parameters(100000, 500, 150, 60), 500, 100, 100, 47},
      {parameters(-3, 1, -20, -1), 0, 2, 0, 0},
      {parameters(10, 30, std::nullopt, 47), 10, 30, 30, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    putStandFile();
    putLearned(lf_learnedText(c.parameters, ""));
    // Read anew for each case, since the end of the previous case's visit stores the settings
    // itself. What counts is that the load in between changes nothing.
    const auto storedRange = storedValue("RANGE");
    const auto storedMaxLive = storedValue("MAX_LIVE_SEL");
    ASSERT_EQ(load(), "");
    EXPECT_EQ(MAX_LIVE_SEL.current, c.maxLiveSel);
    EXPECT_EQ(RANGE.current, c.range);
    // rangeNm and MAX_FIT_FL are derived copies of RANGE and MAX_FIT and have to follow the
    // clamped value, not the one in the file.
    EXPECT_EQ(rangeNm, static_cast<double>(c.range));
    EXPECT_EQ(parking_percentage.current, c.parkingPercentage);
    EXPECT_EQ(MAX_FIT.current, c.maxFit);
    EXPECT_EQ(MAX_FIT_FL.current, gf_codeToHours(c.maxFit));
    EXPECT_EQ(storedValue("RANGE"), storedRange);
    EXPECT_EQ(storedValue("MAX_LIVE_SEL"), storedMaxLive);
    EXPECT_EQ(autoRangeCalls, 0) << "no AUTO_RANGE in the file";
    parkAirportLoaded = false;
    // Puts the settings back, so the next case does not start from the clamped values of this one.
    gf_restoreSettingsSnapshot();
  }
}

TEST_F(LearnedFileTest, TheNineSettingsOfAVisitArePutBackAndSavedWhenItEnds) {
  // These are the user's own values. Each differs from the learned file's below, so a setting that
  // is not applied, or not put back, shows up.
  MAX_LIVE_SEL.current = 50;
  MAX_FIT.current = 20;
  RANGE.current = 40;
  parking_percentage.current = 35;
  AUTO_RANGE.current = true;
  INITIAL_LOAD_ONLY.current = false;
  RT_PARKTRAFFIC_ONLY.current = false;
  PARK_SOFT.current = false;
  WEEK.current = false;
  putStandFile();
  putLearned(lf_learnedText(
      test::parameterText("MAX_LIVE_SEL", "100") + test::parameterText("MAX_FIT", "5") +
          test::parameterText("RANGE", "18") + test::parameterText("parking_percentage", "80") +
          test::parameterText("AUTO_RANGE", "false") + test::parameterText("INITIAL_LOAD_ONLY", "true") +
          test::parameterText("RT_PARKTRAFFIC_ONLY", "true") + test::parameterText("PARK_SOFT", "true") +
          test::parameterText("WEEK", "true"),
      ""));
  ASSERT_EQ(load(), "");
  EXPECT_EQ(MAX_LIVE_SEL.current, 100);
  // MAX_FIT is a code counting half hours from zero: code 5 means six half hours, 3.0 hours.
  EXPECT_EQ(MAX_FIT_FL.current, 3.0F);
  EXPECT_EQ(RANGE.current, 18);
  EXPECT_FALSE(AUTO_RANGE.current);
  // The automatic range is worked out again only because the file contains AUTO_RANGE; the
  // clamping test without it expects no call.
  EXPECT_EQ(autoRangeCalls, 1);
  EXPECT_TRUE(INITIAL_LOAD_ONLY.current && RT_PARKTRAFFIC_ONLY.current && PARK_SOFT.current && WEEK.current);
  EXPECT_THAT(callsOf(32847), Contains("enable 32847 false")) << "Now, with INITIAL_LOAD_ONLY on";
  EXPECT_THAT(folder_.log.lines(),
              Contains("          MAX_FIT                 : 5 (max number of half hours, is 3.0 "
                       "hrs decimal)"));

  gf_restoreSettingsSnapshot();
  EXPECT_EQ(MAX_LIVE_SEL.current, 50);
  EXPECT_EQ(MAX_FIT.current, 20);
  EXPECT_EQ(MAX_FIT_FL.current, gf_codeToHours(20));
  EXPECT_EQ(RANGE.current, 40);
  EXPECT_EQ(rangeNm, 40.0);
  EXPECT_EQ(parking_percentage.current, 35);
  EXPECT_TRUE(AUTO_RANGE.current);
  EXPECT_FALSE(INITIAL_LOAD_ONLY.current || RT_PARKTRAFFIC_ONLY.current || PARK_SOFT.current || WEEK.current);
  // The values expected in the settings store, written as text. The keys also serve as the list of
  // settings a visit may change.
  const std::vector<std::pair<std::string, std::string>> stored = {
      {"MAX_LIVE_SEL", "50"},           {"MAX_FIT", "20"},      {"RANGE", "40"},
      {"parking_percentage", "35"},     {"AUTO_RANGE", "true"}, {"INITIAL_LOAD_ONLY", "false"},
      {"RT_PARKTRAFFIC_ONLY", "false"}, {"PARK_SOFT", "false"}, {"WEEK", "false"}};
  for (const auto& [key, value] : stored) {
    SCOPED_TRACE(key);
    EXPECT_EQ(storedValue(key), value);
  }
  // Compares the program's own key list with the table above, in any order. A setting added to the
  // snapshot but not to this test fails here instead of staying unchecked.
  EXPECT_THAT(learnedSnapshotKeys, ::testing::UnorderedElementsAreArray([&stored] {
                std::vector<std::string> keys;
                for (const auto& row : stored) keys.push_back(row.first);
                return keys;
              }()));
  // The window has to follow the restored values too: with AUTO_RANGE on, the manual range is
  // locked and the height field opens.
  EXPECT_THAT(callsOf(RANGE.controlId), Contains("enable 32818 false")) << "AUTO_RANGE on again";
  EXPECT_THAT(callsOf(AR_ABOVE_HEIGHT.controlId), Contains("enable 32820 true"));
}

TEST_F(LearnedFileTest, TheSaveHoldsOnlyWhatWasLearned) {
  putStandFile();
  ASSERT_EQ(load(), "");
  // A count that can be recognised: it appears in the save's log line and has to be back at zero
  // in both the counter and the display afterwards.
  gf_setStandHistoryUpdates(2);
  gf_restoreSettingsSnapshot();
  const std::string file = learnedAirportPath("LFPG", "simaddon").generic_string();
  pugi::xml_document saved;
  ASSERT_TRUE(saved.load_file(file.c_str()));
  // A1 has only its stand file record and A2 is unchanged, so neither gives the learned file
  // anything to hold.
  EXPECT_FALSE(saved.select_node("//parkpos")) << "the stand file's records stay out";
  EXPECT_TRUE(saved.select_node("//parameter[@name='MAX_LIVE_SEL']"));
  // The altitude belongs to the stand file; the learned file carries settings such as MAX_LIVE_SEL
  // instead.
  EXPECT_FALSE(saved.select_node("//parameter[@name='altitude']"));
  EXPECT_THAT(stand("A1").options, IsEmpty()) << "the stand list loses them too";
  EXPECT_EQ(standHistoryUpdates, 0);
  EXPECT_EQ(displayState.standUpdateCount.get(), 0);
  EXPECT_THAT(folder_.logLinesWith("saved with"),
              ElementsAre(HasSubstr(" '" + file + "' saved with 2 updates")));

  // A changed radius is written as a change.
  gf_standList()[1].radius = 30.0 / 1852.0;
  gf_standList()[1].radiusChanged = true;
  // The save runs only while this flag is on, and no load comes before the second save, so it is
  // set by hand.
  parkAirportLoaded = true;
  gf_restoreSettingsSnapshot();
  ASSERT_TRUE(saved.load_file(file.c_str()));
  const pugi::xml_node changed = saved.select_node("//parkpos").node();
  EXPECT_STREQ(changed.attribute("id").as_string(), "A2");
  EXPECT_STREQ(changed.attribute("radius_change").as_string(), "true");
  // Back in metres with one decimal: 30 / 1852 nautical miles becomes 30.0.
  EXPECT_STREQ(changed.attribute("radius").as_string(), "30.0");
}

}  // namespace
}  // namespace tlx
