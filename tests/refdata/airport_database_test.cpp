// Reading airports.enc: the checks of each row with their log lines, order, duplicates and
// every failure.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/user_error.h"
#include "refdata/airport_database.h"
#include "tests/refdata/airports_fixture.h"
#include "tests/refdata/dbase_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/airports_generator.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Sends airport XML through an enciphered file into the program-wide airport table, then checks
// the stored rows, the log and the errors. Tests mostly go through read, which must start from an
// unread table each time, since gf_readAirports does nothing after a complete read. Some tests
// change the enciphered file themselves and call gf_readAirports directly. The table outlives a
// test, so the destructor resets it for the next one.
class AirportReaderTest : public ::testing::Test {
 protected:
  ~AirportReaderTest() override { gf_resetAirportTable(); }

  bool read(std::string_view xml) { return test::readAirportsText(log_.folder().path(), xml); }
  fs::path enciphered() const { return log_.folder() / "airports.enc"; }
  // Only the enciphered file and the log are in the folder: no plain text reached the disk.
  void expectNoPlainFile() const {
    // Either name is allowed but neither is required, so the check also holds where one of the
    // files is absent.
    for (const auto& entry : fs::directory_iterator(log_.folder().path()))
      EXPECT_THAT(entry.path().filename().string(), testing::AnyOf("airports.enc", "Log.txt"));
  }
  // Expects the read to fail with UserError 88 and the text, leaving the table empty.
  void expectError88(std::string_view xml, const std::string& text) {
    // ADD_FAILURE records the problem and goes on, so the checks on the table and folder below run
    // in every case but one: an exception of another type passes this catch and fails the test.
    try {
      read(xml);
      ADD_FAILURE() << "no error raised";
    } catch (const UserErrorException& e) {
      EXPECT_EQ(e.what(), "88: " + text);
    }
    EXPECT_FALSE(gf_airportTable().airportsRead);
    EXPECT_THAT(gf_airportTable().airports, IsEmpty());
    expectNoPlainFile();
  }

  test::LogCapture log_;
};

TEST_F(AirportReaderTest, GeneratedDatabaseLogsEachSkippedRowInOrder) {
  constexpr size_t madeUp = 2000;
  ASSERT_TRUE(read(gf_generateAirportsXml({.airports = madeUp})));
  // The edge rows are the ZZ ones; only those the reader keeps are counted here.
  const size_t stored = generatorRealAirports.size() + madeUp + generatorStoredEdgeRows;
  // The whole log is compared, so a surplus line or a changed order fails as well. A row can log
  // more than one line: ZZ06 lacks both stands and IATA.
  EXPECT_THAT(log_.lines(),
              ElementsAreArray(std::vector<std::string>{
                  "==> Missing latLons for airport 'ZZ01'",
                  "==> Missing latLons for airport 'ZZ02'",
                  "==> Missing alt for airport 'ZZ03'",
                  "==> Missing stands for airport 'ZZ04'",
                  "==> Missing IATA for airport 'ZZ05'",
                  "==> Missing stands for airport 'ZZ06'",
                  "==> Missing IATA for airport 'ZZ06'",
                  "Error parsing coordinates for airport 'ZZ08': lat 'abc' is not a number",
                  "Error parsing coordinates for airport 'ZZ09': lat 91.5 is out of the range -90 to 90",
                  "Error parsing coordinates for airport 'ZZ10': lon -180.5 is out of the range -180 to 180",
                  "Error parsing coordinates for airport 'ZZ11': alt 'high' is not a number",
                  "Error parsing coordinates for airport 'ZZ16': lat '12.5x' is not a number",
                  fmt::format("{} airports read", stored),
              }));

  const AirportTable& table = gf_airportTable();
  ASSERT_EQ(table.airports.size(), stored);
  EXPECT_TRUE(table.airportsRead);
  // Comparing with < accepts equal neighbours, which the two ZZ13 rows need.
  EXPECT_TRUE(std::is_sorted(table.airports.begin(), table.airports.end(),
                             [](const Airport& a, const Airport& b) { return a.code < b.code; }));
  EXPECT_EQ(table.airportCodes.size(), stored - 1) << "ZZ13 twice, its code once";
  // ZZ04 is left out on purpose: missing stands are logged, but the row is stored with 0. ZZ06 is
  // skipped because of its missing IATA.
  for (const char* skipped :
       {"ZZ01", "ZZ02", "ZZ03", "ZZ05", "ZZ06", "ZZ08", "ZZ09", "ZZ10", "ZZ11", "ZZ16"}) {
    EXPECT_EQ(gf_findAirport(skipped), nullptr) << skipped;
    EXPECT_FALSE(gf_isKnownAirport(skipped)) << skipped;
  }

  const Airport& noCode = table.airports.front();
  EXPECT_EQ(noCode.code, "") << "a row without code sorts first";
  EXPECT_EQ(gf_airportDisplayName(noCode), "?");
  ASSERT_NE(gf_findAirport("ZZ04"), nullptr);
  EXPECT_EQ(gf_findAirport("ZZ04")->stands, 0);
  ASSERT_NE(gf_findAirport("ZZ07"), nullptr);
  // An empty IATA is accepted without a log line, unlike the missing one of ZZ05, which drops the
  // row.
  EXPECT_EQ(gf_findAirport("ZZ07")->iata, "");
  EXPECT_EQ(gf_findAirport("ZZ12")->stands, 0) << "stands that are no number read as 0";
  EXPECT_DOUBLE_EQ(gf_findAirport("ZZ14")->position.latitude, 45.5);
  // The limits belong to the range: -180 is stored here, while the -180.5 of ZZ10 was refused.
  EXPECT_DOUBLE_EQ(gf_findAirport("ZZ15")->position.longitude, -180.0);
  EXPECT_EQ(gf_findAirport("ZZ13")->iata, "AAA") << "of two equal codes the first in the file";

  const Airport* eddf = gf_findAirport("EDDF");
  ASSERT_NE(eddf, nullptr);
  EXPECT_EQ(eddf->iata, "FRA");
  EXPECT_DOUBLE_EQ(eddf->position.latitude, 50.033333);
  EXPECT_DOUBLE_EQ(eddf->position.longitude, 8.570556);
  EXPECT_DOUBLE_EQ(eddf->altitude, 364.0);
  EXPECT_EQ(eddf->stands, 2);
  // An altitude below sea level is valid and keeps its sign.
  EXPECT_DOUBLE_EQ(gf_findAirport("EHAM")->altitude, -11.0);
  expectNoPlainFile();
}

