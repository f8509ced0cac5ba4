// Loading the park airport's stand file: stands and conflicts, parameters and the window's
// fields, the settings adapted to the file, refused files, and the end of the visit.
#include "airports/park_visit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "airports/stand_list.h"
#include "core/display_state.h"
#include "core/settings_table.h"
#include "tests/airports/visit_fixture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Base position for the airport and the stands; the distances in the tests run north from here,
// where a metre is the same fraction of a degree at any longitude.
constexpr double kLatitude = 52.308613;
constexpr double kLongitude = 4.763889;
constexpr const char* kStandFile = "airports/my_thirdparty/EHAM.xml";

// Degrees of latitude for a distance in metres (one minute of arc is one nautical mile).
double lf_north(double metres) { return metres / 1852.0 / 60.0; }

// A site that refuses every connection at once.
DownloadSite lf_unreachableSite() {
  DownloadSite site;
  site.siteUrl = "https://127.0.0.1:1";
  // Keeps a test from hanging should the connection be left unanswered instead of refused.
  site.connectTimeout = std::chrono::seconds(2);
  return site;
}

// The standard parameters of an accepted file. An empty altitude leaves the parameter out, which
// gets the file refused. The default of -11 lies below sea level, so the sign is tested along the
// way.
std::string lf_parameters(std::string_view extra = "", std::string_view altitude = "-11") {
  std::string text =
      test::parameterText("airport_name", "Schiphol") + test::parameterText("publisher", "Pub");
  if (!altitude.empty()) text += test::parameterText("altitude", altitude);
  return text + std::string(extra);
}

// Fixture for loading a stand file of EHAM without a learned file. The loader leaves its results
// in globals, such as the stand list, the quality factor and the settings, and the tests read them
// there.
class ParkVisitTest : public test::VisitTest {
 protected:
  // The trailing 0 is the database's count of stands, which decides the parking percentage.
  ParkVisitTest() { folder_.airports = {{"EHAM", {{kLatitude, kLongitude}, 0}}}; }

  void putStandFile(std::string_view parkpositions, std::string_view parameters = lf_parameters()) {
    folder_.put(kStandFile, test::standFileText(parkpositions, parameters));
  }
  // Does not clear the stand list. A test that loads again after a successful load has to call
  // gf_clearStands first.
  std::string read(std::string_view path = kStandFile, std::string_view code = "EHAM") {
    return gf_readApf(path, code, {});
  }
  // The stands are 0.01 degrees apart, about 1111 m, far too much for a conflict.
  std::string twoStands() const {
    return test::parkposText("A1", kLatitude, kLongitude) +
           test::parkposText("A2", kLatitude + 0.01, kLongitude);
  }
};

TEST_F(ParkVisitTest, StandsConflictWhenTheirRadiiExceedTheDistanceWithMargin) {
  // 20 m radii: 35 m apart conflict (40 > 38.5), 37 m apart do not (40 < 40.7).
  putStandFile(test::parkposText("A", kLatitude, kLongitude) +
               test::parkposText("B", kLatitude + lf_north(35), kLongitude) +
               test::parkposText("C", kLatitude + lf_north(72), kLongitude));
  EXPECT_EQ(read(), "");
  const std::vector<Stand>& stands = gf_standList();
  ASSERT_EQ(stands.size(), 3u);
  // Numbers start at 1 and follow the order of the file.
  EXPECT_EQ(stands[0].number, 1);
  EXPECT_EQ(stands[2].number, 3);
  // Conflicts hold stand numbers, not indexes, and are entered on both sides: A lists 2 and B
  // lists 1.
  EXPECT_THAT(stands[0].conflicts, ElementsAre(2));
  EXPECT_THAT(stands[1].conflicts, ElementsAre(1));
  EXPECT_THAT(stands[2].conflicts, IsEmpty());
  // Stands without a conflict must not keep memory reserved for the list.
  EXPECT_EQ(stands[2].conflicts.capacity(), 0u);
}

