// The writer of live (48-element) and parked (7-element) traffic entries.
#include "tools/local_service/traffic_builder.h"

#include <gtest/gtest.h>

#include <set>

namespace tlx::local_service {
namespace {

using nlohmann::json;

// Pins the layout of the traffic entries. They are plain JSON arrays without names, so a reader
// finds a value by its index alone, and an element that moved would be read as something else.
// gf_liveEntry and gf_parkedEntry each turn a struct of fields into one such array. The tests
// check positions, the values that stand for unknown, and the number types.
TEST(LiveEntry, EveryFieldStandsAtItsIndexAndTheRestIsNull) {
  LiveEntryFields fields;
  fields.hexid = "4ca7b4";
  fields.lat = 52.3086;
  fields.lon = 4.7639;
  fields.track = 233.8;
  fields.altitude = 3500;
  fields.groundSpeed = 170;
  fields.type = "B738";
  fields.registration = "PH-BXA";
  fields.time = 1797311364.5;
  fields.origin = "EGLL";
  fields.destination = "EHAM";
  fields.callsign = "KLM1234";
  fields.verticalRate = -900;
  fields.source = "adsb_icao";
  fields.airspeed = 165;
  fields.bank = 10;
  fields.trueHeading = 234;
  fields.category = "A3";
  const json entry = gf_liveEntry(fields);
  ASSERT_TRUE(entry.is_array());
  ASSERT_EQ(entry.size(), 48u);

  // nlohmann compares integers and floating-point numbers by value, so this table checks positions
  // and values but not the number type.
  const std::vector<std::pair<int, json>> expected = {
      {0, "4ca7b4"}, {1, 52.3086},      {2, 4.7639},        {3, 233.8},   {4, 3500.0},  {5, 170.0},
      {8, "B738"},   {9, "PH-BXA"},     {10, 1797311364.5}, {11, "EGLL"}, {12, "EHAM"}, {13, "KLM1234"},
      {15, -900.0},  {17, "adsb_icao"}, {20, 165.0},        {23, 10.0},   {25, 234.0},  {28, "A3"},
  };
  // Collects the indexes that were checked, so that the loop below can demand null everywhere
  // else. A value written to a wrong element is caught there.
  std::set<int> named;
  for (const auto& [index, value] : expected) {
    SCOPED_TRACE(index);
    named.insert(index);
    EXPECT_EQ(entry[index], value);
  }
  for (int i = 0; i < 48; ++i) {
    if (!named.count(i)) {
      EXPECT_TRUE(entry[i].is_null()) << "element " << i;
    }
  }
}

TEST(LiveEntry, DefaultsSayUnknownTheWayTheServiceDoes) {
  LiveEntryFields fields;
  fields.hexid = "484a1b";
  fields.type = "A320";
  const json entry = gf_liveEntry(fields);
  // These are the text "null", not the JSON null of the unused elements; a reader has to tell the
  // two apart.
  EXPECT_EQ(entry[liveindex::registration], "null");
  EXPECT_EQ(entry[liveindex::origin], "null");
  EXPECT_EQ(entry[liveindex::destination], "null");
  EXPECT_EQ(entry[liveindex::callsign], "null");
  EXPECT_EQ(entry[liveindex::category], "null");
  EXPECT_EQ(entry[liveindex::airspeed], -1.0);
  EXPECT_EQ(entry[liveindex::bank], 0.0);
  EXPECT_EQ(entry[liveindex::trueHeading], -1.0);
}

TEST(ParkedEntry, WritesSevenElementsWithFloatingPositions) {
  // Eight values go in and seven come out: the hexid is not part of the array. The service sends
  // it as the key of the entry.
  ParkedEntryFields fields{"4840d6", 52.0, 4.0, "D7", "B738", "PH-BGA", 1797311364, "KLM1591"};
  const json entry = gf_parkedEntry(fields);
  ASSERT_EQ(entry.size(), 7u);
  // Whole degrees stay floating-point numbers: readers take a JSON integer for 0.
  EXPECT_TRUE(entry[parkedindex::lat].is_number_float());
  EXPECT_TRUE(entry[parkedindex::lon].is_number_float());
  // A time without a fraction is written as an integer, while 52.0 and 4.0 keep their decimal
  // point.
  EXPECT_EQ(entry.dump(), R"([52.0,4.0,"D7","B738","PH-BGA",1797311364,"KLM1591"])");

  fields.time = 1797311364.6;  // a fraction is kept, for readers that round
  EXPECT_TRUE(gf_parkedEntry(fields)[parkedindex::time].is_number_float());
}

TEST(HexidText, SixLowerCaseDigits) {
  EXPECT_EQ(gf_hexidText(0x4CA7B4), "4ca7b4");
  // 0x2711 has four digits and is filled up with zeros on the left.
  EXPECT_EQ(gf_hexidText(0x2711), "002711");
}

}  // namespace
}  // namespace tlx::local_service