TEST_F(AirportReaderTest, AirportsAtTheTopLevelReadLikeAirportsUnderRoot) {
  // The codes are copied out because the second read replaces the table. EXPECT is used since
  // ASSERT returns without a value, which a lambda with a result cannot do.
  const auto codesOf = [&](bool withRoot) {
    EXPECT_TRUE(read(gf_generateAirportsXml({.airports = 300, .withRoot = withRoot})));
    std::vector<std::string> codes;
    for (const Airport& airport : gf_airportTable().airports) codes.push_back(airport.code);
    return codes;
  };
  const auto underRoot = codesOf(true);
  EXPECT_EQ(underRoot.size(), generatorRealAirports.size() + 300 + generatorStoredEdgeRows);
  EXPECT_EQ(codesOf(false), underRoot);
}

TEST_F(AirportReaderTest, EqualCodesKeepTheirFileOrder) {
  // Enough equal keys among others that an unstable sort would mix them.
  std::string rows;
  // Every third row is DUPL, which makes 100 of them. The others run downwards from A998 to A700,
  // so the sort has to move rows. The IATA holds the row number padded to three digits, so its
  // text order is the file order.
  for (int i = 0; i < 300; ++i) {
    rows += test::airportRow(i % 3 == 0 ? "DUPL" : fmt::format("A{:03}", 999 - i), {1.0, 1.0},
                             fmt::format("{:03}", i));
  }
  ASSERT_TRUE(read(test::airportsDocument(rows)));
  std::vector<std::string> dupl;
  for (const Airport& airport : gf_airportTable().airports)
    if (airport.code == "DUPL") dupl.push_back(airport.iata);
  ASSERT_EQ(dupl.size(), 100u);
  EXPECT_TRUE(std::is_sorted(dupl.begin(), dupl.end()));
  // Of equal codes the lookup gives the first in the file, here row 0.
  EXPECT_EQ(gf_findAirport("DUPL")->iata, "000");
}