TEST_F(ParkVisitTest, ALoadFillsTheParametersTheWindowAndTheParkElevation) {
  putStandFile(twoStands(),
               lf_parameters(test::parameterText("RT_traffic_week", "12") +
                             test::parameterText("Qf_real", "30") + test::parameterText("Qf_soft", "12")));
  EXPECT_EQ(read(), "");
  EXPECT_EQ(gf_visitedAirportCode(), "EHAM");
  EXPECT_EQ(gf_parkAirportInfo().airportName, "Schiphol");
  EXPECT_EQ(gf_parkAirportInfo().publisher, "Pub");
  EXPECT_EQ(gf_parkAirportInfo().altitude, -11);
  EXPECT_EQ(rtTrafficWeek, 12);
  // The first value comes from Qf_real, the second from Qf_soft.
  EXPECT_EQ(parkQualityFactor, (QualityFactor{30, 12}));
  EXPECT_TRUE(parkAirportLoaded);
  EXPECT_TRUE(displayState.parkAirportLoaded.get()) << "the renewal's countdown reads it";
  EXPECT_FALSE(parkFileHandmade);
  EXPECT_EQ(displayState.standCount.get(), 2);
  EXPECT_EQ(displayState.parkPublisherText.value(), "Pub");
  EXPECT_EQ(displayState.qualityText.value(), "30/12");
  // The elevation is passed on exactly once, in feet as in the file.
  EXPECT_THAT(elevations, ElementsAre(-11.0));
  EXPECT_THAT(callsOf(32857), ElementsAre("enable 32857 true")) << "Flush static";
  EXPECT_THAT(
      folder_.log.lines(),
      ::testing::IsSupersetOf(std::vector<std::string>{
          "learned does not exist", "Airport file read from 'airports/my_thirdparty/EHAM.xml' for Schiphol",
          "          publisher               : Pub", "          altitude                : -11 ft",
          "          num_parkpos             : 2", "          quality factor          : 30/12",
          "          RT traffic week         : 12"}));
}

