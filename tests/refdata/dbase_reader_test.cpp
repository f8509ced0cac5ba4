// Reading the aircraft and airline database: sections, required sets, wingspans, fixes,
// publishers, registrations and every failure.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/user_error.h"
#include "refdata/aircraft_database.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/dbase_generator.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A nautical mile has 1852 m. Spans are given in metres but kept as half spans in nautical miles,
// so a span of 36 m becomes 18 / 1852 = 0.0097192.
constexpr double nmPerMetre = 1.0 / 1852.0;

class DbaseReaderTest : public ::testing::Test {
 protected:
  bool read(const test::DbaseXml& xml) { return test::readDbaseText(log_.folder().path(), xml.text()); }
  // Only the enciphered file and the log stay in the folder: no plain text on disk.
  void expectNoPlainFile() const {
    // Lists the whole folder instead of asking for one name, so a plain file under an unexpected
    // name is found too.
    for (const auto& entry : fs::directory_iterator(log_.folder().path()))
      EXPECT_THAT(entry.path().filename().string(), testing::AnyOf("dbase.enc", "Log.txt"));
  }

  test::LogCapture log_;
  // Starts with the complete small database in each test, which then changes just the section it
  // is about.
  test::DbaseXml xml_;
};

TEST_F(DbaseReaderTest, GeneratedDatabaseFillsEveryTable) {
  // The generated database mixes ordinary rows with edge cases, so one read covers both the table
  // sizes and the warnings checked below.
  ASSERT_TRUE(test::readDbaseText(log_.folder().path(), gf_generateDbaseXml({.registrations = 3000})));
  const AircraftDatabase& db = gf_dbase();
  // 3000 full registrations, the short keys and three distinct edge registrations.
  const size_t registrations = 3000 + generatorShortKeys.size() + 3;
  EXPECT_EQ(db.registrations.size(), registrations);
  EXPECT_THAT(log_.lines(), Contains(fmt::format("{} dbase records read", registrations)));
  EXPECT_THAT(log_.lines(), Contains("202 publishers read"));
  EXPECT_THAT(log_.lines(), Contains("==> regcode D-AIAB already exists"));
  EXPECT_THAT(log_.lines(), Contains("==> wingspan model NOPE is not valid, skipped"));
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("no valid wingspan for category"))));
  EXPECT_EQ(db.registrations.at("D-AIAB").airline, "DLH");
  // DA-BCD and D-ABCD differ just in the place of the hyphen. They must stay separate
  // registrations with their own cargo flags.
  EXPECT_TRUE(db.registrations.at("DA-BCD").cargo);
  EXPECT_EQ(db.registrations.at("DA-BCD").operatorCode, "TUI");
  EXPECT_FALSE(db.registrations.at("D-ABCD").cargo);
  EXPECT_EQ(db.registrations.count(""), 0u);

  EXPECT_GT(db.aircraftTypes.size(), 400u);
  EXPECT_TRUE(db.aircraftTypes.contains("ZZZ1")) << "items are trimmed";
  EXPECT_TRUE(db.aircraftTypes.contains("")) << "two commas in a row give one empty item";
  EXPECT_TRUE(db.largeTypeSet.contains("A306") && db.heavyTypeSet.contains("A306"));
  EXPECT_EQ(db.similarTypeGroups.size(), 52u);
  EXPECT_EQ(db.thirdPartyAirports20.size(), 150u);
  EXPECT_EQ(db.thirdPartyAirports24.size(), 80u);
  EXPECT_EQ(db.simAddonAirports20.size(), 120u);
  EXPECT_EQ(db.typeFixes.at("B737-800"), "B738") << "the first of two fixes wins";
  EXPECT_FALSE(db.typeFixes.contains("ABCD"));
  EXPECT_FALSE(db.typeFixes.contains(""));
  for (const double half : db.categoryHalfWingspans) EXPECT_TRUE(std::isfinite(half) && half > 0.0);
  // The largest span in the data is 99 m, and half of it counts: 49.5 / 1852, about 0.0267 nm.
  EXPECT_DOUBLE_EQ(db.maxHalfWingspan, 99.0 * 0.5 * nmPerMetre) << "a repeated type still raises the maximum";
  // group.front() is evaluated just when the check fails, and then the group holds at least the
  // empty name, so an empty group is no problem here.
  for (const auto& group : db.publisherGroups) EXPECT_THAT(group, Not(Contains(""))) << group.front();
  EXPECT_EQ(db.shortRegistrationKeys.size(), generatorShortKeys.size());
  expectNoPlainFile();
}

