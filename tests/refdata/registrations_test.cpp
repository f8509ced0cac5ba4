// Registration spellings, lookups and the short-key search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "refdata/registrations.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;

class RegistrationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DbaseXml xml;
    xml.sections["dbase"] =
        R"(<db reg="D-ABCD" airl="DLH" type="A320"/><db reg="DA-BCD" airl="CFG" type="A333" opr="TUI"/>)"
        R"(<db reg="VHABC" airl="QFA" type="B738"/><db reg="N-12345" airl="UAL" type="B739"/>)"
        R"(<db reg="G-ABCD" airl="BAW" type="A320" cargo="1"/>)"
        // Short fleet keys, and a six-character one that is never a prefix entry.
        R"(<db reg="D-AI" airl="DLH"/><db reg="D-A" airl="DLH"/><db reg="D-AIX" airl="DLH"/>)"
        R"(<db reg="AIX" airl="X"/><db reg="D-AIXY" airl="DLH"/><db reg="G-EZ" airl="EZY"/>)";
    ASSERT_TRUE(test::readDbaseText(log_.folder().path(), xml.text()));
  }

  test::LogCapture log_;
};

TEST(RegistrationVariants, HyphenSpellingsComeFirstForLongUnhyphenatedNonUsRegistrations) {
  struct Case {
    const char* registration;
    std::vector<std::string> variants;
  };
  const Case cases[] = {
      {"DABCD", {"DA-BCD", "D-ABCD", "DABCD"}},
      {"VHABC", {"VH-ABC", "V-HABC", "VHABC"}},
      {"VHAB", {"VHAB"}},
      {"N123AB", {"N123AB"}},
      {"N12345", {"N12345"}},
      {"G-ABCD", {"G-ABCD"}},
      {"ABCD", {"ABCD"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registration);
    EXPECT_EQ(gf_registrationVariants(c.registration), c.variants);
  }
}

TEST_F(RegistrationsTest, FindsTheFirstKnownSpelling) {
  struct Case {
    const char* registration;
    const char* airline;  // nullptr: no entry
    const char* operatorCode;
  };
  const Case cases[] = {
      {"DABCD", "CFG", "TUI"},                          // DA-BCD is tried before D-ABCD
      {"D-ABCD", "DLH", ""},   {"dabcd", nullptr, ""},  // case-sensitive
      {"VHABC", "QFA", ""},                             // the unchanged spelling, tried last
      {"N12345", nullptr, ""},                          // N-12345 is never tried
      {"GABCD", "BAW", ""},    {"", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registration);
    const auto entry = gf_findRegistration(c.registration);
    EXPECT_EQ(entry.has_value(), c.airline != nullptr);
    EXPECT_EQ(gf_airlineOfRegistration(c.registration), c.airline ? c.airline : "");
    EXPECT_EQ(gf_operatorOfRegistration(c.registration), c.operatorCode);
  }
  EXPECT_TRUE(gf_findRegistration("G-ABCD")->cargo);
  EXPECT_EQ(gf_findRegistration("DABCD")->type, "A333");
}

TEST_F(RegistrationsTest, PrefixEntryIsTheLongestShortKeyInTheText) {
  EXPECT_THAT(gf_dbase().shortRegistrationKeys, ElementsAre("D-AIX", "VHABC", "D-AI", "G-EZ", "AIX", "D-A"));
  struct Case {
    const char* text;
    const char* key;  // nullptr: none
  };
  const Case cases[] = {
      {"Lufthansa D-AIXY Airbus", "D-AIX"},  // D-AIXY is six characters: never returned
      {"Lufthansa D-AIAB", "D-AI"},
      {"easyJet G-EZAB", "G-EZ"},
      {"private AIX", "AIX"},
      {"D-AB", "D-A"},
      {"d-aiab", nullptr},
      {"", nullptr},
      {"Cessna", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gf_findRegistrationPrefixEntry(c.text),
              c.key ? std::optional<std::string>(c.key) : std::nullopt);
  }
}

}  // namespace
}  // namespace tlx