// Each way a load can fail before any stand is accepted, with its exact text. None of them puts
// the airport on the list of refused stand files.
TEST_F(ParkVisitTest, LoadFailuresAreReturnedAsTexts) {
  struct Case {
    const char* name;
    std::string fileText;  // empty: no file
    std::string path;
    std::string code;
    std::string expected;
  };
  std::string refusedHeader = test::standFileText(twoStands(), lf_parameters());
  // The searched text value="test" is 12 characters long. Blanking that one value makes the header
  // unacceptable while the stands and parameters stay valid.
  refusedHeader.replace(refusedHeader.find("value=\"test\""), 12, "value=\"\"");
  const std::vector<Case> cases = {
      {"empty path", "", "", "EHAM", "gf_readApf: xml is empty"},
      {"no park airport", "", kStandFile, "", "gf_readApf: no park airport set"},
      {"not XML", "<root><parkpositions>", kStandFile, "EHAM",
       "airports/my_thirdparty/EHAM.xml: could not load file: airports/my_thirdparty/EHAM.xml"},
      {"header refused", refusedHeader, kStandFile, "EHAM",
       "airports/my_thirdparty/EHAM.xml: refused to load"},
      {"no stands", test::standFileText("", lf_parameters()), kStandFile, "EHAM", "no stands found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.fileText.empty()) folder_.put(kStandFile, c.fileText);
    EXPECT_EQ(read(c.path, c.code), c.expected);
    // Only faults found in the stands or parameters are remembered for the run; after these
    // failures the file may be tried again.
    EXPECT_FALSE(gf_isStandFileRefused("EHAM"));
  }
}

TEST_F(ParkVisitTest, ARefusedStandFileIsRememberedForTheRunAndTheLoadGoesOn) {
  struct Case {
    const char* name;
    std::string parkpositions;
    std::string parameters;
    std::string expected;
  };
  // The third case writes the second id with blanks around it: ids are trimmed before they are
  // compared, so " A1 " repeats A1. Positions are counted from 1 in the message.
  const std::vector<Case> cases = {
      {"no altitude", twoStands(), lf_parameters("", ""), "65: Parameter altitude not found"},
      {"stand without id", R"(<parkpos latitude="52.3" longitude="4.7"/>)", lf_parameters(),
       "93: Parking position #1 has no 'id' attribute."},
      {"repeated id", test::parkposText("A1", 52.3, 4.7) + test::parkposText(" A1 ", 52.4, 4.7),
       lf_parameters(), "94: Parking position 'A1' appears more than once."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The memory of refused files lasts for the whole run, so it has to be emptied for each case
    // to prove its own refusal.
    gf_forgetRefusedStandFiles();
    putStandFile(c.parkpositions, c.parameters);
    EXPECT_EQ(read(), c.expected);
    EXPECT_TRUE(gf_isStandFileRefused("EHAM"));
    // The refusal is kept by airport code and must not spread to other airports.
    EXPECT_FALSE(gf_isStandFileRefused("EDDF"));
    EXPECT_THAT(
        folder_.logLinesWith("is not used in this run: " + c.expected),
        ElementsAre("==> The stand file 'airports/my_thirdparty/EHAM.xml' of EHAM is not used in this run: " +
                    c.expected));
  }
  gf_forgetRefusedStandFiles();
  EXPECT_FALSE(gf_isStandFileRefused("EHAM"));
}

TEST_F(ParkVisitTest, OnlyPathsOutsideTheAirportsFolderAreDownloaded) {
  // A copy at the archive path is not read: the archived file comes from the site (here none).
  folder_.put("archive/stock/EHAM.xml", test::standFileText(twoStands(), lf_parameters()));
  const DownloadSite unreachable = lf_unreachableSite();
  // The copy on disk is valid, so the download error proves that it was never looked at.
  EXPECT_THAT(gf_readApf("archive/stock/EHAM.xml", "EHAM", unreachable), StartsWith("failed to download: '"));
  EXPECT_THAT(gf_standList(), IsEmpty());
  putStandFile(twoStands());
  // The same dead site does no harm here, since a path below airports/ is read from disk without a
  // connection.
  EXPECT_EQ(gf_readApf(kStandFile, "EHAM", unreachable), "");
}

TEST_F(ParkVisitTest, WithoutALearnedFileTheParkingSettingsFollowTheQualityFactor) {
  struct Case {
    const char* name;
    std::string factor;  // Qf_real and Qf_soft parameters
    bool softAndWeekBefore;
    bool softAndWeekAfter;
    float maxFitHoursAfter;
  };
  // Little hard history, 2 with 10 soft, turns PARK_SOFT and WEEK on and allows 24 hours. Rich
  // hard history, 50, turns both off. At 30, or without a factor, both stay as they were. The last
  // three cases all end at 6 hours.
  const std::vector<Case> cases = {
      {"little hard history, some soft",
       test::parameterText("Qf_real", "2") + test::parameterText("Qf_soft", "10"), false, true, 24.0F},
      {"rich hard history", test::parameterText("Qf_real", "50") + test::parameterText("Qf_soft", "0"), true,
       false, 6.0F},
      {"in between", test::parameterText("Qf_real", "30") + test::parameterText("Qf_soft", "0"), true, true,
       6.0F},
      {"no history at all", "", true, true, 6.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PARK_SOFT.current = c.softAndWeekBefore;
    WEEK.current = c.softAndWeekBefore;
    MAX_FIT.current = 10;
    gf_selectHoursCombo();
    const auto stored = storedValue("WEEK");
    // Forgets the window calls made while setting up, so the checks below see only those of the
    // load.
    window_.clearCalls();
    putStandFile(twoStands(), lf_parameters(c.factor));
    gf_clearStands();
    EXPECT_EQ(read(), "");
    EXPECT_EQ(PARK_SOFT.current, c.softAndWeekAfter);
    EXPECT_EQ(WEEK.current, c.softAndWeekAfter);
    // The check box is touched only when the value really changes; an unchanged setting causes no
    // window call.
    if (c.softAndWeekAfter != c.softAndWeekBefore) {
      EXPECT_THAT(callsOf(WEEK.controlId), ElementsAre(fmt::format("check 32853 {}", c.softAndWeekAfter)));
    } else {
      EXPECT_THAT(callsOf(WEEK.controlId), IsEmpty());
    }
    EXPECT_EQ(MAX_FIT_FL.current, c.maxFitHoursAfter);
    EXPECT_EQ(storedValue("WEEK"), stored) << "adapted, not saved";
    parkAirportLoaded = false;  // no learned file for the next case
    // Puts the user's settings back, or the next case would begin with the adapted ones.
    gf_restoreSettingsSnapshot();
  }
}

TEST_F(ParkVisitTest, ParkingPercentageComesFromTheStandsOfTheAirportDatabase) {
  struct Case {
    int32_t stands;
    int32_t percentage;
  };
  // One stand gives 100 percent and two give 50, while 0 and 5 both give 30, the same as for an
  // unknown airport.
  for (const Case& c : {Case{1, 100}, Case{2, 50}, Case{0, 30}, Case{5, 30}}) {
    SCOPED_TRACE(c.stands);
    folder_.airports["EHAM"].stands = c.stands;
    // Differs from every expected value, so a load that leaves the percentage alone cannot pass.
    parking_percentage.current = 65;
    const auto stored = storedValue("parking_percentage");
    putStandFile(twoStands());
    gf_clearStands();
    EXPECT_EQ(read(), "");
    EXPECT_EQ(parking_percentage.current, c.percentage);
    // The combo box has steps of 5 percent starting at 0, so 50 percent is entry 10 and 30 percent
    // is entry 6.
    EXPECT_EQ(window_.comboSelection(parking_percentage.controlId), c.percentage / 5);
    EXPECT_TRUE(window_.isControlEnabled(parking_percentage.controlId));
    // The log holds a line for every earlier case too; the last one is this load's.
    EXPECT_THAT(folder_.logLinesWith("parking_percentage      :").back(),
                HasSubstr(fmt::format(": {}%", c.percentage)));
    EXPECT_EQ(storedValue("parking_percentage"), stored);
    parkAirportLoaded = false;
    gf_restoreSettingsSnapshot();
  }
  folder_.airports.erase("EHAM");
  putStandFile(twoStands());
  gf_clearStands();
  EXPECT_EQ(read(), "");
  EXPECT_EQ(parking_percentage.current, 30) << "an airport the database does not know";
}

TEST_F(ParkVisitTest, AFileWithoutQualityFactorShowsItsOwnNotThePreviousAirports) {
  putStandFile(twoStands(),
               lf_parameters(test::parameterText("Qf_real", "60") + test::parameterText("Qf_soft", "5")));
  EXPECT_EQ(read(), "");
  // With 60 and 5 only the first number is shown, while 30 and 12 appear as 30/12 in an earlier
  // test.
  EXPECT_EQ(displayState.qualityText.value(), "60");
  putStandFile(twoStands());
  gf_clearStands();
  EXPECT_EQ(read(), "");
  // The factor is a global, so each load has to reset it. -1 stands for a missing value and is
  // shown as blanks.
  EXPECT_EQ(parkQualityFactor, (QualityFactor{-1, -1}));
  EXPECT_EQ(displayState.qualityText.value(), "  ");
}

TEST_F(ParkVisitTest, TheEndOfAVisitWithoutALoadLeavesTheSettingsAlone) {
  RANGE.current = 25;
  WEEK.current = true;
  // Ends a visit that never began. Neither this call nor the one after the failed download has a
  // snapshot to put back, so the user's values must survive both.
  gf_restoreSettingsSnapshot();
  const DownloadSite unreachable = lf_unreachableSite();
  EXPECT_THAT(gf_readApf("archive/stock/EHAM.xml", "EHAM", unreachable), StartsWith("failed to download"));
  gf_restoreSettingsSnapshot();
  EXPECT_EQ(RANGE.current, 25);
  EXPECT_TRUE(WEEK.current);
  // No value at all is in the store, which shows that the end of such a visit does not save the
  // settings either.
  EXPECT_EQ(storedValue("RANGE"), std::nullopt);
  EXPECT_EQ(storedValue("WEEK"), std::nullopt);
  // One call from each of the two visit ends; the failed load itself does not touch the button.
  EXPECT_THAT(callsOf(32857), ElementsAre("enable 32857 false", "enable 32857 false")) << "Flush static";
}

TEST_F(ParkVisitTest, PublisherInformationNeedsAPublisherOrAUsableMaker) {
  struct Case {
    const char* name;
    std::string parameters;
    bool expected;
  };
  // A publisher that is not empty is enough. Otherwise the manufacturer or creator counts, if the
  // name is long enough: three characters are too short, four will do. One creator name is
  // excluded, taken from the program's constant so the test follows it.
  const std::vector<Case> cases = {
      {"publisher", test::parameterText("publisher", "Pub"), true},
      {"empty publisher, short maker",
       test::parameterText("publisher", "") + test::parameterText("manufacturer", "Abc"), false},
      {"manufacturer of four", test::parameterText("manufacturer", "Abcd"), true},
      {"creator", test::parameterText("publisher", "") + test::parameterText("creator", "Studio X"), true},
      {"excluded creator", test::parameterText("creator", std::string(excludedCreatorName)), false},
      {"nothing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_.put("airports/my_simaddon/EGKK.xml", test::standFileText("", c.parameters));
    EXPECT_EQ(hasPublisherInfo("airports/my_simaddon/EGKK.xml"), c.expected);
  }
  // A missing file is answered with false and a log line, not with an error.
  EXPECT_FALSE(hasPublisherInfo("airports/my_simaddon/NONE.xml"));
  EXPECT_THAT(folder_.logLinesWith("not found"),
              ElementsAre("==> 'airports/my_simaddon/NONE.xml' not found"));
}

}  // namespace
}  // namespace tlx
