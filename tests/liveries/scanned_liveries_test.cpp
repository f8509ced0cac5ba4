// The final form of the scanned list and LiveriesScanned.xml.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

#include "core/program_paths.h"
#include "core/user_error.h"
#include "core/xml_meta.h"
#include "liveries/livery_data.h"
#include "liveries/scan_results.h"
#include "liveries/scanned_liveries.h"
#include "platform/system/whole_file.h"
#include "tests/liveries/liveries_fixture.h"

namespace tlx {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

using ScannedLiveriesTest = test::LiveriesDbaseTest;

// A livery as one text, for comparing whole lists.
std::string describe(const LiveryData& l) {
  // The package index stands last on purpose: the round trip test cuts the text at its last '|' to
  // replace just that field.
  return fmt::format("{}|{}|{}|{}|{}|{}", l.airline, l.model, l.title, l.atcId, l.cargo, l.packageIndex);
}

// Keeps the list's order, so a comparison with the result checks sorting as well as content.
std::vector<std::string> describeAll() {
  std::vector<std::string> texts;
  for (const LiveryData& livery : scannedLiveries) texts.push_back(describe(livery));
  return texts;
}

// Builds the expected conversion line: the title filled to 80 characters, then the registration
// and the change. The title may have at most 80 characters, because the subtraction is unsigned
// and would wrap to a huge count; the test of long titles therefore writes its text out.
std::string conversion(std::string_view title, std::string_view atcId, std::string_view rest) {
  return fmt::format("{}{} {} {}", title, std::string(80 - title.size(), ' '), atcId, rest);
}

TEST_F(ScannedLiveriesTest, WrittenListReadsBackInOrderWithPackageIndexZero) {
  // The three are already in the reader's sort order, so reading back must not move them. The
  // package indexes are all nonzero to show that they get lost, and the last title holds the
  // characters that XML has to escape.
  scannedLiveries = {test::makeLivery("DLH", "A320", "Airbus A320 Lufthansa D-AIZA", "D-AIZA", false, 3),
                     test::makeLivery("FDX", "B763", "Boeing 767-300F FedEx", "", true, 1),
                     test::makeLivery("ZZZ", "C172", "Cessna <generic> & \"white\"", "", false, 2)};
  // The writer does not create the output folder itself; without this step the save fails, as the
  // failed save test shows.
  fs::create_directories(outputFolder);
  ASSERT_TRUE(writeLiveriesScannedXml());

  const std::string text = test::readFile(liveriesScannedPath);
  EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <meta>")) << text;
  // No cargo attribute appears for a passenger livery, and the cargo livery below, which has no
  // registration, gets no atcid. The reader must therefore treat a missing one as false or empty.
  EXPECT_THAT(
      text,
      HasSubstr(R"(<liv airl="DLH" type="A320" title="Airbus A320 Lufthansa D-AIZA" atcid="D-AIZA" />)"));
  EXPECT_THAT(text,
              HasSubstr(R"(<liv airl="FDX" type="B763" cargo="true" title="Boeing 767-300F FedEx" />)"));
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(liveriesScannedPath.c_str()));
  const MetaInfo meta = gf_readMetaHeader(document, false);
  EXPECT_TRUE(meta.ok);
  EXPECT_EQ(meta.version, "11.10.3");
  EXPECT_EQ(meta.msfsText, "2020");

  // Taken before reading, because the reader replaces the list: three liveries are expected
  // afterwards, not six.
  const std::vector<std::string> written = describeAll();
  readScannedLiveriesXml();
  std::vector<std::string> expected;
  // The file does not store the package index, so an entry ending in "|false|3" is expected back
  // as "|false|0".
  for (std::string line : written) expected.push_back(line.substr(0, line.rfind('|')) + "|0");
  EXPECT_EQ(describeAll(), expected);
  EXPECT_THAT(log_.lines(), Contains("3 liveries in output/LiveriesScanned.xml"));
  EXPECT_THAT(log_.lines(), Contains("3 liveries read from output/LiveriesScanned.xml"));
}

TEST_F(ScannedLiveriesTest, EmptyListWritesNoFile) {
  // Having nothing to write counts as success; false is kept for a save that failed.
  EXPECT_TRUE(writeLiveriesScannedXml());
  EXPECT_FALSE(fs::exists(liveriesScannedPath));
}

