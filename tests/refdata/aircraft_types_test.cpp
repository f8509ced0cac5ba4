// Categories, known types and airlines, wing spans, publishers and publisher airport entries.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "refdata/aircraft_types.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using ::testing::Contains;

// Checks the lookups that answer from the loaded reference data, and two helpers that need no data
// and so run without the fixture. The fixture replaces three sections of the default XML with
// awkward lists: doubled and trailing commas, and a type that belongs to two categories. The tests
// then show that empty names never match and which category or publisher wins. Wing spans are
// given in metres and compared in nautical miles, hence this factor.
constexpr double nmPerMetre = 1.0 / 1852.0;

class AircraftTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DbaseXml xml;
    xml.sections["ICAO_airlines"] = R"(<ICAO codes="DLH,,BAW"/>)";  // holds the empty text too
    xml.sections["large"] = R"(<lar types="A320,A306,,"/>)";
    xml.sections["publishers"] =
        R"(<pub names="Alpha Scenery, alphascenery"/><pub names="Bravo Sim, bravo,"/>)";
    ASSERT_TRUE(test::readDbaseText(log_.folder().path(), xml.text()));
  }

  test::LogCapture log_;
};

TEST_F(AircraftTypesTest, CategoryFollowsTheSetOrder) {
  struct Case {
    const char* type;
    AircraftCategory category;
  };
  // A type in two sets takes the category that is asked first: A306 gives Large before Heavy, PC24
  // gives Buzjets before HighPerf. Case counts, so "a320" is in no set and falls back to Light.
  const Case cases[] = {
      {"A320", AircraftCategory::Large},      {"A306", AircraftCategory::Large},  // also Heavy
      {"B744", AircraftCategory::Heavy},      {"C56X", AircraftCategory::Buzjets},
      {"PC24", AircraftCategory::Buzjets},  // also HighPerf
      {"EC35", AircraftCategory::Rotorcraft}, {"F16", AircraftCategory::HighPerf},
      {"C172", AircraftCategory::Light},      {"ZZZZ", AircraftCategory::Light},
      {"", AircraftCategory::Light},  // although the large set holds the empty text
      {"a320", AircraftCategory::Light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(gf_aircraftCategory(c.type), c.category);
  }
}

TEST(AircraftCategoryName, NamesEveryCategoryAndRefusesOthers) {
  EXPECT_EQ(gf_aircraftCategoryName(AircraftCategory::Light), "Light");
  EXPECT_EQ(gf_aircraftCategoryName(AircraftCategory::Buzjets), "Buzjets");
  EXPECT_EQ(gf_aircraftCategoryName(AircraftCategory::Large), "Large");
  // The number pins the order of the enumerators. Together with 6 and -1 below it fixes the valid
  // range as 0 to 5; an enum class can hold such other values, so the function has to check.
  EXPECT_EQ(gf_aircraftCategoryName(static_cast<AircraftCategory>(3)), "Heavy");
  EXPECT_EQ(gf_aircraftCategoryName(AircraftCategory::HighPerf), "HighPerf");
  EXPECT_EQ(gf_aircraftCategoryName(AircraftCategory::Rotorcraft), "Rotorcraft");
  EXPECT_THROW(gf_aircraftCategoryName(static_cast<AircraftCategory>(6)), std::out_of_range);
  EXPECT_THROW(gf_aircraftCategoryName(static_cast<AircraftCategory>(-1)), std::out_of_range);
}

TEST_F(AircraftTypesTest, KnownTypesAndAirlinesAreNeverEmpty) {
  EXPECT_TRUE(gf_isKnownAircraftType("C172"));
  EXPECT_FALSE(gf_isKnownAircraftType("c172"));
  EXPECT_FALSE(gf_isKnownAircraftType(""));
  EXPECT_TRUE(gf_isIcaoAirline("BAW"));
  EXPECT_FALSE(gf_isIcaoAirline("UPS"));
  // Without the empty text in the set, the next line would pass even if the function had no check
  // of its own.
  ASSERT_TRUE(gf_dbase().icaoAirlines.contains(""));
  EXPECT_FALSE(gf_isIcaoAirline(""));
}

TEST_F(AircraftTypesTest, HalfWingspanIsTheTypesOwnElseItsCategorysAverage) {
  EXPECT_DOUBLE_EQ(gf_halfWingspanOf("B744"), 32.2 * nmPerMetre);
  // A306 is Large but has no span of its own, so it gets the average of the Large types that have
  // one, 17.9 m or about 0.00967 nautical miles.
  EXPECT_DOUBLE_EQ(gf_halfWingspanOf("A306"), 17.9 * nmPerMetre) << "Large average: A320 alone";
  EXPECT_DOUBLE_EQ(gf_halfWingspanOf("ZZZZ"), 5.5 * nmPerMetre) << "Light average: C172 alone";
  EXPECT_DOUBLE_EQ(gf_halfWingspanOf(""), 5.5 * nmPerMetre);
}

TEST(ContainsNoCase, FoldsOnlyAsciiLetters) {
  struct Case {
    const char* text;
    const char* part;
    bool contained;
  };
  // In UTF-8 the last bytes of Ä and ä, 0x84 and 0xA4, differ by 0x20 just as A and a do. Folding
  // by that bit alone would wrongly match them, and also [ (0x5B) with { (0x7B).
  const Case cases[] = {
      {"Scenery-EDDF", "scenery", true},
      {"Scenery-EDDF", "eddf", true},
      {"abc", "", true},
      {"", "", true},
      {"", "a", false},
      {"ab", "abc", false},
      {"\xC3\x84rger", "\xC3\xA4rger", false},  // Ä and ä differ beyond ASCII
      {"\xC3\x84rger", "\xC3\x84RGER", true},
      {"a[b", "A{B", false},  // [ and { are one bit apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("'{}' in '{}'", c.part, c.text));
    EXPECT_EQ(gf_containsNoCase(c.text, c.part), c.contained);
  }
}

TEST_F(AircraftTypesTest, PublisherIsTheFirstNameOfTheMatchingGroup) {
  EXPECT_EQ(publisherCount(), 2u);
  // The second name of the group matches here, yet the first is returned. The space after the
  // comma in the list must be trimmed for this, as the text holds no space.
  EXPECT_EQ(gf_publisherOf("alphascenery-ybbn"), "Alpha Scenery");
  EXPECT_EQ(gf_publisherOf("ALPHA SCENERY EDDF"), "Alpha Scenery");
  EXPECT_EQ(gf_publisherOf("bravo-lowi"), "Bravo Sim");
  // The comma after "bravo" leaves an empty name, and an empty part is contained in every text, so
  // it must be passed over.
  EXPECT_EQ(gf_publisherOf("charlie-egll"), std::nullopt) << "a trailing comma must not match everything";
}

TEST_F(AircraftTypesTest, PrefixedNumberFollowsTheAirportCode) {
  struct Case {
    const char* code;
    const char* entry;
    bool result;
    int32_t number;  // after starting at -7
    bool logged;
  };
  // The result tells only whether the entry starts with the code; the number is a separate matter.
  // EDDF7b reads up to the b and gives 7, while a missing number or one too large for 32 bits
  // leaves -7 in place and logs a line. An entry that does not start with the code is refused
  // silently.
  const Case cases[] = {
      {"EDDF", "EDDF12", true, 12, false},  {"EDDF", "EDDF-3", true, -3, false},
      {"EDDF", "EDDF7b", true, 7, false},   {"EDDF", "EDDF", true, -7, true},
      {"EDDF", "EDDFx1", true, -7, true},   {"EDDF", "EDDF99999999999", true, -7, true},
      {"EDDF", "EDDM12", false, -7, false}, {"EDDF", "EDD", false, -7, false},
      {"K3", "K312", true, 12, false},  // the number starts right after a short code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    int32_t number = -7;
    // The log grows over all cases, so each one compares with the count before its own call.
    const size_t linesBefore = log_.lines().size();
    EXPECT_EQ(gf_isPrefixedNumber("Alpha Scenery", c.code, c.entry, &number), c.result);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(log_.lines().size(), linesBefore + (c.logged ? 1 : 0));
    if (c.logged) {
      EXPECT_THAT(log_.lines(),
                  Contains(fmt::format("==> Alpha Scenery {} {} invalid number", c.code, c.entry)));
    }
  }
}

}  // namespace
}  // namespace tlx
