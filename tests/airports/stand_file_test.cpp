// Stand files written and read back: the layout of each mode, the usage records, the
// errors 93 and 94, and the stands refused for unusable values.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <numbers>

#include "airports/airport_file.h"
#include "airports/stand_list.h"
#include "airports/stand_reader.h"
#include "core/user_error.h"
#include "refdata/flight_texts.h"
#include "tests/airports/airports_fixture.h"

namespace tlx {
namespace {

// Airport files are built in memory, written by saveAirportFile, parsed again from disk and, in
// the round trip, passed to readParkpositions, whose result lands in the global list behind
// gf_standList. The fixture's save() and read() wrap these two directions, and the lf_ helpers
// build records or list the names and values found in the XML. What gets written depends on the
// mode together with the handmade flag. Since the stand list outlives a read, it is cleared before
// the next one. In memory, headings are radians and radii nautical miles; files hold degrees and
// metres.
StandOption lf_option(std::string airline, std::string type, std::string registration, int32_t day,
                      HalfHourSet hours, int32_t number) {
  StandOption option;
  option.airline = std::move(airline);
  option.type = std::move(type);
  option.registration = std::move(registration);
  option.day = day;
  option.halfHours = hours;
  option.number = number;
  option.source = 0;
  return option;
}

// Both ends are included: lf_hours(10, 14) sets five slots, which a file writes as "10:14". With
// first above last the set stays empty.
HalfHourSet lf_hours(int first, int last) {
  HalfHourSet set;
  for (int slot = first; slot <= last; ++slot) set.set(static_cast<size_t>(slot));
  return set;
}

// The names of the "parameter" elements, in file order.
std::vector<std::string> lf_parameterNames(const pugi::xml_document& document) {
  std::vector<std::string> names;
  // pugixml returns null nodes for missing elements, and these have no children, so an absent root
  // or parameters element gives an empty list.
  for (const pugi::xml_node parameter : document.child("root").child("parameters").children("parameter")) {
    names.emplace_back(parameter.attribute("name").as_string());
  }
  return names;
}

// An absent parameter and one with an empty value both come back as ""; lf_parameterNames is what
// tells them apart.
std::string lf_parameter(const pugi::xml_document& document, const char* name) {
  return document.child("root")
      .child("parameters")
      .find_child_by_attribute("parameter", "name", name)
      .attribute("value")
      .as_string();
}

// The attribute names of an element, in file order.
std::vector<std::string> lf_attributeNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (const pugi::xml_attribute attribute : node.attributes()) names.emplace_back(attribute.name());
  return names;
}

// save() parses the file it has just written, so the tests check what is on disk and not the
// object in memory. It reuses one path, so a second save in a test replaces the first file,
// whatever code the AirportFile carries.
class StandFileTest : public ::testing::Test {
 protected:
  std::filesystem::path path() const { return folder_.log.folder() / "airports/learned/stock/EHAM.xml"; }

  pugi::xml_document save(const AirportFile& file, AirportFileMode mode) {
    EXPECT_TRUE(saveAirportFile(file, path(), mode, 1));
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path().c_str()));
    return document;
  }

  // Reads a document of the given parkpositions text into the (cleared) stand list.
  void read(std::string_view parkpositions) {
    gf_clearStands();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(test::standFileText(parkpositions).c_str()));
    readParkpositions(document, "test.xml");
  }

  test::AirportsFolder folder_;
};

