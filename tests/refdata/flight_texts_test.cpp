// Flight labels, callsign tests and the airline of a callsign.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <random>

#include "refdata/flight_texts.h"

namespace tlx {
namespace {

// Checks how a flight's fields become fixed-width label texts, when two flights count as the same
// airline and type, and which airline a callsign yields. This helper builds the flights from plain
// strings, with origin and destination empty unless given. Fixed examples pin the layout, and
// generated flights then compare the full aircraft text with a composition from separate formats.
FlightIdentity flight(std::string airline, std::string type, std::string callsign, std::string registration,
                      std::string origin = {}, std::string destination = {}) {
  FlightIdentity f;
  f.airline = std::move(airline);
  f.type = std::move(type);
  f.callsign = std::move(callsign);
  f.registration = std::move(registration);
  f.origin = std::move(origin);
  f.destination = std::move(destination);
  return f;
}

TEST(FlightTexts, PadToTheirWidthsAndNeverCut) {
  const FlightIdentity full = flight("DLH", "A320", "DLH4AB", "D-AIAB", "EDDF", "EGLL");
  const FlightIdentity bare = flight("LH", "B7478", "ABCDEFGHI", "N1", "", "LOWW");
  const FlightIdentity none = flight("", "", "", "");
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  // Widths are minimums: airline 3, type 4, callsign and registration 8, origin and destination 3.
  // "LH" gains a blank while "B7478" runs over its four columns. With neither origin nor
  // destination the route is eight blanks, as wide as an arrow between two three-character codes
  // (3 + 2 + 3).
  const Case cases[] = {
      {"airline type", gf_airlineTypeText(full), "DLH A320"},
      {"two-letter airline, five-character type", gf_airlineTypeText(bare), "LH  B7478"},
      {"empty airline type", gf_airlineTypeText(none), "        "},
      {"route", gf_routeText(full), "EDDF->EGLL"},
      {"route without origin", gf_routeText(bare), "   ->LOWW"},
      {"no route", gf_routeText(none), "        "},
      {"callsign", gf_callsignText(full), "DLH4AB  "},
      {"nine-character callsign", gf_callsignText(bare), "ABCDEFGHI"},
      {"flight", gf_flightText(full), "DLH4AB   D-AIAB   EDDF->EGLL"},
      {"aircraft", gf_aircraftText(full), "DLH4AB   D-AIAB   EDDF->EGLL DLH A320"},
      {"aircraft without anything", gf_aircraftText(none), std::string(8 + 1 + 8 + 1 + 8 + 1 + 8, ' ')},
      {"short", gf_aircraftShortText(full), "DLH4AB   D-AIAB DLH A320"},
      {"short, registration not padded", gf_aircraftShortText(bare), "ABCDEFGHI N1 LH  B7478"},
      {"airline type registration", gf_airlineTypeRegText(full), "DLH A320 D-AIAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text, c.expected);
  }
  // Starts with other text to show that the call replaces the string and doesn't append to it.
  std::string label = "old";
  gf_aircraftTextTo(full, &label);
  EXPECT_EQ(label, gf_aircraftText(full));
}

// The labels as separate formats put together, piece by piece.
std::string lf_composedAircraftText(const FlightIdentity& f) {
  // The route turns blank only when both ends are empty; with one end known, the arrow stays and
  // the missing end becomes three blanks.
  const std::string route = f.origin.empty() && f.destination.empty()
                                ? std::string(8, ' ')
                                : fmt::format("{:3}->{:3}", f.origin, f.destination);
  const std::string flightText =
      fmt::format("{} {:8} {}", fmt::format("{:8}", f.callsign), f.registration, route);
  return fmt::format("{} {}", flightText, fmt::format("{:3} {:4}", f.airline, f.type));
}

TEST(FlightTexts, TheAircraftTextIsTheComposedOneOverGeneratedFlights) {
  // The fixed seed repeats the same number sequence on every run, so a failing round can be
  // reproduced.
  std::mt19937 random(9001);
  const auto generate = [&] {
    static const char* const pieces[] = {"",      "A",         "DL", "DLH",    "EDDF",
                                         "B7478", "ABCDEFGHI", "é",  "D-AIAB", " "};
    // The modulus must match the number of pieces. They include an empty text, a lone blank, texts
    // longer than their column, and "é", which takes two bytes in UTF-8 but one column when fmt
    // pads.
    std::string text = pieces[random() % 10];
    if (random() % 3 == 0) text += pieces[random() % 10];
    return text;
  };
  // One string serves all rounds, so remains of a longer earlier label would show up in a shorter
  // one.
  std::string label = "earlier text";
  for (int32_t round = 0; round < 2000; ++round) {
    // C++ doesn't fix the order in which these arguments are evaluated, so compilers may assign
    // the pieces to different fields; the comparison holds either way.
    const FlightIdentity f = flight(generate(), generate(), generate(), generate(), generate(), generate());
    const std::string expected = lf_composedAircraftText(f);
    ASSERT_EQ(gf_aircraftText(f), expected);
    gf_aircraftTextTo(f, &label);
    ASSERT_EQ(label, expected);
  }
}

TEST(FlightTexts, SameAirlineAndTypeIsExact) {
  // Has no callsign or registration, which shows that the comparison also takes other types with
  // an airline and a type.
  struct Livery {
    std::string airline;
    std::string type;
    std::string title;
  };
  const FlightIdentity a = flight("DLH", "A320", "X1", "R1");
  EXPECT_TRUE(gf_sameAirlineAndType(a, flight("DLH", "A320", "Y2", "R2")));
  EXPECT_TRUE(gf_sameAirlineAndType(a, Livery{"DLH", "A320", "Lufthansa"}));
  EXPECT_FALSE(gf_sameAirlineAndType(a, flight("dlh", "A320", "X1", "R1")));
  EXPECT_FALSE(gf_sameAirlineAndType(a, flight("DLH", "A321", "X1", "R1")));
}

TEST(Callsigns, ValidityAndAirline) {
  struct Case {
    const char* callsign;
    bool valid;
    const char* airline;  // nullptr: none
  };
  // Validity and airline are separate results: "ABC123456" is too long to be valid yet yields ABC,
  // while "DLH" is valid but lacks the digit after its three letters. The last literal is split
  // because "\x84BC1" would be read as one long hex escape; its "Ä" doesn't count as a letter of
  // an airline code.
  const Case cases[] = {
      {"BAW123", true, "BAW"},
      {"dlh4AB", true, "DLH"},
      {"DL4A", true, nullptr},
      {"DLH", true, nullptr},
      {"DLHA1", true, nullptr},
      {"@@@@@@@@", false, nullptr},
      {"", false, nullptr},
      {"ABCDEFGH", true, nullptr},
      {"ABC123456", false, "ABC"},
      {"\xC3\x84"
       "BC1",
       true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callsign);
    // "PVT" is a marker: it must survive when the callsign gives no airline.
    FlightIdentity f = flight("PVT", "C172", c.callsign, "");
    EXPECT_EQ(gf_hasValidCallsign(f), c.valid);
    const auto airline = gf_airlineFromCallsign(c.callsign);
    EXPECT_EQ(airline.has_value(), c.airline != nullptr);
    EXPECT_EQ(gf_setAirlineFromCallsign(&f), c.airline != nullptr);
    EXPECT_EQ(f.airline, c.airline ? c.airline : "PVT") << "no code leaves the airline unchanged";
  }
}

}  // namespace
}  // namespace tlx