TEST_F(DbaseReaderTest, SectionsAtTheTopLevelReadLikeSectionsUnderRoot) {
  // EXPECT_TRUE is used because ASSERT_TRUE returns without a value, which a lambda with a result
  // does not allow.
  const auto tablesOf = [&](bool withRoot) {
    EXPECT_TRUE(test::readDbaseText(log_.folder().path(),
                                    gf_generateDbaseXml({.registrations = 500, .withRoot = withRoot})));
    // Returns a copy. A reference would show the tables of the second read in both variables, and
    // the comparison would prove nothing.
    return gf_dbase();
  };
  const AircraftDatabase underRoot = tablesOf(true);
  const AircraftDatabase topLevel = tablesOf(false);
  EXPECT_EQ(topLevel.aircraftTypes, underRoot.aircraftTypes);
  EXPECT_EQ(topLevel.largeTypeSet, underRoot.largeTypeSet);
  EXPECT_EQ(topLevel.publisherGroups, underRoot.publisherGroups);
  EXPECT_EQ(topLevel.halfWingspans, underRoot.halfWingspans);
  EXPECT_EQ(topLevel.typeFixes, underRoot.typeFixes);
  EXPECT_EQ(topLevel.shortRegistrationKeys, underRoot.shortRegistrationKeys);
  // Registrations and the airport table below are compared by size, the tables above by content.
  EXPECT_EQ(topLevel.registrations.size(), underRoot.registrations.size());
  EXPECT_EQ(topLevel.thirdPartyAirports24.size(), underRoot.thirdPartyAirports24.size());
}