TEST_F(ScannedLiveriesTest, FailedSaveIsReportedAndKeepsTheEarlierFile) {
  scannedLiveries = {test::makeLivery("DLH", "A320", "T")};
  EXPECT_FALSE(writeLiveriesScannedXml());  // no output folder
  EXPECT_THAT(log_.lines(), Contains("==> output/LiveriesScanned.xml could not be written"));

  test::writeLiveriesXml(R"(<liveries><liv airl="BAW" type="B738" title="Old"/></liveries>)");
  // The file's exact text is kept for comparison, since a failed save must leave the earlier file
  // untouched.
  const std::string before = test::readFile(liveriesScannedPath);
  // Every name the save could draw for its temporary file is taken, so it cannot write.
  const std::string drawn = gf_tempSiblingOf(liveriesScannedPath).filename().string();  // "....xml.N.part"
  // Asking for a name uses up a number, so the save will continue from the one after it. The 5
  // skips ".xml." and stoull stops at the next dot: a name ending in ".xml.7.part" gives 8 here,
  // and the loop blocks 8 to 15.
  const uint64_t next = std::stoull(drawn.substr(drawn.rfind(".xml.") + 5)) + 1;
  // Each blocked name becomes a folder with a subfolder inside, so it can neither be opened as a
  // file nor be removed by a plain, non-recursive delete.
  for (uint64_t n = next; n < next + 8; ++n)
    fs::create_directories(outputFolder / fmt::format("LiveriesScanned.xml.{}.part", n) / "blocker");
  EXPECT_FALSE(writeLiveriesScannedXml());
  EXPECT_EQ(test::readFile(liveriesScannedPath), before);
  // The count of liveries is logged for a successful save, so no such line may appear after either
  // failure.
  EXPECT_THAT(log_.lines(), Not(Contains(HasSubstr("liveries in"))));
}