TEST_F(AirportReaderTest, CoordinatesAreParsedStrictly) {
  struct Case {
    const char* lat;
    const char* lon;
    const char* error;  // nullptr: stored
  };
  // Each refused row has just one bad coordinate, so the expected message is definite. Surrounding
  // blanks, a plus sign and an exponent are accepted; hex, nan, inf and a decimal comma are not.
  // The limits -90 and 180 pass, 90.000001 does not. Text that is no number is quoted in the
  // message, a number out of range is not.
  const Case cases[] = {
      {"-90", "180", nullptr},
      {"1e1", "-0.5", nullptr},
      {"\t7.25 ", "+3", nullptr},
      {"", "1", "lat '' is not a number"},
      {"1", "0x10", "lon '0x10' is not a number"},
      {"nan", "1", "lat 'nan' is not a number"},
      {"1", "inf", "lon 'inf' is not a number"},
      {"+-1", "1", "lat '+-1' is not a number"},
      {"1,5", "1", "lat '1,5' is not a number"},
      {"90.000001", "1", "lat 90.000001 is out of the range -90 to 90"},
      {"1", "180.5", "lon 180.5 is out of the range -180 to 180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("lat '{}' lon '{}'", c.lat, c.lon));
    const std::string row =
        fmt::format(R"(<airport code="TEST" iata="" lat="{}" lon="{}" alt="0" stands="0"/>)", c.lat, c.lon);
    // The log keeps the lines of earlier cases, so only those added after this point are compared.
    const size_t before = log_.lines().size();
    // The document holds a single row, so the read answers true exactly when that row was stored.
    EXPECT_EQ(read(test::airportsDocument(row)), c.error == nullptr);
    const auto lines = log_.lines();
    const std::vector<std::string> added(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    if (c.error) {
      EXPECT_THAT(added, ElementsAre(fmt::format("Error parsing coordinates for airport 'TEST': {}", c.error),
                                     "0 airports read"));
    } else {
      EXPECT_THAT(added, ElementsAre("1 airports read"));
    }
  }
}

TEST_F(AirportReaderTest, AfterACompleteReadLaterCallsReadNothing) {
  ASSERT_TRUE(read(test::airportsDocument(test::airportRow("EDDF", {50.0, 8.5}, "FRA"))));
  const auto linesAfterFirst = log_.lines();
  // The file is first spoiled and then removed. Both calls still answer true and log nothing,
  // which shows that the file is not opened again.
  test::writeFile(enciphered(), "no longer a data file");
  EXPECT_TRUE(gf_readAirports(enciphered()));
  fs::remove(enciphered());
  EXPECT_TRUE(gf_readAirports(enciphered()));
  EXPECT_EQ(log_.lines(), linesAfterFirst);
  EXPECT_EQ(gf_airportTable().airports.size(), 1u);
}

TEST_F(AirportReaderTest, NoAirportStoredAnswersFalseButCompletesTheRead) {
  // The row has no IATA and is dropped, so nothing is stored. The answer tells whether there are
  // airports, airportsRead whether the file was gone through; a caller must not take false for a
  // read still to be done.
  EXPECT_FALSE(read(test::airportsDocument(R"(<airport code="EDDF" lat="1" lon="2" alt="3" stands="0"/>)")));
  EXPECT_TRUE(gf_airportTable().airportsRead);
  EXPECT_THAT(log_.lines(), Contains("0 airports read"));
  EXPECT_FALSE(gf_readAirports(enciphered()));
}

TEST_F(AirportReaderTest, UnreadableFilesRaiseUserError88AndLeaveTheTableUnread) {
  const std::string path = enciphered().string();
  // The four documents fail at different points: two do not parse, and two parse but have no
  // airports element, either below the root or at the top.
  expectError88("<root><airports></root>", path + " not loaded: Start-end tags mismatch");
  expectError88("", path + " not loaded: No document element found");
  expectError88("<root><airportz/></root>", "Missing <airports> root in: " + path);
  expectError88("<airportz/>", "Missing <airports> root in: " + path);

  gf_resetAirportTable();
  fs::remove(enciphered());
  // The inner catch checks the text and throws again, so that EXPECT_THROW still sees the
  // exception and its type.
  EXPECT_THROW(
      {
        try {
          gf_readAirports(enciphered());
        } catch (const UserErrorException& e) {
          EXPECT_EQ(e.what(), "88: " + path + " not loaded: it could not be deciphered");
          throw;
        }
      },
      UserErrorException);
  // The error shown to the user stays general; the cause, here a missing input file, is found only
  // in the log.
  EXPECT_THAT(log_.lines(), Contains("gf_streamDecryptToText exception: Could not open input file: " + path));
  EXPECT_FALSE(gf_airportTable().airportsRead);

  // A damaged file fails the same way, and a good one is read on the next call.
  test::writeDataFile(enciphered(), test::airportsDocument(test::airportRow("EDDF", {50.0, 8.5})));
  std::string bytes = test::readFile(enciphered());
  // One flipped bit must be enough to make deciphering fail, so that damaged data never reaches
  // the XML parser.
  bytes[40] = static_cast<char>(bytes[40] ^ 1);
  test::writeFile(enciphered(), bytes);
  EXPECT_THROW(gf_readAirports(enciphered()), UserErrorException);
  EXPECT_THAT(log_.lines(), Contains("gf_streamDecryptToText exception: Decryption failed"));
  EXPECT_TRUE(read(test::airportsDocument(test::airportRow("EDDF", {50.0, 8.5}))));
  // This looks at the whole log, so it covers the failed reads above too: they are raised as
  // errors and not logged under this name.
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("gf_readAirports exception"))));
}

}  // namespace
}  // namespace tlx