TEST_F(StandFileTest, HandMadeFileRoundTripKeepsStandsAndUsageRecords) {
  AirportFile file;
  file.code = "EHAM";
  file.airportName = "Schiphol";
  file.publisher = "stock";
  file.altitude = -11;
  file.handmade = true;
  // The three trailing flags are negated: false sets cargo, ramp or helipad, in that order. This
  // gate is a cargo stand with a radius of 25 m and a heading of pi / 2, written as 90.0.
  Stand gate = makeStand("D7", {}, 52.308123, 4.763456, std::numbers::pi / 2, 25.0, false, true, true);
  StandOption coupled = lf_option("KLM", "B738", "", 3, lf_hours(10, 14), 1);
  coupled.callsign = "KLM123";
  coupled.callsign2 = "KLM124";
  coupled.coupled = true;
  StandOption soft = lf_option("DLH", "A320", "X-TEST", 7, lf_hours(5, 5), 2);
  soft.hard = false;
  gate.options = {coupled, soft};
  Stand helipad = makeStand("H1", {}, 52.30, 4.75, 0.0, 10.0, true, true, false);
  // 1852 m is one nautical mile, so the radius reads back as 1.0. The negative coordinates and the
  // heading of 270 degrees cover the signs and the upper half of the circle.
  Stand manual = makeStand("M1", {}, -33.9, -151.2, 3 * std::numbers::pi / 2, 1852.0, true, false, true);
  manual.manual = true;
  file.stands = {gate, helipad, manual};

  // With handmade set, Learned mode writes position, heading and radius in full; without it a
  // stand carries its id and just what changed.
  const pugi::xml_document document = save(file, AirportFileMode::Learned);
  const pugi::xml_node parkpositions = document.child("root").child("parkpositions");
  const pugi::xml_node first = parkpositions.child("parkpos");
  EXPECT_STREQ(first.attribute("heading").as_string(), "90.0");
  EXPECT_STREQ(first.attribute("radius").as_string(), "25.0");
  EXPECT_STREQ(first.attribute("latitude").as_string(), "52.308123");
  EXPECT_EQ(lf_attributeNames(first),
            (std::vector<std::string>{"id", "latitude", "longitude", "heading", "radius", "cargo", "ramp"}));
  EXPECT_EQ(lf_attributeNames(first.next_sibling("parkpos")),
            (std::vector<std::string>{"id", "latitude", "longitude", "heading", "radius", "heli", "ramp"}));
  EXPECT_EQ(lf_attributeNames(first.child("opt")),
            (std::vector<std::string>{"reg", "airl", "type", "day", "hh", "cs", "cpl"}));
  EXPECT_STREQ(first.child("opt").attribute("hh").as_string(), "10:14");
  EXPECT_STREQ(first.child("opt").attribute("cs").as_string(), "KLM123:KLM124");

  gf_clearStands();
  readParkpositions(document, "EHAM.xml");
  const std::vector<Stand>& stands = gf_standList();
  ASSERT_EQ(stands.size(), 3u);
  EXPECT_EQ(stands[0].id, "D7");
  EXPECT_NEAR(stands[0].latitude, 52.308123, 1e-9);
  EXPECT_NEAR(stands[0].longitude, 4.763456, 1e-9);
  EXPECT_DOUBLE_EQ(stands[0].heading, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(stands[0].radius, 25.0 / 1852.0);
  EXPECT_TRUE(stands[0].cargo);
  EXPECT_FALSE(stands[0].ramp);
  ASSERT_EQ(stands[0].options.size(), 2u);
  const StandOption& readCoupled = stands[0].options[0];
  EXPECT_EQ(readCoupled.airline, "KLM");
  EXPECT_EQ(readCoupled.type, "B738");
  EXPECT_EQ(readCoupled.callsign, "KLM123");
  EXPECT_EQ(readCoupled.callsign2, "KLM124");
  EXPECT_EQ(readCoupled.halfHours, lf_hours(10, 14));
  EXPECT_EQ(readCoupled.day, 3);
  EXPECT_EQ(readCoupled.number, 1);
  // The record was built with source 0, and reading sets 1. The number is not stored in the file
  // but follows from the record's place in the stand, so the second one gets 2.
  EXPECT_EQ(readCoupled.source, 1);
  EXPECT_TRUE(readCoupled.hard);
  EXPECT_TRUE(readCoupled.coupled);
  const StandOption& readSoft = stands[0].options[1];
  EXPECT_EQ(readSoft.registration, "X-TEST");
  EXPECT_EQ(readSoft.halfHours, lf_hours(5, 5));
  EXPECT_EQ(readSoft.day, 7);
  EXPECT_EQ(readSoft.number, 2);
  EXPECT_FALSE(readSoft.hard);
  EXPECT_TRUE(readSoft.callsign.empty());

  EXPECT_TRUE(stands[1].helipad);
  EXPECT_FALSE(stands[1].cargo);
  EXPECT_DOUBLE_EQ(stands[2].radius, 1.0);
  EXPECT_DOUBLE_EQ(stands[2].heading, 3 * std::numbers::pi / 2);
  EXPECT_TRUE(stands[2].ramp);
  EXPECT_EQ(
      lf_parameterNames(document),
      (std::vector<std::string>{"airport_name", "publisher", "handmade", "altitude", "Qf_real", "Qf_soft",
                                "RANGE", "AUTO_RANGE", "WEEK", "PARK_SOFT", "parking_percentage",
                                "INITIAL_LOAD_ONLY", "MAX_FIT", "RT_PARKTRAFFIC_ONLY", "MAX_LIVE_SEL"}));
}

TEST_F(StandFileTest, GeneratedFileHasAltitudeAndCountButNoUsageRecords) {
  AirportFile file;
  file.code = "EHLE";
  file.altitude = -13;
  file.bglPath = "Community/x/scenery/EHLE.bgl";
  // The record given here gives the later check for a missing opt element its meaning: Generated
  // mode leaves usage records out.
  Stand stand = makeStand("A1", {lf_option("KLM", "B738", "", 1, lf_hours(1, 1), 1)}, 52.46, 5.52, 0.0, 20.0,
                          true, true, true);
  file.stands = {stand, makeStand("A2", {}, 52.47, 5.53, 0.0, 20.0, true, true, true)};

  const pugi::xml_document document = save(file, AirportFileMode::Generated);
  EXPECT_EQ(lf_parameterNames(document),
            (std::vector<std::string>{"airport_name", "publisher", "altitude", "num_parkpos", "BGLpath",
                                      "manufacturer", "creator"}));
  EXPECT_EQ(lf_parameter(document, "altitude"), "-13");
  EXPECT_EQ(lf_parameter(document, "num_parkpos"), "2");
  EXPECT_EQ(lf_parameter(document, "BGLpath"), "Community/x/scenery/EHLE.bgl");
  EXPECT_FALSE(document.child("root").child("parkpositions").child("parkpos").child("opt"));
  EXPECT_STREQ(document.child("root")
                   .child("meta")
                   .find_child_by_attribute("info", "name", "MSFS")
                   .attribute("value")
                   .as_string(),
               "2020");
}

TEST_F(StandFileTest, LearnedFileCarriesTheVisitSettingsAndOnlyWhatChanged) {
  AirportFile file;
  file.code = "EHAM";
  file.publisher = "stock";
  // The values are positional and follow the order of the parameter names checked below, so
  // inserting a member into the settings shifts the ones after it.
  file.visitSettings = {40, true, true, false, 70, false, 1.5, true, 150};
  Stand learned = makeStand("B1", {lf_option("KLM", "B738", "", 2, lf_hours(3, 4), 1)}, 52.3, 4.7, 0.0, 20.0,
                            true, true, true);
  // B2 and B3 mark one change apiece, so their elements carry the id, that change flag and the new
  // value. B1 has a record but no change, and its id is the sole attribute.
  Stand radius = makeStand("B2", {}, 52.3, 4.7, 0.0, 30.0, true, true, true);
  radius.radiusChanged = true;
  Stand cargo = makeStand("B3", {}, 52.3, 4.7, 0.0, 30.0, false, true, true);
  cargo.cargoChanged = true;
  file.stands = {learned, radius, cargo};

  const pugi::xml_document document = save(file, AirportFileMode::Learned);
  EXPECT_EQ(lf_parameterNames(document),
            (std::vector<std::string>{"airport_name", "publisher", "RANGE", "AUTO_RANGE", "WEEK", "PARK_SOFT",
                                      "parking_percentage", "INITIAL_LOAD_ONLY", "MAX_FIT",
                                      "RT_PARKTRAFFIC_ONLY", "MAX_LIVE_SEL"}));
  EXPECT_EQ(lf_parameter(document, "RANGE"), "40");
  EXPECT_EQ(lf_parameter(document, "AUTO_RANGE"), "true");
  EXPECT_EQ(lf_parameter(document, "PARK_SOFT"), "false");
  // MAX_FIT is not written in hours. Both samples fit hours * 2 - 1: 1.5 gives 3 - 1 = 2, and 24
  // gives 48 - 1 = 47.
  EXPECT_EQ(lf_parameter(document, "MAX_FIT"), "2");
  EXPECT_EQ(lf_parameter(document, "MAX_LIVE_SEL"), "150");
  const pugi::xml_node first = document.child("root").child("parkpositions").child("parkpos");
  EXPECT_EQ(lf_attributeNames(first), std::vector<std::string>{"id"});
  EXPECT_TRUE(first.child("opt"));
  EXPECT_EQ(lf_attributeNames(first.next_sibling()),
            (std::vector<std::string>{"id", "radius_change", "radius"}));
  EXPECT_STREQ(first.next_sibling().attribute("radius").as_string(), "30.0");
  EXPECT_EQ(lf_attributeNames(first.next_sibling().next_sibling()),
            (std::vector<std::string>{"id", "cargo_change", "cargo"}));

  file.visitSettings.maxFitHours = 24.0;
  EXPECT_EQ(lf_parameter(save(file, AirportFileMode::Learned), "MAX_FIT"), "47");
}

TEST_F(StandFileTest, KnownRegistrationTakesAirlineAndTypeFromTheDatabase) {
  // The registrations must be loaded before the save, as the writer depends on them: PH-EXA is
  // known, so airl and type are left out of its record.
  test::readTestRegistrations(folder_.log.folder().path());
  AirportFile file;
  file.handmade = true;
  Stand stand = makeStand("C1", {lf_option("XXX", "YYYY", "PH-EXA", 4, lf_hours(7, 7), 1)}, 52.3, 4.7, 0.0,
                          20.0, true, true, true);
  file.stands = {stand};
  const pugi::xml_document document = save(file, AirportFileMode::Learned);
  const pugi::xml_node opt = document.child("root").child("parkpositions").child("parkpos").child("opt");
  EXPECT_EQ(lf_attributeNames(opt), (std::vector<std::string>{"reg", "day", "hh"}));

  // The operator wins over the airline; a spelling without the hyphen is found too.
  read(R"(<parkpos id="C1" latitude="52.3" longitude="4.7">
            <opt reg="PH-EXA" airl="XXX" type="YYYY" day="4" hh="7"/>
            <opt reg="PHBXA" airl="ZZZ" type="ZZZZ" day="4" hh="8"/>
            <opt reg="G-UNKN" airl="BAW" type="A319" day="4" hh="9"/></parkpos>)");
  const auto& options = gf_standList().at(0).options;
  // The database values replace the airl and type of the first two records; the third registration
  // is unknown, so it keeps what the file says.
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(gf_airlineTypeText(options[0]), "KLC E190");
  EXPECT_EQ(gf_airlineTypeText(options[1]), "KLM B738");
  EXPECT_EQ(gf_airlineTypeText(options[2]), "BAW A319");
}

TEST_F(StandFileTest, RecordThatIsNotOneRunIsLeftOutWithAnErrorLine) {
  AirportFile file;
  file.handmade = true;
  // Slots 1 and 3 are set and 2 is not. The hh attribute holds one first:last run, so writing this
  // as 1:3 would add a half hour that was not there.
  HalfHourSet gaps = lf_hours(1, 1);
  gaps.set(3);
  StandOption broken = lf_option("KLM", "B738", "PH-ABC", 1, gaps, 1);
  broken.callsign = "KLM9";
  // Number 0 marks a record to be ignored. It is left out without a log line, so the single
  // expected line belongs to the broken record.
  StandOption ignored = lf_option("KLM", "B738", "PH-ABD", 1, lf_hours(4, 4), 0);
  file.stands = {makeStand("D1", {broken, ignored}, 52.3, 4.7, 0.0, 20.0, true, true, true)};
  const pugi::xml_document document = save(file, AirportFileMode::Learned);
  EXPECT_FALSE(document.child("root").child("parkpositions").child("parkpos").child("opt"));
  EXPECT_EQ(folder_.logLinesWith("bit set problem"),
            std::vector<std::string>{"==> bit set problem: PH-ABC KLM9 KLM B738"});
}

TEST_F(StandFileTest, FailedSaveKeepsWhatWasThereAndLeavesNoTemporaryFile) {
  // A folder where the file should go cannot be replaced by it.
  std::filesystem::create_directories(path());
  AirportFile file;
  file.stands = {makeStand("D1", {}, 52.3, 4.7, 0.0, 20.0, true, true, true)};
  EXPECT_FALSE(saveAirportFile(file, path(), AirportFileMode::Generated, 1));
  EXPECT_TRUE(std::filesystem::is_directory(path()));
  // The one entry counted is the folder that blocks the file; a leftover temporary file would make
  // it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path().parent_path()), {}), 1);
}

TEST_F(StandFileTest, IdErrorsNameTheStandAndKeepWhatWasRead) {
  struct Case {
    const char* stands;
    const char* message;
    size_t standsKept;
  };
  // In the first case the stand at 0/0 is skipped but still counted, so the one without an id is
  // #2 although nothing was kept. Blanks and tabs are trimmed before the checks for empty and
  // duplicate ids, so A1 between blanks equals A1 with a trailing tab, and the first of the two
  // stays in the list.
  const Case cases[] = {
      {R"(<parkpos id="Z" latitude="0" longitude="0"/><parkpos latitude="1" longitude="1"/>)",
       "93: Parking position #2 has no 'id' attribute.", 0},
      {R"(<parkpos id=" &#9; " latitude="1" longitude="1"/>)",
       "93: Parking position #1 has empty 'id' attribute.", 0},
      {R"(<parkpos id=" A1 " latitude="1" longitude="1"/><parkpos id="A1&#9;" latitude="2" longitude="2"/>)",
       "94: Parking position 'A1' appears more than once.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stands);
    try {
      read(c.stands);
      ADD_FAILURE() << "no UserErrorException";
    } catch (const UserErrorException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The list is checked after the exception because reading stops at the fault but does not undo
    // the stands added before it.
    EXPECT_EQ(gf_standList().size(), c.standsKept);
  }
}

TEST_F(StandFileTest, UsageRecordsWithoutHalfHoursOrAValidDayAreDropped) {
  read(R"(<parkpos id="E1" latitude="52.3" longitude="4.7">
            <opt airl="KLM" type="B738" day="0" hh="1"/>
            <opt airl="KLM" type="B738" day="1" hh="2" cs="KLM1:KLM2"/>
            <opt airl="KLM" type="B738" day="8" hh="3"/>
            <opt airl="KLM" type="B738" day="2"/>
            <opt airl="KLM" type="B738" day="2" hh=""/>
            <opt airl="KLM" type="B738" day="7" hh="4:6" cs=":KLM3"/>
            <opt airl="KLM" type="B738" day="3" hh="7" cs="KLM4"/></parkpos>)");
  const auto& options = gf_standList().at(0).options;
  // Days 0 and 8 and the two records without half hours are gone: 7 - 4 = 3. The kept ones are
  // numbered 1 to 3 without gaps, as dropped records take no number.
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[0].number, 1);
  EXPECT_EQ(options[0].callsign, "KLM1");
  EXPECT_EQ(options[0].callsign2, "KLM2");
  EXPECT_EQ(options[1].number, 2);
  EXPECT_EQ(options[1].halfHours, lf_hours(4, 6));
  // The colon splits cs: nothing before it leaves the first call sign empty, and a text without a
  // colon goes into the first as a whole.
  EXPECT_EQ(options[1].callsign, "");
  EXPECT_EQ(options[1].callsign2, "KLM3");
  EXPECT_EQ(options[2].number, 3);
  EXPECT_EQ(options[2].callsign, "KLM4");
  EXPECT_EQ(options[2].callsign2, "");
}

TEST_F(StandFileTest, UnusableValuesSkipTheStandWithALineNamingFileAndStand) {
  struct Case {
    const char* attributes;
    const char* fault;  // nullptr: the stand is kept
    double heading = 0.0;
  };
  const double pi = std::numbers::pi;
  // Limits are inclusive, so latitude 90, longitude -180 and radius 0 pass. A finite heading is
  // wrapped into one turn instead of refused: 450 - 360 = 90, -90 + 360 = 270, and 360 becomes 0.
  // An infinite heading cannot be wrapped and costs the stand its place.
  const Case cases[] = {
      {R"(latitude="95" longitude="4.7")", "latitude 95"},
      {R"(latitude="-90.5" longitude="4.7")", "latitude -90.5"},
      {R"(latitude="52.3" longitude="-190")", "longitude -190"},
      {R"(latitude="nan" longitude="4.7")", "latitude nan"},
      {R"(latitude="52.3" longitude="inf")", "longitude inf"},
      {R"(latitude="52.3" longitude="4.7" heading="inf")", "heading inf"},
      {R"(latitude="52.3" longitude="4.7" radius="-1")", "radius -1"},
      {R"(latitude="52.3" longitude="4.7" radius="nan")", "radius nan"},
      {R"(latitude="90" longitude="-180" radius="0")", nullptr, 0.0},
      {R"(latitude="52.3" longitude="4.7" heading="450")", nullptr, pi / 2},
      {R"(latitude="52.3" longitude="4.7" heading="-90")", nullptr, 3 * pi / 2},
      {R"(latitude="52.3" longitude="4.7" heading="360")", nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    read(std::string("<parkpos id=\"F1\" ") + c.attributes + "/>");
    // The log grows over the cases, so the newest line is the one that belongs to this stand. The
    // ASSERT_FALSE below stops the test before back() is called on an empty vector, which would be
    // undefined.
    const auto lines = folder_.logLinesWith("skipped, invalid");
    if (c.fault) {
      EXPECT_TRUE(gf_standList().empty());
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), std::string("==> test.xml: parking position 'F1' skipped, invalid ") + c.fault);
    } else {
      ASSERT_EQ(gf_standList().size(), 1u);
      EXPECT_NEAR(gf_standList()[0].heading, c.heading, 1e-12);
      EXPECT_GE(gf_standList()[0].radius, 0.0);
    }
  }
}

TEST_F(StandFileTest, DocumentWithoutRootIsReadAndOriginIsSkipped) {
  gf_clearStands();
  pugi::xml_document document;
  // Here parkpositions is itself the top element. G0 at 0/0 lies within the coordinate limits, yet
  // the reader drops it, so G1 alone remains.
  ASSERT_TRUE(document.load_string(R"(<parkpositions><parkpos id="G0" latitude="0" longitude="0"/>
      <parkpos id="G1" latitude="52.3" longitude="4.7" ramp="true"/></parkpositions>)"));
  readParkpositions(document, "test.xml");
  ASSERT_EQ(gf_standList().size(), 1u);
  EXPECT_EQ(gf_standList()[0].id, "G1");
  EXPECT_TRUE(gf_standList()[0].ramp);
}

TEST(MakeStandTest, ConvertsTheRadiusAndNegatesTheFlags) {
  const Stand stand = makeStand("A", {}, 1.0, 2.0, 0.5, 1852.0, false, true, true);
  EXPECT_DOUBLE_EQ(stand.radius, 1.0);
  EXPECT_TRUE(stand.cargo);
  EXPECT_FALSE(stand.ramp);
  EXPECT_FALSE(stand.helipad);
  EXPECT_EQ(stand.number, 0);
  // Room for conflicts is reserved when the stand is made, so the first eight entries need no
  // reallocation.
  EXPECT_GE(stand.conflicts.capacity(), 8u);
  EXPECT_DOUBLE_EQ(makeStand("B", {}, 1.0, 2.0, 0.5, 0.0, true, true, true).radius, 0.0);
  EXPECT_EQ(xmlFileName("EHAM"), std::filesystem::path("EHAM.xml"));
  EXPECT_EQ(txtFileName("EHAM"), std::filesystem::path("EHAM.txt"));
}

}  // namespace
}  // namespace tlx
