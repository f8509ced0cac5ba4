// Registration spellings, lookups and the short-key search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "refdata/registrations.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"

namespace tlx {
namespace {

using ::testing::ElementsAre;

// Loads small registration tables from XML into the database that gf_dbase() returns, then looks
// registrations up by their possible hyphen spellings and searches free text for short keys. The
// fixture's rows contain deliberate near-duplicates, so the order in which spellings or keys are
// tried decides the result. The generated test loads its own table and compares the lookup with a
// plain reference version.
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
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a table
    // that failed to load.
    ASSERT_TRUE(test::readDbaseText(log_.folder().path(), xml.text()));
  }

  test::LogCapture log_;
};

TEST(RegistrationVariants, HyphenSpellingsComeFirstForLongUnhyphenatedNonUsRegistrations) {
  struct Case {
    const char* registration;
    std::vector<std::string> variants;
  };
  // From five characters on, a registration without a hyphen that doesn't start with N gets one
  // after the second character, then after the first, and comes unchanged last. "VHAB" is too
  // short for this. An empty registration still yields one empty spelling, not an empty list.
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
  // An unknown registration gives a null entry, and empty texts for airline and operator.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registration);
    const auto entry = gf_findRegistration(c.registration);
    EXPECT_EQ(entry != nullptr, c.airline != nullptr);
    EXPECT_EQ(gf_airlineOfRegistration(c.registration), c.airline ? c.airline : "");
    EXPECT_EQ(gf_operatorOfRegistration(c.registration), c.operatorCode);
  }
  EXPECT_TRUE(gf_findRegistration("G-ABCD")->cargo);
  EXPECT_EQ(gf_findRegistration("DABCD")->type, "A333");
}

// The plain lookup: every spelling of gf_registrationVariants in its order.
const RegistrationInfo* lf_plainLookup(std::string_view registration) {
  if (registration.empty()) return nullptr;
  const auto& registrations = gf_dbase().registrations;
  for (const std::string& spelling : gf_registrationVariants(registration))
    if (const auto entry = registrations.find(spelling); entry != registrations.end()) return &entry->second;
  return nullptr;
}

TEST(RegistrationLookup, FindsTheEntryOfThePlainLookupOverGeneratedRegistrations) {
  std::mt19937 random(3407);
  // The engine's sequence is fixed by the standard but the distribution's isn't, so another
  // standard library may generate other registrations from the same seed.
  const auto pick = [&](std::string_view from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  const auto generate = [&] {
    std::string text;
    const size_t length = std::uniform_int_distribution<size_t>(1, 8)(random);
    // The small alphabet makes hyphens, leading N and colliding spellings frequent; A is listed
    // twice and so comes up twice as often.
    for (size_t index = 0; index < length; ++index) text += pick("ADGNV-0123AB");
    return text;
  };
  std::string rows;
  std::vector<std::string> probes;
  for (int32_t row = 0; row < 3000; ++row) {
    const std::string registration = generate();
    rows += "<db reg=\"" + registration + "\" airl=\"A" + std::to_string(row) + "\"/>";
    probes.push_back(registration);
    // Probing the key without its hyphens makes the lookup find its way back through the
    // spellings: "D-ABC" is searched as "DABC" too, which is too short to get a hyphen.
    std::string unhyphenated = registration;
    std::erase(unhyphenated, '-');
    probes.push_back(unhyphenated);
  }
  for (int32_t probe = 0; probe < 3000; ++probe) probes.push_back(generate());
  probes.emplace_back();
  test::LogCapture log;
  test::DbaseXml xml;
  xml.sections["dbase"] = rows;
  ASSERT_TRUE(test::readDbaseText(log.folder().path(), xml.text()));
  int32_t found = 0;
  for (const std::string& probe : probes) {
    SCOPED_TRACE(probe);
    const RegistrationInfo* entry = gf_findRegistration(probe);
    // Compares addresses, so an equal-looking entry under another key would not pass.
    ASSERT_EQ(entry, lf_plainLookup(probe));
    found += entry != nullptr;
  }
  // Guards against a hollow success in which both lookups return null for nearly everything.
  EXPECT_GT(found, 3000);  // the generated keys and many of their spellings without hyphen
}

TEST_F(RegistrationsTest, PrefixEntryIsTheLongestShortKeyInTheText) {
  // Longer keys come first, and keys of equal length are in alphabetical order here. The
  // six-character D-AIXY and G-ABCD are left out, while VHABC qualifies with five.
  EXPECT_THAT(gf_dbase().shortRegistrationKeys, ElementsAre("D-AIX", "VHABC", "D-AI", "G-EZ", "AIX", "D-A"));
  struct Case {
    const char* text;
    const char* key;  // nullptr: none
  };
  // The key may stand anywhere in the text, and the longest match wins: "D-AIAB" contains both
  // D-AI and D-A and gives D-AI. Case matters, so "d-aiab" finds nothing.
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
