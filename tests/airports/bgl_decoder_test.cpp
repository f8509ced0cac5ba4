// The BGL decoder over generated files: idents, the file and section checks, airport
// records, helipads, parking entries and their ids, and reads that never leave the buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "airports/bgl_decoder.h"
#include "tests/airports/bgl_recorder.h"
#include "tests/support/temp_folder.h"
#include "tools/bgl_generator.h"

namespace tlx {
namespace {

using test::BglRecorder;

// Builds BGL files in memory with the generator, changes single fields or bytes, and checks what
// the decoder hands to a BglRecorder: generated airports, messages, log lines and helipad counts.
// Most tests describe a BglAirport, turn it into bytes and decode those; a few call the ident,
// name and id helpers directly. Corrupt input is expected to end in one of three ways: nothing at
// all, a log line, or the error text "invalid vector subscript" returned by decode. A skipped
// entry is usually followed by a good one, which shows that the walk found its place again.
constexpr double kLat = 52.308613;
constexpr double kLon = 4.763889;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each number lies 0.0001 degree (about 11 m) further north, so a decoded latitude tells which
// entry it came from: number 2 gives kLat + 0.0002. The default name code 10 reads as "g", so
// number 1 becomes stand "g1".
BglParking lf_parking(uint32_t number, uint32_t nameCode = 10) {
  BglParking parking;
  parking.number = number;
  parking.nameCode = nameCode;
  parking.latitude = kLat + number * 1e-4;
  parking.longitude = kLon;
  return parking;
}

std::vector<std::string> lf_ids(const AirportFile& airport) {
  std::vector<std::string> ids;
  for (const Stand& stand : airport.stands) ids.push_back(stand.id);
  return ids;
}

TEST(BglIdent, DecodesBase38AndRejectsBlankAndQuestionDigits) {
  struct Case {
    uint32_t raw;
    std::string text;
    bool valid;
  };
  // The characters are base-38 digits above five low bits: 14688 / 32 = 459 = 12 * 38 + 3, where
  // 12 is A and 3 is the digit 1. 31 has only low bits set, so its value is 0 and it reads as a
  // blank, like 0 itself.
  const Case cases[] = {
      {28987776, "EHAM", true},
      {14688, "A1", true},
      {31, " ", false},
      {0, " ", false},
      {gf_bglIdent("EH?M"), "EH?M", false},
      {gf_bglIdent("A") * 38, "A ", false},  // a trailing digit 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(decodeBglIdent(c.raw), std::make_pair(c.text, c.valid));
  }
  // Ties the generator to the same two constants. Otherwise an encoding error shared by generator
  // and decoder would go unnoticed in the tests that use both.
  EXPECT_EQ(gf_bglIdent("EHAM"), 28987776U);
  EXPECT_EQ(gf_bglIdent("A1"), 14688U);
}

TEST(BglIdent, OnlyKnownFourLetterCodesAreSupported) {
  BglRecorder recorder;
  const BglOutputs out = recorder.outputs();
  EXPECT_EQ(checkSupportedAirport("eham", out), std::make_pair(std::string("EHAM"), true));
  EXPECT_EQ(checkSupportedAirport("EHXX", out), std::make_pair(std::string("EHXX"), false));
  EXPECT_EQ(checkSupportedAirport("AMS", out), std::make_pair(std::string("AMS"), false));
  // Only the four-letter code gets a message; "AMS" is refused for its length without one.
  EXPECT_EQ(recorder.messages, std::vector<std::string>{"EHXX is not an airport supported by RealTraffic "});
}

TEST(BglParkingNames, NameCodesAndCharactersAfterZ) {
  // From 12 on the character is the code plus 53: 12 gives 65 (A), 37 gives 90 (Z), and the codes
  // after Z simply run on, 38 to "[" and 63 to "t".
  const std::pair<uint32_t, std::string> cases[] = {{0, ""},  {1, "r"},  {3, "np"}, {7, "swp"}, {10, "g"},
                                                    {11, ""}, {12, "A"}, {37, "Z"}, {38, "["},  {63, "t"}};
  for (const auto& [code, text] : cases) {
    EXPECT_EQ(parkingNameCode(code), text) << code;
  }
}

TEST(BglFile, HeaderAndSectionChecksProduceNothingSilently) {
  BglAirport airport;
  airport.parkings = {lf_parking(1)};
  const std::string good = gf_bglAirportFile({airport});
  std::string wrongHeader = good;
  // Byte 4 holds the header size and byte 20 the number of sections.
  gf_bglPutU32(&wrongHeader, 4, 60);
  std::string noSections = good;
  gf_bglPutU32(&noSections, 20, 0);
  BglSection flagged;
  // The flag announces 20-byte subsection headers; the airport record itself is a good one, so
  // only the flag can cause the refusal.
  flagged.flags = 0x10000;
  flagged.records = gf_bglAirportRecord(airport);
  BglSection otherType;
  otherType.type = 4;
  otherType.records = flagged.records;
  std::string tableTooLong = good;
  gf_bglPutU32(&tableTooLong, 20, 1000);
  const std::pair<const char*, std::string> cases[] = {{"header size 60", wrongHeader},
                                                       {"no sections", noSections},
                                                       {"20-byte subsection headers", gf_bglFile({flagged})},
                                                       {"section type 4", gf_bglFile({otherType})},
                                                       {"table past the end", tableTooLong},
                                                       {"short file", good.substr(0, 56)}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    BglRecorder recorder;
    EXPECT_EQ(recorder.decode(bytes), "");
    EXPECT_TRUE(recorder.generated.empty() && recorder.messages.empty() && recorder.logErrors.empty());
  }
  // The unchanged file gives one airport, which shows that the cases above fail through their one
  // change and not through the file they start from.
  BglRecorder recorder;
  recorder.decode(good);
  EXPECT_EQ(recorder.generated.size(), 1U);
}

TEST(BglFile, QuickTestReadsTheSectionTable) {
  test::TempFolder folder;
  BglAirport airport;
  airport.parkings = {lf_parking(1)};
  // A section of another type in front makes the test look beyond the first table entry.
  BglSection other;
  other.type = 101;
  other.records = gf_bglRecord(7, "x");
  BglSection airportSection;
  airportSection.records = gf_bglAirportRecord(airport);
  const std::string secondIsAirport = gf_bglFile({other, airportSection});
  // The airport section is still second in the table; the count of 100, more than the file can
  // hold, is what makes the answer false.
  std::string countTooLarge = secondIsAirport;
  gf_bglPutU32(&countTooLarge, 20, 100);
  const std::tuple<const char*, std::string, bool> cases[] = {
      {"airport second", secondIsAirport, true},
      {"no airport", gf_bglFile({other}), false},
      {"count past the end", countTooLarge, false},
      {"56 bytes", secondIsAirport.substr(0, 56), false},
      {"empty", "", false}};
  for (const auto& [name, bytes, expected] : cases) {
    SCOPED_TRACE(name);
    const auto path = folder / "x.bgl";
    gf_writeBytes(path, bytes);
    EXPECT_EQ(bglHasAirportSection(path), expected);
  }
  // A file that cannot be opened answers false and raises nothing.
  EXPECT_FALSE(bglHasAirportSection(folder / "missing.bgl"));
}

TEST(BglAirportRecord, ElevationIsClampedToZeroOutsideMinus20To10000Feet) {
  // At 304.8 mm to the foot, -3000 mm is -9.84 ft and rounds to -10, while -7000 mm is -22.97 ft
  // and falls below the limit. 3,048,000 mm is exactly 10000 ft and is still accepted; 3,100,000
  // mm is about 10171 ft and becomes 0.
  const std::pair<int32_t, int32_t> cases[] = {
      {-3000, -10}, {-7000, 0}, {3'100'000, 0}, {3'048'000, 10000}, {0, 0}};
  for (const auto& [millimetres, feet] : cases) {
    SCOPED_TRACE(millimetres);
    BglAirport airport;
    airport.elevationMm = millimetres;
    airport.parkings = {lf_parking(1)};
    BglRecorder recorder;
    recorder.decode(gf_bglAirportFile({airport}));
    ASSERT_EQ(recorder.generated.size(), 1U);
    EXPECT_EQ(recorder.generated[0].altitude, feet);
  }
}

TEST(BglParking, RadiusLimitsAndNonFiniteValuesSkipWithTheRadiusMessage) {
  struct Case {
    float radius;
    float heading;
    bool kept;
  };
  // Both limits are excluded: 1.0 and 200.0 m are skipped, 1.1 and 199.9 m are kept. A heading
  // that is not finite skips the entry too, even with a good radius.
  const Case cases[] = {{1.0F, 90, false},
                        {200.0F, 90, false},
                        {1.1F, 90, true},
                        {199.9F, 90, true},
                        {kNaN, 90, false},
                        {20.0F, kNaN, false},
                        {20.0F, std::numeric_limits<float>::infinity(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    SCOPED_TRACE(c.heading);
    BglAirport airport;
    // The second entry is a good one in every case, so the airport is generated even when the
    // first entry is skipped.
    airport.parkings = {lf_parking(1), lf_parking(2)};
    airport.parkings[0].radius = c.radius;
    airport.parkings[0].heading = c.heading;
    BglRecorder recorder;
    recorder.decode(gf_bglAirportFile({airport}));
    ASSERT_EQ(recorder.generated.size(), 1U);
    EXPECT_EQ(lf_ids(recorder.generated[0]),
              (c.kept ? std::vector<std::string>{"g1", "g2"} : std::vector<std::string>{"g2"}));
    if (!c.kept) {
      // Only the start and the end are compared, because the radius in between differs from case
      // to case. The full text is checked once after the loop.
      ASSERT_EQ(recorder.messages.size(), 1U);
      EXPECT_TRUE(recorder.messages[0].starts_with("Skipped position with radius ")) << recorder.messages[0];
      EXPECT_TRUE(recorder.messages[0].ends_with(" m in C:/x/Community/pkg/scenery/x.bgl"));
    }
  }
  BglAirport airport;
  airport.parkings = {lf_parking(1)};
  airport.parkings[0].radius = 1.0F;
  BglRecorder recorder;
  recorder.decode(gf_bglAirportFile({airport}));
  EXPECT_EQ(recorder.messages, std::vector<std::string>{
                                   "Skipped position with radius 1.0 m in C:/x/Community/pkg/scenery/x.bgl"});
}

TEST(BglParking, StandFieldsHeadingsAndFlags) {
  BglAirport airport;
  // The name codes 10, 12, 7 and 0 put "g", "A", "swp" and nothing before the numbers, hence the
  // ids g12, A3, swp7 and 8.
  airport.parkings = {lf_parking(12, 10), lf_parking(3, 12), lf_parking(7, 7), lf_parking(8, 0)};
  airport.parkings[0].heading = 0.0F;
  airport.parkings[0].radius = 37.04F;
  airport.parkings[1].type = 5;   // cargo, ramp
  airport.parkings[2].type = 8;   // gate: neither
  airport.parkings[3].type = 14;  // ramp
  BglRecorder recorder;
  recorder.decode(gf_bglAirportFile({airport}));
  ASSERT_EQ(recorder.generated.size(), 1U);
  const std::vector<Stand>& stands = recorder.generated[0].stands;
  ASSERT_EQ(lf_ids(recorder.generated[0]), (std::vector<std::string>{"g12", "A3", "swp7", "8"}));
  // A heading of 0 degrees is stored as a full turn, not as 0.
  EXPECT_DOUBLE_EQ(stands[0].heading, 2.0 * std::numbers::pi);
  EXPECT_NEAR(stands[1].heading, std::numbers::pi / 2, 1e-6);
  EXPECT_NEAR(stands[0].radius, 0.02, 1e-6);  // 37.04 m in nm
  // The number 12 moved this entry 12 * 0.0001 degree north in lf_parking.
  EXPECT_NEAR(stands[0].latitude, kLat + 12e-4, 1e-6);
  EXPECT_NEAR(stands[0].longitude, kLon, 1e-6);
  EXPECT_TRUE(stands[0].ramp && !stands[0].cargo && !stands[0].helipad);
  EXPECT_TRUE(stands[1].cargo && stands[1].ramp);
  EXPECT_FALSE(stands[2].cargo || stands[2].ramp);
  EXPECT_TRUE(stands[3].ramp && !stands[3].cargo);
}

TEST(BglParking, EveryEntryAdvancesItsOwnLengthAlsoWhenSkipped) {
  BglAirport airport;
  BglParking byRadius = lf_parking(1);
  byRadius.radius = 0.5F;
  BglParking byType = lf_parking(2);
  byType.type = 12;
  BglParking byPosition = lf_parking(3);
  byPosition.latitude = 0.0;
  byPosition.longitude = 0.0;
  BglParking first = lf_parking(4);
  BglParking byId = lf_parking(4);
  // The airline codes make these entries longer than the plain ones. A decoder that stepped over a
  // skipped entry by a fixed length would read the next one from the wrong byte.
  for (BglParking* p : {&byRadius, &byType, &byPosition, &byId}) p->airlines = {"KLM", "DLH", "BAW"};
  std::vector<BglParking> fills;
  // Together with "first" there are twelve plain entries numbered 4: one g4, ten with the suffixes
  // a to j, and one that is refused.
  for (uint32_t n = 0; n < 11; ++n) fills.push_back(lf_parking(4));  // g4 to g4j, then refused
  airport.parkings = {byRadius, byType, byPosition, first};
  airport.parkings.insert(airport.parkings.end(), fills.begin(), fills.end());
  airport.parkings.push_back(byId);
  // A good entry after the last refused one, reached only if that one was stepped over by its full
  // length.
  airport.parkings.push_back(lf_parking(9));
  BglRecorder recorder;
  EXPECT_EQ(recorder.decode(gf_bglAirportFile({airport})), "");
  ASSERT_EQ(recorder.generated.size(), 1U);
  const std::vector<std::string> ids = lf_ids(recorder.generated[0]);
  // g4, the ten suffixed ids and g9 make 12; the three entries skipped at the start and the two
  // refused duplicates are missing.
  ASSERT_EQ(ids.size(), 12U);
  EXPECT_EQ(ids.front(), "g4");
  EXPECT_EQ(ids[1], "g4a");
  EXPECT_EQ(ids[10], "g4j");
  EXPECT_EQ(ids.back(), "g9");
  EXPECT_TRUE(recorder.hasMessage("LatLon 90.000000,-180.000000 invalid (skipped)") ||
              recorder.messages.size() >= 3);
  // Two warnings: one for the eleventh entry of fills and one for byId, which also asks for g4.
  EXPECT_EQ(std::count(recorder.messages.begin(), recorder.messages.end(),
                       "===> Warning: more than 10 duplicate IDs g4 in C:/x/Community/pkg/scenery/x.bgl"),
            2);
}

TEST(BglParking, DuplicateIdsTakeSuffixesAToJ) {
  // The set keeps the ids given so far and must be the same one for all calls, as it is what makes
  // the next "g5" a duplicate.
  std::set<std::string, std::less<>> ids;
  BglRecorder recorder;
  const BglOutputs out = recorder.outputs();
  std::vector<std::string> given;
  // Twelve calls reach every outcome: the plain id, ten suffixes, and a refusal, noted here as
  // "-".
  for (int i = 0; i < 12; ++i) {
    const auto [id, ok] = uniqueStandId("g5", &ids, "x.bgl", out);
    given.push_back(ok ? id : "-");
  }
  EXPECT_EQ(given, (std::vector<std::string>{"g5", "g5a", "g5b", "g5c", "g5d", "g5e", "g5f", "g5g", "g5h",
                                             "g5i", "g5j", "-"}));
  EXPECT_EQ(recorder.messages,
            std::vector<std::string>{"===> Warning: more than 10 duplicate IDs g5 in x.bgl"});
}

TEST(BglParking, AirlineCodesMoveTheNextEntry68BytesOnForThree) {
  BglAirport airport;
  airport.parkings = {lf_parking(1), lf_parking(2)};
  airport.parkings[0].airlines = {"KLM", "DLH", "BAW"};
  const std::string record = gf_bglAirportRecord(airport);
  // The second entry starts 8 + 68 bytes into the TaxiwayParking subrecord at byte 68.
  EXPECT_EQ(static_cast<unsigned char>(record[68 + 8 + 68 + 1]), (2U << 4 | 1U) & 0xFFU);
  BglRecorder recorder;
  recorder.decode(gf_bglAirportFile({airport}));
  ASSERT_EQ(recorder.generated.size(), 1U);
  EXPECT_EQ(lf_ids(recorder.generated[0]), (std::vector<std::string>{"g1", "g2"}));
  // The latitude belongs to number 2, so the entry was read from its own start and not from the
  // airline codes before it.
  EXPECT_NEAR(recorder.generated[0].stands[1].latitude, kLat + 2e-4, 1e-6);
}

TEST(BglHelipads, DoublesAndBadWidthsAreSkippedTheOthersCounted) {
  BglAirport airport;
  BglHelipad one{kLat, kLon, 20.0F, 32};
  BglHelipad other{kLat + 0.001, kLon, 30.0F, 32};
  BglHelipad noWidth{kLat + 0.002, kLon, 0.0F, 32};
  BglHelipad nanWidth{kLat + 0.003, kLon, kNaN, 32};
  BglHelipad nowhere{0.0, 0.0, 20.0F, 32};
  // The second "one" repeats a position, noWidth and nanWidth have no usable width, and nowhere
  // lies at 0,0; the first and the last remain. The numbers in the ids count kept helipads only,
  // so "other" becomes helipad2 although it is sixth.
  airport.helipads = {one, one, noWidth, nanWidth, nowhere, other};
  airport.parkings = {lf_parking(1)};
  BglRecorder recorder;
  recorder.decode(gf_bglAirportFile({airport}));
  ASSERT_EQ(recorder.generated.size(), 1U);
  EXPECT_EQ(lf_ids(recorder.generated[0]), (std::vector<std::string>{"helipad1", "helipad2", "g1"}));
  EXPECT_EQ(recorder.helipadCounts, std::vector<int32_t>{2});
  const Stand& helipad = recorder.generated[0].stands[1];
  EXPECT_TRUE(helipad.helipad && !helipad.cargo && !helipad.ramp);
  EXPECT_DOUBLE_EQ(helipad.heading, 0.0);
  // The radius is half the width: 30 m give 15 m, divided by 1852 for nautical miles.
  EXPECT_NEAR(helipad.radius, 15.0 / 1852.0, 1e-9);
  EXPECT_TRUE(recorder.hasMessage("double helipad  (skipped) 52.308613,4.763889"));
  EXPECT_TRUE(recorder.hasMessage("lat/lon helipad incorrect (skipped): 0.000000,0.000000"));
  EXPECT_TRUE(recorder.hasMessage("Skipped position with radius 0.0 m in C:/x/Community/pkg/scenery/x.bgl"));
  EXPECT_TRUE(recorder.hasMessage("Skipped position with radius NAN m in C:/x/Community/pkg/scenery/x.bgl"));
}

TEST(BglHelipads, AfterTheParkingSubrecordAreNotRead) {
  BglAirport airport;
  airport.helipads = {BglHelipad{kLat, kLon, 20.0F, 32}};
  airport.parkings = {lf_parking(1)};
  // Puts the helipad subrecord behind the parking one. The decoder is done with the airport once
  // it has read the parking subrecord, so the helipad stays unread and the count reported is 0.
  airport.helipadsAfterParking = true;
  BglRecorder recorder;
  recorder.decode(gf_bglAirportFile({airport}));
  ASSERT_EQ(recorder.generated.size(), 1U);
  EXPECT_EQ(lf_ids(recorder.generated[0]), std::vector<std::string>{"g1"});
  EXPECT_EQ(recorder.helipadCounts, std::vector<int32_t>{0});
}

TEST(BglSections, UnreadableAirportRecordDependsOnTheSimulator) {
  BglAirport airport;
  airport.parkings = {lf_parking(1)};
  BglSection section;
  // The first record has an airport id the decoder cannot read, with a good airport behind it.
  // Under 2020 the walk steps over the first and reads the second; otherwise the file is reported
  // as unrecognised and nothing is generated from it.
  section.records = gf_bglRecord(0x113, std::string(40, 'x')) + gf_bglAirportRecord(airport);
  const std::string bytes = gf_bglFile({section});
  BglRecorder msfs2020;
  msfs2020.decode(bytes);
  EXPECT_EQ(msfs2020.generated.size(), 1U);
  EXPECT_TRUE(msfs2020.unrecognised.empty());
  BglRecorder msfs2024;
  msfs2024.msfs2020 = false;
  msfs2024.decode(bytes);
  EXPECT_TRUE(msfs2024.generated.empty());
  EXPECT_EQ(msfs2024.unrecognised, std::vector<std::string>{"C:/x/Community/pkg/scenery/x.bgl"});
}

TEST(BglSections, LinkedAirportsAreDecodedUnder2020OnlyAndNeverWritten) {
  BglAirport airport;
  airport.parkings = {lf_parking(1), lf_parking(2)};
  // A linked airport is never generated, so the message about this radius is the only sign that
  // its parking entries were decoded.
  airport.parkings[1].radius = 1.0F;  // a message only when decoded
  for (const bool msfs2020 : {true, false}) {
    SCOPED_TRACE(msfs2020);
    BglRecorder recorder;
    recorder.linkAll = true;
    recorder.msfs2020 = msfs2020;
    recorder.decode(gf_bglAirportFile({airport}));
    EXPECT_TRUE(recorder.generated.empty());
    EXPECT_EQ(recorder.linked, std::vector<std::string>{"EHAM"});
    EXPECT_EQ(recorder.messages.size(), msfs2020 ? 1U : 0U);
  }
}

TEST(BglSections, TwoAirportSectionsGiveEachAirportOnce) {
  BglAirport eham;
  eham.parkings = {lf_parking(1)};
  // A copy with another ident, so the two results can be told apart by code alone.
  BglAirport eddf = eham;
  eddf.ident = "EDDF";
  BglSection first;
  first.records = gf_bglAirportRecord(eham);
  BglSection second;
  second.records = gf_bglAirportRecord(eddf);
  BglRecorder recorder;
  recorder.decode(gf_bglFile({first, second}));
  ASSERT_EQ(recorder.generated.size(), 2U);
  EXPECT_EQ(recorder.generated[0].code, "EHAM");
  EXPECT_EQ(recorder.generated[1].code, "EDDF");
}

TEST(BglSections, ZeroSizesAndTheRecordGuardEndTheWalkWithTheirLines) {
  BglAirport zero;
  // A size of 0 would keep the walk at the same record for ever; the decoder logs a line and stops
  // instead.
  zero.size = 0;
  BglSection section;
  section.records = gf_bglAirportRecord(zero);
  BglRecorder zeroSize;
  zeroSize.decode(gf_bglFile({section}));
  ASSERT_EQ(zeroSize.logErrors.size(), 1U);
  // Only the start is compared, as the line goes on with the offset.
  EXPECT_TRUE(zeroSize.logErrors[0].starts_with("   Warning: decodeSizeAtBoundary returned 0 at o2 = "));

  BglSection many;
  // Empty records are valid in themselves, so it is their number alone that triggers the guard.
  for (int i = 0; i < 5001; ++i) many.records += gf_bglRecord(0x99, "");
  BglRecorder guard;
  guard.decode(gf_bglFile({many}));
  EXPECT_EQ(guard.logErrors,
            std::vector<std::string>{
                "   Error: Maximum loop iterations reached \x97 possible corrupt BGL or malformed input."});

  BglAirport subrecords;
  // The same number of subrecords inside one airport record reaches the guard of the inner walk,
  // whose line says SIA where the outer one says BGL.
  for (int i = 0; i < 5001; ++i) subrecords.subrecords.push_back(gf_bglRecord(0x99, ""));
  BglRecorder subGuard;
  subGuard.decode(gf_bglAirportFile({subrecords}));
  EXPECT_EQ(subGuard.logErrors,
            std::vector<std::string>{
                "   Error: Maximum loop iterations reached \x97 possible corrupt SIA or malformed input."});

  BglAirport zeroSub;
  zeroSub.parkings = {};
  // Position and width are good and only the subrecord's size is 0. The stand is taken before the
  // size is used to step on, so the airport still appears, with one log line.
  zeroSub.helipads = {BglHelipad{kLat, kLon, 20.0F, 0}};
  BglRecorder helipadZero;
  helipadZero.decode(gf_bglAirportFile({zeroSub}));
  ASSERT_EQ(helipadZero.generated.size(), 1U);  // the helipad before the zero size is kept
  EXPECT_EQ(helipadZero.generated[0].stands.size(), 1U);
  EXPECT_EQ(helipadZero.logErrors.size(), 1U);
}

TEST(BglSections, CancelEndsTheWalkBeforeTheNextRecord) {
  BglAirport airport;
  airport.parkings = {lf_parking(1)};
  BglRecorder recorder;
  // Set before decoding starts, so the flag must be tested ahead of the very first record.
  recorder.cancelled = true;
  recorder.decode(gf_bglAirportFile({airport}));
  EXPECT_TRUE(recorder.generated.empty());
}

TEST(BglBounds, CorruptVariantsRaiseTheOutOfRangeErrorAndWriteNothing) {
  BglAirport overCount;
  overCount.parkings = {lf_parking(1), lf_parking(2)};
  // The filler subrecord gives the decoder 120 bytes that it could read as a third entry. The
  // error must therefore come from the end of the parking subrecord, not from the end of the file.
  overCount.parkingCount = 3;  // the third entry would be the bytes after the subrecord
  overCount.subrecords = {gf_bglRecord(0x99, std::string(120, 'y'))};
  BglAirport inLastWord;
  inLastWord.parkings = {lf_parking(1)};
  std::string lastWord = gf_bglAirportFile({inLastWord});
  // The length is given because the literal contains zero bytes, at which a plain C string would
  // end.
  lastWord += std::string("\x99\x00\x08\x00", 4);  // a record whose size runs past the end
  BglAirport pastEnd;  // no subrecords: the first one would lie after the last word
  std::string sizePastEnd = gf_bglAirportFile({pastEnd});
  // The size follows the two-byte id of the record, which starts behind the 56-byte header, one
  // 20-byte section entry and a 16-byte subsection header: byte 94.
  gf_bglPutU32(&sizePastEnd, 56 + 20 + 16 + 2, 1U << 30);  // the airport record's size
  const std::pair<const char*, std::string> cases[] = {
      {"count beyond the subrecord", gf_bglAirportFile({overCount})},
      {"record in the last word", lastWord},
      {"size past the end", sizePastEnd},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    BglRecorder recorder;
    const std::string error = recorder.decode(bytes);
    if (std::string_view(name) == "size past the end") {
      // The subrecord walk reaches the end of the words and stops with its line.
      EXPECT_EQ(error, "");
      // Header, section entry, subsection header and the 68 bytes of an airport record without
      // subrecords make 160 bytes, or 40 words, so the first subrecord would start at word 40,
      // just past the last.
      EXPECT_EQ(recorder.logLines,
                std::vector<std::string>{"   Error: o3=40 exceeded data buffer size (40), aborting."});
    } else {
      EXPECT_EQ(error, "invalid vector subscript");
    }
    // Checked for this case only: in the last-word file a good airport record stands ahead of the
    // bad one.
    if (std::string_view(name) == "count beyond the subrecord") {
      EXPECT_TRUE(recorder.generated.empty());
    }
  }
}

// Every cut of a rich file, and seeded random bytes over a valid header, either decode or
// raise the out-of-range error; the sanitizer builds check that nothing is read outside.
TEST(BglBounds, EveryCutAndRandomBytesStayInsideTheBuffer) {
  // Mixes what the other tests use singly: helipads, parking entries with and without airline
  // codes, an extra subrecord, an unreadable record in front, a repeated airport and a second
  // section. A cut can then fall inside each of these structures.
  BglAirport airport;
  airport.helipads = {BglHelipad{kLat, kLon, 20.0F, 32}, BglHelipad{kLat + 0.01, kLon, 20.0F, 32}};
  for (uint32_t n = 1; n <= 6; ++n) airport.parkings.push_back(lf_parking(n));
  airport.parkings[2].airlines = {"KLM", "DLH"};
  airport.subrecords = {gf_bglRecord(0x99, "zz")};
  BglSection section;
  section.records = gf_bglRecord(0x113, "q") + gf_bglAirportRecord(airport) + gf_bglAirportRecord(airport);
  const std::string bytes = gf_bglFile({section, section});
  // Starts with an empty file and ends with the whole one, under both simulators, as they treat an
  // unreadable record differently.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    for (const bool msfs2020 : {true, false}) {
      BglRecorder recorder;
      recorder.msfs2020 = msfs2020;
      const std::string error = recorder.decode(bytes.substr(0, cut));
      ASSERT_TRUE(error.empty() || error == "invalid vector subscript") << cut;
    }
  }
  // A fixed seed makes the rounds repeatable, so the round number printed on a failure is enough
  // to find the same bytes again.
  std::mt19937 random(7);
  for (int round = 0; round < 400; ++round) {
    std::string noisy = bytes;
    const int flips = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < flips; ++i) noisy[random() % noisy.size()] = static_cast<char>(random());
    // Every second round is shortened as well, possibly to nothing, so wrong sizes and a missing
    // end occur together.
    if (round % 2 == 0) noisy.resize(random() % noisy.size());
    BglRecorder recorder;
    const std::string error = recorder.decode(noisy);
    ASSERT_TRUE(error.empty() || error == "invalid vector subscript") << round;
  }
}

TEST(BglWords, ReadingPadsTheLastPartialWord) {
  // Five bytes give two words, lowest byte first: 01 02 03 04 becomes 0x04030201, and the single
  // 05 is filled up with zeros.
  std::istringstream in(std::string("\x01\x02\x03\x04\x05", 5));
  EXPECT_EQ(readFileAsUint32(in), (std::vector<uint32_t>{0x04030201U, 0x05U}));
  std::istringstream empty("");
  EXPECT_TRUE(readFileAsUint32(empty).empty());
}

}  // namespace
}  // namespace tlx