TEST_F(DbaseReaderTest, EmptyOrMissingRequiredSectionRaisesError61AndKeepsTheTables) {
  // A good read comes first, so there are earlier tables that the failed reads could damage.
  ASSERT_TRUE(read(xml_));
  struct Case {
    const char* section;
    const char* replacement;  // nullptr: the section is left out
    const char* element;
    const char* attribute;
  };
  // Sections fail in four ways: elements with an empty or absent attribute, no section at all, a
  // wrong element name (heavy for hvy) and a wrong attribute name (names for codes). All give the
  // same message, which names the element and attribute that were expected.
  const Case cases[] = {
      {"aircrafts", R"(<aircraft types=""/><aircraft/>)", "aircraft", "types"},
      {"high_performance", nullptr, "hpf", "types"},
      {"heavy", R"(<heavy types="B744"/>)", "hvy", "types"},
      {"large", nullptr, "lar", "types"},
      {"buzjet", nullptr, "bzj", "types"},
      {"rotorcraft", nullptr, "rot", "types"},
      {"cargo_types", nullptr, "cargo_type", "types"},
      {"ICAO_airlines", R"(<ICAO names="DLH"/>)", "ICAO", "codes"},
      {"cargo_operators", nullptr, "ICAO", "codes"},
      {"simaddons20", nullptr, "simaddon20", "arpts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    // A fresh copy for each case, so one section at a time is broken and the message cannot come
    // from an earlier case.
    test::DbaseXml broken;
    if (c.replacement)
      broken.sections[c.section] = c.replacement;
    else
      broken.sections.erase(c.section);
    // Caught by hand and not with EXPECT_THROW, because the full message is compared as well.
    try {
      read(broken);
      ADD_FAILURE() << "no error raised";
    } catch (const UserErrorException& e) {
      EXPECT_EQ(std::string(e.what()),
                fmt::format("61: In XML file section [{}], element [{}], attribute [{}] is empty.", c.section,
                            c.element, c.attribute));
    }
    // Holds for the case without a rotorcraft section too, so the new tables must not replace the
    // old ones until every required section has been checked.
    EXPECT_TRUE(gf_dbase().rotorcraftTypeSet.contains("EC35")) << "a failed read leaves the earlier tables";
    expectNoPlainFile();
  }
}

TEST_F(DbaseReaderTest, CommaListsAreTrimmedAndMergedAcrossElements) {
  // Blanks, tabs and line ends around an item go, and the two commas in a row leave one empty
  // item. The second element adds to the same set. R44, B06 and S92 are not in aircrafts, so this
  // list is not checked against it.
  xml_.sections["rotorcraft"] = "<rot types=\" EC35 ,\tR44\r\n,,B06\"/><rot types=\"S92\"/>";
  ASSERT_TRUE(read(xml_));
  EXPECT_EQ(gf_dbase().rotorcraftTypeSet, (TextSet{"", "B06", "EC35", "R44", "S92"}));
}

TEST_F(DbaseReaderTest, WingspansGiveHalfSpansInNauticalMiles) {
  // Makes T1 to T6 known types, so that a refusal below is due to the span and not to the type.
  xml_.sections["aircrafts"] += R"(<aircraft types="T1,T2,T3,T4,T5,T6"/>)";
  xml_.sections["wingspans"] = R"(<wingspan type="A320" meters="36"/>)"
                               R"(<wingspan type="A320" meters="80"/>)"  // repeated: value kept, max raised
                               R"(<wingspan type="NOPE" meters="30"/>)"  // not in aircrafts
                               R"(<wingspan meters="30"/>)"              // no type
                               R"(<wingspan type="T1"/>)"                // no meters
                               R"(<wingspan type="T2" meters="0"/>)"
                               R"(<wingspan type="T3" meters="-12"/>)"
                               R"(<wingspan type="T4" meters="nan"/>)"
                               R"(<wingspan type="T5" meters="12m"/>)"
                               R"(<wingspan type="T6" meters=" +11.5 "/>)"
                               R"(<wingspan type="B744" meters="64"/><wingspan type="B744" meters="1"/>)";
  ASSERT_TRUE(read(xml_));
  const AircraftDatabase& db = gf_dbase();
  EXPECT_DOUBLE_EQ(db.halfWingspans.at("A320"), 18.0 * nmPerMetre);
  // Compares with a number worked out separately, so a wrong nmPerMetre in the test itself would
  // be noticed.
  EXPECT_NEAR(db.halfWingspans.at("A320"), 0.0097192, 1e-7);
  // A plus sign and blanks around the number are accepted, while trailing letters as in 12m are
  // not: T5 gets no entry.
  EXPECT_DOUBLE_EQ(db.halfWingspans.at("T6"), 5.75 * nmPerMetre);
  // Comes from the repeated A320 row with 80 m, although the type itself keeps its first 36 m.
  EXPECT_DOUBLE_EQ(db.maxHalfWingspan, 40.0 * nmPerMetre);
  for (const char* type : {"NOPE", "T1", "T2", "T3", "T4", "T5"})
    EXPECT_FALSE(db.halfWingspans.contains(type)) << type;
  EXPECT_THAT(log_.lines(), Contains("==> wingspan model NOPE is not valid, skipped"));
  // A row without a type is reported with an empty model name, hence the two blanks in a row.
  EXPECT_THAT(log_.lines(), Contains("==> wingspan model  is not valid, skipped"));
  EXPECT_THAT(log_.lines(), Contains("==> wingspan '' of model T1 is not a positive number, skipped"));
  EXPECT_THAT(log_.lines(), Contains("==> wingspan '-12' of model T3 is not a positive number, skipped"));
  // Averages over the types' own (first) half spans.
  EXPECT_DOUBLE_EQ(db.categoryHalfWingspans[static_cast<size_t>(AircraftCategory::Light)], 5.75 * nmPerMetre);
  // A306 is Large too but has no span, so it does not count in the average. Taking in the repeated
  // 80 m row would give (18 + 40) / 2 = 29 instead of 18.
  EXPECT_DOUBLE_EQ(db.categoryHalfWingspans[static_cast<size_t>(AircraftCategory::Large)], 18.0 * nmPerMetre);
  // The second B744 row with 1 m is ignored as well, so the half span stays 64 / 2 = 32 m.
  EXPECT_DOUBLE_EQ(db.categoryHalfWingspans[static_cast<size_t>(AircraftCategory::Heavy)], 32.0 * nmPerMetre);
}

TEST_F(DbaseReaderTest, CategoryWithoutValidWingspanFallsBackToAFixedSpan) {
  // Large has a usable span here, whereas the 0 m of EC35 is refused and leaves Rotorcraft with
  // none.
  xml_.sections["wingspans"] = R"(<wingspan type="A320" meters="36"/><wingspan type="EC35" meters="0"/>)";
  ASSERT_TRUE(read(xml_));
  const auto& halves = gf_dbase().categoryHalfWingspans;
  EXPECT_DOUBLE_EQ(halves[static_cast<size_t>(AircraftCategory::Large)], 18.0 * nmPerMetre);
  // The fallback span of 12 m is halved and converted like a span from the file.
  EXPECT_DOUBLE_EQ(halves[static_cast<size_t>(AircraftCategory::Rotorcraft)], 6.0 * nmPerMetre);
  EXPECT_THAT(log_.lines(), Contains("==> no valid wingspan for category Rotorcraft, 12 m used"));

  // The section is optional: without it the read succeeds and the categories take their fixed
  // spans. The largest is 60 m, so the maximum half span is 30 m and not 0.
  xml_.sections.erase("wingspans");
  ASSERT_TRUE(read(xml_));
  for (const double half : gf_dbase().categoryHalfWingspans) EXPECT_GT(half, 0.0);
  EXPECT_DOUBLE_EQ(gf_dbase().maxHalfWingspan, 30.0 * nmPerMetre) << "the Heavy fallback, not 0";
}

TEST_F(DbaseReaderTest, PublishersAreSortedDedupedAndWithoutEmptyNames) {
  // The Alpha group stands here twice to test that equal groups become one. The comma at the end
  // of the Bravo list would add an empty name, and the last element has no name at all.
  xml_.sections["publishers"] =
      R"(<pub names="Zulu Sims, zulu"/><pub names="Alpha Scenery, alphascenery"/>)"
      R"(<pub names="Alpha Scenery, alphascenery"/><pub names="Bravo, bravo-sim,"/>)"
      R"(<pub names=""/>)";
  ASSERT_TRUE(read(xml_));
  using Group = std::vector<std::string>;
  // ElementsAre checks the order as well. An element without names still leaves an empty group,
  // which sorts first and counts as one of the 4 publishers logged.
  EXPECT_THAT(gf_dbase().publisherGroups,
              ElementsAre(Group{}, Group{"Alpha Scenery", "alphascenery"}, Group{"Bravo", "bravo-sim"},
                          Group{"Zulu Sims", "zulu"}));
  EXPECT_THAT(log_.lines(), Contains("4 publishers read"));
}

TEST_F(DbaseReaderTest, FixesNeedAKnownCorrectTypeAndANewWrongType) {
  // The rows cover each outcome: a good fix, a second fix for the same wrong type, a correct type
  // that is not in aircrafts, an empty wrong type and a missing correct type.
  xml_.sections["fixes"] = R"(<fx wro="A-320" cor="A320"/><fx wro="A-320" cor="B744"/>)"
                           R"(<fx wro="B747" cor="B747"/><fx wro="" cor="A320"/><fx wro="X"/>)";
  ASSERT_TRUE(read(xml_));
  // One entry remains: the first A-320 row holds against the second, so its target is A320 and not
  // B744.
  EXPECT_EQ(gf_dbase().typeFixes, (std::unordered_map<std::string, std::string>{{"A-320", "A320"}}));
  EXPECT_THAT(log_.lines(), Contains("==> wrong part of fix: 'A-320', already exists, skipped"));
  EXPECT_THAT(log_.lines(), Contains("==> wrong fix B747 -> B747, the latter is not valid"));
  EXPECT_THAT(log_.lines(), Contains("==> wrong fix X -> , the latter is not valid"));
  EXPECT_THAT(log_.lines(), Contains("==> wrong fix  -> A320, the former is empty"));
}

TEST_F(DbaseReaderTest, RegistrationsKeepTheFirstRowAndSkipRowsWithoutReg) {
  xml_.sections["dbase"] = R"(<db reg="D-AIAB" airl="DLH" type="A320" opr="EWG" cargo="0"/>)"
                           R"(<db reg="D-AIAB" airl="BAW" type="B744"/>)"
                           R"(<db reg="" airl="DLH" type="A321"/><db airl="UPS" type="B744"/>)";
  // Builds one registration per spelling, named C plus the value, so the empty value gives the
  // plain C. A row that sets cargo to an empty text is still a good row.
  for (const char* cargo : {"1", "t", "True", "yes", "Y", "0", "no", "false", ""})
    xml_.sections["dbase"] += fmt::format(R"(<db reg="C{}" cargo="{}"/>)", cargo, cargo);
  ASSERT_TRUE(read(xml_));
  const auto& regs = gf_dbase().registrations;
  // D-AIAB once and the nine C registrations. The repeated row and the two without a registration
  // are not counted.
  EXPECT_EQ(regs.size(), 10u);
  const RegistrationInfo& first = regs.at("D-AIAB");
  EXPECT_EQ(std::tie(first.airline, first.type, first.operatorCode, first.cargo),
            std::make_tuple("DLH", "A320", "EWG", false));
  EXPECT_THAT(log_.lines(), Contains("==> regcode D-AIAB already exists"));
  EXPECT_THAT(log_.lines(), Contains("==> regcode is empty (airl DLH, type A321), skipped"));
  // A missing reg attribute is treated like an empty one, so both rows give the same kind of
  // warning.
  EXPECT_THAT(log_.lines(), Contains("==> regcode is empty (airl UPS, type B744), skipped"));
  // 1, t, true, yes and y count as cargo whatever the case of their letters; the other values
  // tried here do not.
  for (const char* yes : {"C1", "Ct", "CTrue", "Cyes", "CY"}) EXPECT_TRUE(regs.at(yes).cargo) << yes;
  for (const char* no : {"C0", "Cno", "Cfalse", "C"}) EXPECT_FALSE(regs.at(no).cargo) << no;
  EXPECT_THAT(log_.lines(), Contains("10 dbase records read"));
}

TEST_F(DbaseReaderTest, UnreadableFilesFailWithoutTouchingTheTables) {
  ASSERT_TRUE(read(xml_));
  const fs::path enc = log_.folder() / "dbase.enc";

  // The file deciphers correctly but its elements are not closed. Such an XML error gives false
  // and a log line, while the two cases below throw, so a caller has to expect both.
  test::writeDataFile(enc, "<root><aircrafts>");
  EXPECT_FALSE(gf_readDbase(enc));
  EXPECT_THAT(log_.lines(), Contains(HasSubstr("==> '" + enc.string() + "' not read because of ")));
  expectNoPlainFile();

  // Three plain bytes are too short for a data file, so deciphering fails before any XML is looked
  // at.
  test::writeFile(enc, "cut");
  EXPECT_THAT([&] { gf_readDbase(enc); },
              testing::ThrowsMessage<std::runtime_error>(enc.string() + " stream decrypt failed"));
  fs::remove(enc);
  // A missing file has its own message, so it can be told apart from a damaged one.
  EXPECT_THAT([&] { gf_readDbase(enc); },
              testing::ThrowsMessage<std::runtime_error>(enc.string() + " not available"));
  // A320 comes from the good read at the start and must have survived all three failures.
  EXPECT_TRUE(gf_dbase().aircraftTypes.contains("A320"));
}

}  // namespace
}  // namespace tlx