TEST_F(ScannedLiveriesTest, ReaderErrorsNameTheFileOrTheAttribute) {
  struct Case {
    const char* why;
    const char* content;  // nullptr: no file
    const char* message;
  };
  // A file that cannot be parsed gives the same error as a missing one. The attributes are checked
  // in the order airl, type, title, so an element lacking both of the first two names airl. The
  // message quotes the element's real name, as the <x> case shows.
  const Case cases[] = {
      {"missing file", nullptr, "51: File output/LiveriesScanned.xml not found"},
      {"malformed", "<liveries><liv", "51: File output/LiveriesScanned.xml not found"},
      {"root without liveries", "<other/>",
       "52: output/LiveriesScanned.xml does not contain a <liveries> section"},
      {"empty liveries", "<liveries/>", "533: output/LiveriesScanned.xml does not contain liveries"},
      {"no airl", R"(<liveries><liv type="A320" title="T"/></liveries>)",
       "999: Missing required attribute 'airl' in <liv>"},
      {"airl before type", R"(<liveries><liv title="T"/></liveries>)",
       "999: Missing required attribute 'airl' in <liv>"},
      {"no type", R"(<liveries><x airl="DLH" title="T"/></liveries>)",
       "999: Missing required attribute 'type' in <x>"},
      {"no title", R"(<liveries><liv airl="DLH" type="A320"/></liveries>)",
       "999: Missing required attribute 'title' in <liv>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removes the file of the case before, without which a case that has no content would read the
    // previous one's.
    fs::remove_all(outputFolder);
    if (c.content != nullptr) test::writeLiveriesXml(c.content);
    try {
      readScannedLiveriesXml();
      // Reached only when the reader returns normally; without it a case that raised no error
      // would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const UserErrorException& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST_F(ScannedLiveriesTest, FileWithoutRootHasNoLiveries) {
  fs::create_directories(outputFolder);
  // Written directly so that <liveries> is itself the top element. The reader then finds no
  // liveries and reports 533, not the 52 given for a root that lacks the section.
  test::writeFile(liveriesScannedPath, R"(<liveries><liv airl="DLH" type="A320" title="T"/></liveries>)");
  EXPECT_THROW(
      {
        try {
          readScannedLiveriesXml();
        } catch (const UserErrorException& error) {
          EXPECT_STREQ(error.what(), "533: output/LiveriesScanned.xml does not contain liveries");
          // The inner handler checks the message and must throw again, or the surrounding
          // EXPECT_THROW would see no exception and fail.
          throw;
        }
      },
      UserErrorException);
}

TEST_F(ScannedLiveriesTest, FailedReadKeepsTheLiveriesReadBefore) {
  test::writeLiveriesXml(
      R"(<liveries><liv airl="DLH" type="A320" title="First"/><liv type="A320" title="T"/></liveries>)");
  // The second element lacks airl and ends the read, yet the first is already in the list and
  // stays: a caller that catches the error finds a partly filled list, not an empty one.
  EXPECT_THROW(readScannedLiveriesXml(), UserErrorException);
  EXPECT_THAT(describeAll(), ElementsAre("DLH|A320|First||false|0"));
}

TEST_F(ScannedLiveriesTest, ReaderTakesAnyElementNameEmptyTitlesAndXmlBooleans) {
  // The values yes, 1 and T read as true, 0 and false as false. The two "Second" entries differ
  // only in cargo and registration, which are no part of the sort key, so their order shows that
  // the sort is stable.
  test::writeLiveriesXml(R"(<liveries>
    <liv airl="DLH" type="A320" title="" cargo="yes"/>
    <other airl="BAW" type="B738" title="B" cargo="0" atcid="G-ABCD"/>
    <liv airl="AAL" type="B738" title="Second" cargo="1"/>
    <liv airl="AAL" type="B738" title="Second" cargo="false" atcid="N1"/>
    <liv airl="AAL" type="A321" title="Z" cargo="T"/>
  </liveries>)");
  readScannedLiveriesXml();
  // Sorted by airline, model and title; equal keys keep the file's order.
  EXPECT_THAT(describeAll(),
              ElementsAre("AAL|A321|Z||true|0", "AAL|B738|Second||true|0", "AAL|B738|Second|N1|false|0",
                          "BAW|B738|B|G-ABCD|false|0", "DLH|A320|||true|0"));
}

TEST_F(ScannedLiveriesTest, PriorityKeepsEachAirlineAndModelOfTheEarliestPackageOnly) {
  // For DLH A320 the earliest package is 1, so both of its liveries stay and those of packages 2
  // and 3 go. DLH A321 and BAW A320 exist only in package 3 and are kept: the choice is made for
  // each pair of airline and model, not for a whole package.
  scannedLiveries = {test::makeLivery("DLH", "A320", "P3 only in package 3", "", false, 3),
                     test::makeLivery("DLH", "A320", "P1 first", "", false, 1),
                     test::makeLivery("DLH", "A321", "P3 A321", "", false, 3),
                     test::makeLivery("DLH", "A320", "P1 second", "", false, 1),
                     test::makeLivery("DLH", "A320", "P2", "", false, 2),
                     test::makeLivery("BAW", "A320", "P3 BAW", "", false, 3)};
  gf_finishScannedLiveries({.prioritizePackages = true});
  EXPECT_THAT(describeAll(), ElementsAre("BAW|A320|P3 BAW||false|3", "DLH|A320|P1 first||false|1",
                                         "DLH|A320|P1 second||false|1", "DLH|A321|P3 A321||false|3"));
}

TEST_F(ScannedLiveriesTest, WithoutPriorityEqualLiveriesKeepTheOneCollectedFirst) {
  // Package 4 comes before package 2 here, so keeping index 4 shows that the order of collection
  // decides and not the lower number. The last "Same" differs in cargo and is therefore no
  // duplicate.
  scannedLiveries = {test::makeLivery("DLH", "A320", "Same", "", false, 4),
                     test::makeLivery("BAW", "A320", "Other", "", false, 1),
                     test::makeLivery("DLH", "A320", "Same", "", false, 2),
                     test::makeLivery("DLH", "A320", "Same", "", true, 1)};
  gf_finishScannedLiveries({.prioritizePackages = false});
  EXPECT_THAT(describeAll(),
              ElementsAre("BAW|A320|Other||false|1", "DLH|A320|Same||false|4", "DLH|A320|Same||true|1"));
}

TEST_F(ScannedLiveriesTest, RegistrationDataChangesLiveriesButNeverTakesAnEmptyValue) {
  // The titles name the case each livery stands for. An empty database value leaves the field
  // alone: D-NOTY changes only the airline, D-NOAL only the model, and D-EMPT keeps even its cargo
  // flag. DAIZB is found without its hyphen but keeps its own spelling. D-AI is merely a fleet
  // prefix, so the registration is cleared.
  scannedLiveries = {
      test::makeLivery("DLH", "A320", "Airbus A320 Lufthansa D-AIZA", "D-AIZA"),
      test::makeLivery("DLH", "A320", "Lufthansa A321 D-AIZB", "D-AIZB"),
      test::makeLivery("BAW", "A320", "BA CityFlyer G-EUYA", "G-EUYA"),
      test::makeLivery("DLH", "A320", "FedEx everything N123FX", "N123FX"),
      test::makeLivery("PVT", "C172", "Empty row D-EMPT", "D-EMPT", true),
      test::makeLivery("BAW", "A320", "No type D-NOTY", "D-NOTY"),
      test::makeLivery("PVT", "B738", "No airline D-NOAL", "D-NOAL"),
      test::makeLivery("DLH", "A320", "Hyphenless DAIZB", "DAIZB"),
      test::makeLivery("DLH", "A320", "Unknown X-XXXX", "X-XXXX"),
      test::makeLivery("PVT", "C172", "Fleet prefix D-AI", "D-AI"),
      test::makeLivery("DLH", "A320", "No registration", ""),
  };
  applyRegistrationDataToLiveries();
  EXPECT_THAT(
      describeAll(),
      ElementsAre("DLH|A320|Airbus A320 Lufthansa D-AIZA|D-AIZA|false|0",
                  "DLH|A321|Lufthansa A321 D-AIZB|D-AIZB|false|0",
                  "CFE|A320|BA CityFlyer G-EUYA|G-EUYA|false|0",
                  "FDX|B763|FedEx everything N123FX|N123FX|true|0", "PVT|C172|Empty row D-EMPT|D-EMPT|true|0",
                  "DLH|A320|No type D-NOTY|D-NOTY|false|0", "PVT|A320|No airline D-NOAL|D-NOAL|false|0",
                  "DLH|A321|Hyphenless DAIZB|DAIZB|false|0", "DLH|A320|Unknown X-XXXX|X-XXXX|false|0",
                  "PVT|C172|Fleet prefix D-AI||false|0", "DLH|A320|No registration||false|0"));
  // There is one line for each changed field, so N123FX gives three, in the order cargo, airline,
  // model, and the four unchanged liveries give none. The lines follow the list, which this step
  // does not sort. The last line still shows D-AI in the registration column although the livery's
  // own is now empty.
  EXPECT_THAT(registrationConversionLines,
              ElementsAre(conversion("Lufthansa A321 D-AIZB", "D-AIZB", "model A320 => A321"),
                          conversion("BA CityFlyer G-EUYA", "G-EUYA", "airl BAW => CFE"),
                          conversion("FedEx everything N123FX", "N123FX", "cargo false => true"),
                          conversion("FedEx everything N123FX", "N123FX", "airl DLH => FDX"),
                          conversion("FedEx everything N123FX", "N123FX", "model A320 => B763"),
                          conversion("No type D-NOTY", "D-NOTY", "airl BAW => DLH"),
                          conversion("No airline D-NOAL", "D-NOAL", "model B738 => A320"),
                          conversion("Hyphenless DAIZB", "DAIZB", "model A320 => A321"),
                          conversion("Fleet prefix D-AI", "D-AI", "atcid D-AI => ")));
}

TEST_F(ScannedLiveriesTest, LongTitlesAreNotCutInConversionLines) {
  // Ten characters more than the padded title column, so no padding is left and a single space
  // must separate the title from the registration.
  const std::string title(90, 'T');
  scannedLiveries = {test::makeLivery("DLH", "A320", title, "D-AIZB")};
  applyRegistrationDataToLiveries();
  EXPECT_THAT(registrationConversionLines, ElementsAre(title + " D-AIZB model A320 => A321"));
}

TEST_F(ScannedLiveriesTest, RegistrationPrefixKeysAreTheShortKeysOfTheDatabase) {
  // The check needs both a short form and a key in the database: D-AIZA is a key but a complete
  // registration, and D-AX is short but unknown. An identifier that passes is one whose livery
  // loses its registration when the data is applied.
  EXPECT_TRUE(gf_isRegistrationPrefixKey("D-AI"));
  EXPECT_FALSE(gf_isRegistrationPrefixKey("D-AIZA"));  // a whole registration
  EXPECT_FALSE(gf_isRegistrationPrefixKey("D-AX"));    // no key
  EXPECT_FALSE(gf_isRegistrationPrefixKey(""));
}

TEST_F(ScannedLiveriesTest, FinalFormAppliesRegistrationDataBeforeSortingAndDeduplicating) {
  // Both become DLH A321 with the same title and atc id, so one stays.
  scannedLiveries = {test::makeLivery("DLH", "A320", "Twin", "D-AIZB", false, 1),
                     test::makeLivery("AAA", "A321", "Twin", "D-AIZB", false, 2)};
  // Package 1 is both the first collected and the lowest index, so the expected survivor does not
  // depend on the default of the priority option.
  gf_finishScannedLiveries({});
  EXPECT_THAT(describeAll(), ElementsAre("DLH|A321|Twin|D-AIZB|false|1"));
  EXPECT_THAT(registrationConversionLines, Not(IsEmpty()));
}

}  // namespace
}  // namespace tlx
